#pragma once

#include "language/MessageTexts.h"

namespace brisko {

// Messages of the main window's commands; "%s" is filled by CaptionText.
inline constexpr TCaptionText kWikiAlreadyExists{"Main.Message.WikiAlreadyExists",
                                                 "%s はすでに存在しています。"};

// Page commands; "%s" is the page name or title.
inline constexpr TCaptionText kPageAlreadyExists{
    "Main.Message.PageAlreadyExists", "ページ名「%s」は存在しています。ほかの名称にしてください。"};
inline constexpr TCaptionText kCannotDeletePage{"Main.Message.CannotDeletePage",
                                                "読み取り専用、または、削除保護のページは削除できません。"};
inline constexpr TCaptionText kDeletePage{"Main.Message.DeletePage", "%s を削除します。"};

// Saving a page's text: the two lines of the question before emptying a page.
inline constexpr TCaptionText kContentEmpty{"Main.Message.ContentEmpty", "内容が空です。"};
inline constexpr TCaptionText kConfirmSave{"Main.Message.ConfirmSave", "%sを上書きしますか？"};

}  // namespace brisko
