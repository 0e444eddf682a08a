#pragma once

#include "language/MessageTexts.h"

namespace brisko {

// The report that ends an import from another program; "%d" are counts, "%s" page and text.
inline constexpr TCaptionText kPeerImported{
    "ImportPeer.Message.Imported", "%d ページ、添付ファイル %d 件、リンク %d 件をインポートしました。"};
inline constexpr TCaptionText kPeerSkippedPages{"ImportPeer.Message.SkippedPages",
                                                "既存のページ %d 件をスキップしました。"};
inline constexpr TCaptionText kPeerUnresolved{"ImportPeer.Message.Unresolved",
                                              "ページが見つからないリンク: %s → %s"};
inline constexpr TCaptionText kPeerNotConverted{"ImportPeer.Message.NotConverted",
                                                "変換できない記法: %s: %s"};
inline constexpr TCaptionText kPeerMissingFile{"ImportPeer.Message.MissingFile",
                                               "ファイルが見つかりません: %s: %s"};
inline constexpr TCaptionText kPeerNotVault{"ImportPeer.Message.NotVault",
                                            "Markdown のフォルダーではありません: %s"};
inline constexpr TCaptionText kPeerNotZim{"ImportPeer.Message.NotZim",
                                          "notebook.zim のあるフォルダーではありません: %s"};
inline constexpr TCaptionText kPeerNotCherryTree{"ImportPeer.Message.NotCherryTree",
                                                 "CherryTree の文書 (.ctb) ではありません: %s"};

// The end of an export to a folder of Markdown notes; "%d" are counts.
inline constexpr TCaptionText kPeerExported{"ExportPeer.Message.Exported",
                                            "%d ページ、添付ファイル %d 件をエクスポートしました。"};
inline constexpr TCaptionText kPeerEncrypted{"ImportPeer.Message.Encrypted",
                                             "暗号化された項目 %d 件をスキップしました。"};
inline constexpr TCaptionText kPeerNotJoplin{
    "ImportPeer.Message.NotJoplin",
    "Joplin のエクスポート (JEX ファイルまたはフォルダー) ではありません: %s"};
inline constexpr TCaptionText kPeerNotDokuWiki{"ImportPeer.Message.NotDokuWiki",
                                               "DokuWiki のフォルダー (data/pages) ではありません: %s"};
inline constexpr TCaptionText kPeerArchiveDamaged{"ImportPeer.Message.ArchiveDamaged",
                                                  "アーカイブが壊れているか tar ではありません: %s"};
inline constexpr TCaptionText kPeerArchiveMember{"ImportPeer.Message.ArchiveMember",
                                                 "アーカイブのこの項目は受け付けません: %s: %s"};
inline constexpr TCaptionText kPeerArchiveTooLarge{"ImportPeer.Message.ArchiveTooLarge",
                                                   "アーカイブの項目が大きすぎます: %s: %s"};

}  // namespace brisko
