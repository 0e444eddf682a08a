#pragma once

#include <string>

#include "language/MessageTexts.h"

namespace brisko {

// File import.
inline constexpr TCaptionText kImportFiles{"ImportFile.Message.ImportFiles", "インポートしました。"};
// A file whose name is only an extension gives no title; "%s" is the path.
inline constexpr TCaptionText kImportEmptyTitle{"ImportFile.Message.EmptyTitle",
                                                "ファイル名が空のためスキップしました。[%s]"};
// The open wiki file (or its journal) met in a folder; "%s" is the path.
inline constexpr TCaptionText kImportWikiItself{"ImportFile.Message.WikiItself",
                                                "開いている Wiki ファイルはインポートできません。[%s]"};
// An import stopped by the user; "%d" is the number of pages written before.
inline constexpr TCaptionText kImportCancelled{"ImportFile.Message.Cancelled",
                                               "インポートを中止しました。%d 件のページを書き込みました。"};
// An import stopped by an error; "%s" is the path of the file it stopped at.
inline constexpr TCaptionText kImportFailed{"ImportFile.Message.ImportError",
                                            "インポート中にエラーが発生しました。[%s]"};
// A file left out because it is not a regular file (a folder, a FIFO, a device); "%s" is the path.
inline constexpr TCaptionText kImportNotRegular{"ImportFile.Message.NotRegularFile",
                                                "通常のファイルではないためスキップしました。[%s]"};
// A file larger than the import limit; "%s" is the path.
inline constexpr TCaptionText kImportTooLarge{"ImportFile.Message.TooLarge",
                                              "ファイルが 64 MB を超えるためスキップしました。[%s]"};
// A file with NUL bytes that no byte-order mark declares as UTF-16 or UTF-32; "%s" is the path.
inline constexpr TCaptionText kImportBinary{"ImportFile.Message.NotText",
                                            "テキストファイルではないためスキップしました。[%s]"};
// A file read in an encoding that was guessed; the encoding, then the path.
inline constexpr TCaptionText kImportGuessedEncoding{"ImportFile.Message.GuessedEncoding",
                                                     "文字コードを %s と推定して読み込みました。[%s]"};
// The count of files left out, after the import's own message.
inline constexpr TCaptionText kImportSkippedFiles{"ImportFile.Message.SkippedFiles",
                                                  "%d 件のファイルをスキップしました。"};

// File export.
inline constexpr TCaptionText kInputExportFolder{"ExportFile.Message.InputExportFolder",
                                                 "出力先フォルダーを入力してください。"};
inline constexpr TCaptionText kExportFolderNotFound{"ExportFile.Message.ExportFolderNotFound",
                                                    "出力先フォルダーが見つかりません。[%s]"};
inline constexpr TCaptionText kExportTemplateNotFound{"ExportFile.Message.TemplateNotFound",
                                                      "テンプレートファイルが見つかりません。"};
inline constexpr TCaptionText kCopyFolderError{"ExportFile.Message.CopyFolderError",
                                               "フォルダーのコピー中にエラーが発生しました。"};
inline constexpr TCaptionText kExportFiles{"ExportFile.Message.ExportFiles", "ファイルを出力しました。"};
inline constexpr TCaptionText kExportNothingSelected{
    "ExportFile.Message.NothingSelected", "ページが選択されていないため、ファイルを出力しませんでした。"};
inline constexpr TCaptionText kExportCancelled{"ExportFile.Message.Cancelled",
                                               "エクスポートを中止しました。%d 件のファイルを出力しました。"};
inline constexpr TCaptionText kExportWriteError{"ExportFile.Message.WriteError",
                                                "ファイルの出力中にエラーが発生しました。"};
// A stored extension that could name a file elsewhere; the setting, then its value.
inline constexpr TCaptionText kExportBadExtension{
    "ExportFile.Message.BadExtension", "拡張子の設定 %s が正しくないため \".txt\" を使いました。[%s]"};
// A page file name that does not name a file directly in the destination; "%s" is the name.
inline constexpr TCaptionText kExportOutside{"ExportFile.Message.OutsideFolder",
                                             "出力先フォルダーの外には書き込めません。[%s]"};

// The caption of `text` in the current language.
std::string IoCaption(const TCaptionText& text);
// The caption with its first "%s" filled.
std::string IoCaption(const TCaptionText& text, const std::string& value);
// The caption with its first "%s" filled by `first` and the next by `second`.
std::string IoCaption(const TCaptionText& text, const std::string& first, const std::string& second);
// The caption with its first "%d" filled.
std::string IoCaption(const TCaptionText& text, long long number);

}  // namespace brisko
