#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "language/Caption.h"
#include "language/MessageTexts.h"

namespace brisko::cli {

// The tool's own messages; the language files give them in English and Japanese, so that one
// run speaks one language. "%s" are filled in order.
inline constexpr TCaptionText kUsage{"Cli.Usage", "使い方:"};
inline constexpr TCaptionText kUnknownCommand{"Cli.Message.UnknownCommand", "不明なコマンドです: '%s'"};
inline constexpr TCaptionText kNeedsValue{"Cli.Message.NeedsValue", "オプション --%s には値が必要です"};
inline constexpr TCaptionText kTakesNoValue{"Cli.Message.TakesNoValue", "オプション --%s は値を取りません"};
inline constexpr TCaptionText kUnknownOption{"Cli.Message.UnknownOption", "不明なオプションです: --%s"};
inline constexpr TCaptionText kMissing{"Cli.Message.Missing", "%s がありません"};
inline constexpr TCaptionText kUnexpectedArgument{"Cli.Message.UnexpectedArgument", "余分な引数です: '%s'"};
inline constexpr TCaptionText kNoPageNamed{"Cli.Message.NoPageNamed", "ページ「%s」はありません"};
inline constexpr TCaptionText kUnknownNotation{"Cli.Message.UnknownNotation",
                                               "不明な書式です: '%s'（markdown、pukiwiki、text のいずれか）"};
inline constexpr TCaptionText kChoice{"Cli.Message.Choice",
                                      "オプション --%s には %s を指定します（'%s' ではなく）"};
inline constexpr TCaptionText kExclusive{"Cli.Message.Exclusive", "%s と %s は同時に指定できません"};
inline constexpr TCaptionText kOneOf{"Cli.Message.OneOf", "%s か %s のどちらか一つを指定してください"};
inline constexpr TCaptionText kNeedsOption{"Cli.Message.NeedsOption", "%s には %s が必要です"};
inline constexpr TCaptionText kFileExists{"Cli.Message.FileExists", "ファイルがすでにあります: %s"};
inline constexpr TCaptionText kCannotRead{"Cli.Message.CannotRead", "読み込めません: '%s'"};
inline constexpr TCaptionText kFolderNotFound{"Cli.Message.FolderNotFound",
                                              "%s フォルダーが見つかりません: '%s'"};
inline constexpr TCaptionText kTemplateFileNotFound{"Cli.Message.TemplateFileNotFound",
                                                    "テンプレートファイルが見つかりません: %s"};
inline constexpr TCaptionText kNoVersion{"Cli.Message.NoVersion", "版 %s は「%s」にありません"};
inline constexpr TCaptionText kAttachmentNameEmpty{"Cli.Message.AttachmentNameEmpty",
                                                   "添付ファイルの名前が空です。"};
inline constexpr TCaptionText kAttachmentNameInvalid{
    "Cli.Message.AttachmentNameInvalid",
    "添付ファイルの名前「%s」は使えません（フォルダーの区切り、「..」、制御文字、前後の空白は使えず、長さは "
    "255 バイトまでです）。"};
inline constexpr TCaptionText kAttachmentNameTaken{"Cli.Message.AttachmentNameTaken",
                                                   "ページ「%s」にはすでに添付ファイル「%s」があります。"};
inline constexpr TCaptionText kAttachmentTooLarge{"Cli.Message.AttachmentTooLarge",
                                                  "ファイル「%s」は添付できる大きさ %s MB を超えています。"};
inline constexpr TCaptionText kNoAttachmentNamed{"Cli.Message.NoAttachmentNamed",
                                                 "ページ「%s」に添付ファイル「%s」はありません"};
inline constexpr TCaptionText kNameNeedsOnePath{"Cli.Message.NameNeedsOnePath",
                                                "--name には PATH を一つだけ指定します"};
inline constexpr TCaptionText kCannotWrite{"Cli.Message.CannotWrite", "書き込めません: '%s'"};
inline constexpr TCaptionText kAttachmentsFreed{"Cli.Message.AttachmentsFreed", "%s バイトを解放しました"};
inline constexpr TCaptionText kPageAlreadyExists{
    "Main.Message.PageAlreadyExists", "ページ名「%s」は存在しています。ほかの名称にしてください。"};
inline constexpr TCaptionText kPageNameEmpty{"Cli.Message.PageNameEmpty", "ページ名が空です。"};
inline constexpr TCaptionText kReadOnlyLinksLeft{
    "Cli.Message.ReadOnlyLinksLeft", "読み取り専用のページ「%s」のリンクは書き換えませんでした。"};
inline constexpr TCaptionText kTemplatePageNotFound{"Cli.Message.TemplatePageNotFound",
                                                    "テンプレートのページ「%s」はありません"};
inline constexpr TCaptionText kNotADay{
    "Cli.Message.NotADay", "オプション --%s には YYYY-MM-DD 形式の日付を指定します（'%s' ではなく）"};
inline constexpr TCaptionText kReplaceReadOnlySkipped{
    "Cli.Message.ReplaceReadOnlySkipped", "読み取り専用のページ「%s」は置換しませんでした（一致 %s 件）。"};
inline constexpr TCaptionText kFileDamaged{"Cli.Message.FileDamaged", "%s は壊れています: %s"};
inline constexpr TCaptionText kBackupNotFound{"Cli.Message.BackupNotFound",
                                              "%s のバックアップ '%s' はありません"};
inline constexpr TCaptionText kBackupUnusable{"Cli.Message.BackupUnusable",
                                              "バックアップ %s は使えません: %s"};
inline constexpr TCaptionText kRestored{"Cli.Message.Restored", "%s を %s から戻しました"};
inline constexpr TCaptionText kKeptAs{"Cli.Message.KeptAs", "戻す前のファイルは %s に残しました"};
inline constexpr TCaptionText kSameFile{"Cli.Message.SameFile", "%s と %s は同じファイルです"};
inline constexpr TCaptionText kBackupBefore{"Cli.Message.BackupBefore", "マージ前のバックアップ: %s"};

// The message in the current language.
inline std::string Text(const TCaptionText& text, std::initializer_list<std::string_view> values = {}) {
  return FormatCaption(GetCaption(text.Key, text.Text), values);
}

}  // namespace brisko::cli
