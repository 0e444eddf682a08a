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
inline constexpr TCaptionText kCannotUseVersion{"Main.Message.CannotUseVersion",
                                                "利用できないバージョンです。[%s]"};
inline constexpr TCaptionText kCannotUseFile{"Main.Message.CannotUseFile", "利用できないファイルです。[%s]"};
inline constexpr TCaptionText kErrorOccurredWhileLoading{"Main.Message.ErrorOccurredWhileLoading",
                                                         "読み込み中にエラーが発生しました。[%s]"};

}  // namespace brisko
