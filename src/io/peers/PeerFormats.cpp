#include "io/peers/PeerFormats.h"

#include "io/peers/CherryTreeImporter.h"
#include "io/peers/DokuWikiImporter.h"
#include "io/peers/JoplinImporter.h"
#include "io/peers/VaultImporter.h"
#include "io/peers/ZimImporter.h"

namespace brisko {

bool HoldsPeerFormat(TPeerFormat format, const std::filesystem::path& source) {
  switch (format) {
    case TPeerFormat::Vault:
      return TVaultImporter::IsVault(source);
    case TPeerFormat::Zim:
      return TZimImporter::IsNotebook(source);
    case TPeerFormat::Joplin:
      return TJoplinImporter::IsExport(source);
    case TPeerFormat::DokuWiki:
      return TDokuWikiImporter::DataFolder(source).has_value();
    case TPeerFormat::CherryTree:
      return TCherryTreeImporter::IsCherryTree(source);
    case TPeerFormat::None:
      break;
  }
  return false;
}

TPeerFormat DetectPeerFormat(const std::filesystem::path& source) {
  if (source.empty()) return TPeerFormat::None;
  for (TPeerFormat format : {TPeerFormat::Zim, TPeerFormat::DokuWiki, TPeerFormat::Joplin,
                             TPeerFormat::CherryTree, TPeerFormat::Vault})
    if (HoldsPeerFormat(format, source)) return format;
  return TPeerFormat::None;
}

TPeerReport ImportPeer(TWikiSession& session, TPeerFormat format, const std::filesystem::path& source,
                       TPageExists exists, const TIoProgress& progress) {
  switch (format) {
    case TPeerFormat::Vault:
      return TVaultImporter(session).Import(source, exists, progress);
    case TPeerFormat::Zim:
      return TZimImporter(session).Import(source, exists, progress);
    case TPeerFormat::Joplin:
      return TJoplinImporter(session).Import(source, exists, progress);
    case TPeerFormat::DokuWiki:
      return TDokuWikiImporter(session).Import(source, exists, progress);
    case TPeerFormat::CherryTree:
      return TCherryTreeImporter(session).Import(source, exists, progress);
    case TPeerFormat::None:
      break;
  }
  return {};
}

}  // namespace brisko
