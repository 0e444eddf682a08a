#pragma once

namespace brisko {

// A message by caption key with its built-in text ("%s" is filled by FormatCaption).
struct TCaptionText {
  const char* Key;
  const char* Text;
};

// Opening and creating wikis; "%s" is the path.
inline constexpr TCaptionText kFileNotFound{"Main.Message.FileNotFound", "ファイルが見つかりません。[%s]"};
inline constexpr TCaptionText kCannotOpenFile{"Main.Message.CannotOpenFile", "ファイルを開けません。[%s]"};
inline constexpr TCaptionText kCannotUseVersion{"Main.Message.CannotUseVersion", "利用できないバージョンです。[%s]"};
inline constexpr TCaptionText kCannotUseFile{"Main.Message.CannotUseFile", "利用できないファイルです。[%s]"};
inline constexpr TCaptionText kErrorOccurredWhileLoading{"Main.Message.ErrorOccurredWhileLoading",
                                                          "読み込み中にエラーが発生しました。[%s]"};
inline constexpr TCaptionText kWikiAlreadyExists{"Main.Message.WikiAlreadyExists", "%s はすでに存在しています。"};

// Page commands; "%s" is the page name or title.
inline constexpr TCaptionText kPageAlreadyExists{"Main.Message.PageAlreadyExists",
                                                  "ページ名「%s」は存在しています。ほかの名称にしてください。"};
inline constexpr TCaptionText kCannotDeletePage{"Main.Message.CannotDeletePage",
                                                 "読み取り専用、または、削除保護のページは削除できません。"};
inline constexpr TCaptionText kDeletePage{"Main.Message.DeletePage", "%s を削除します。"};

// Saving a page's text: the two lines of the question before emptying a page.
inline constexpr TCaptionText kContentEmpty{"Main.Message.ContentEmpty", "内容が空です。"};
inline constexpr TCaptionText kConfirmSave{"Main.Message.ConfirmSave", "%sを上書きしますか？"};

}  // namespace brisko
