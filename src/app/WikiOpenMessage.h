#pragma once

#include <string>

#include "storage/WikiFile.h"

namespace brisko {

struct TCaptionText {
  const char* Key;
  const char* Text;  // built-in text with "%s" for the path
};

// The message shown when opening a file as a wiki was refused. A database without the
// wiki's settings table counts as a failed load, like any other unreadable file.
TCaptionText WikiOpenMessage(const EWikiOpenError& error);

inline constexpr TCaptionText kFileNotFound{"Main.Message.FileNotFound", "ファイルが見つかりません。[%s]"};
inline constexpr TCaptionText kCannotOpenFile{"Main.Message.CannotOpenFile", "ファイルを開けません。[%s]"};
inline constexpr TCaptionText kCannotUseVersion{"Main.Message.CannotUseVersion", "利用できないバージョンです。[%s]"};
inline constexpr TCaptionText kCannotUseFile{"Main.Message.CannotUseFile", "利用できないファイルです。[%s]"};
inline constexpr TCaptionText kErrorOccurredWhileLoading{"Main.Message.ErrorOccurredWhileLoading",
                                                          "読み込み中にエラーが発生しました。[%s]"};
inline constexpr TCaptionText kWikiAlreadyExists{"Main.Message.WikiAlreadyExists", "%s はすでに存在しています。"};

}  // namespace brisko
