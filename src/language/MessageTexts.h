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

// A language file in another encoding than UTF-8; "%s" is its path.
inline constexpr TCaptionText kLanguageFileNotUtf8{
    "Main.Message.LanguageFileNotUtf8", "言語ファイルが UTF-8 ではないため、読み込みませんでした。[%s]"};
// A regular expression of a search that does not compile; "%s" is the reason.
inline constexpr TCaptionText kSearchPatternInvalid{"Main.Message.SearchPatternInvalid",
                                                    "検索パターンが正しくありません: %s"};
// A page whose text row is missing; "%s" the page title, then the wiki file.
inline constexpr TCaptionText kContentNotFound{"Main.Message.ContentNotFound",
                                               "ページ「%s」の本文が見つかりません。[%s]"};

}  // namespace brisko
