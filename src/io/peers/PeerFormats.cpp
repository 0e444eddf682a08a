#include "io/peers/PeerFormats.h"

#include "io/peers/CherryTreeImporter.h"
#include "io/peers/VaultImporter.h"
#include "io/peers/ZimImporter.h"

namespace brisko {

TPeerFormat DetectPeerFormat(const std::filesystem::path& source) {
  std::error_code error;
  if (source.empty()) return TPeerFormat::None;
  if (std::filesystem::is_directory(source, error)) {
    if (TZimImporter::IsNotebook(source)) return TPeerFormat::Zim;
    if (TVaultImporter::IsVault(source)) return TPeerFormat::Vault;
    return TPeerFormat::None;
  }
  return TCherryTreeImporter::IsCherryTree(source) ? TPeerFormat::CherryTree : TPeerFormat::None;
}

TPeerReport ImportPeer(TWikiSession& session, TPeerFormat format, const std::filesystem::path& source,
                       TPageExists exists, const TIoProgress& progress) {
  switch (format) {
    case TPeerFormat::Vault:
      return TVaultImporter(session).Import(source, exists, progress);
    case TPeerFormat::Zim:
      return TZimImporter(session).Import(source, exists, progress);
    case TPeerFormat::CherryTree:
      return TCherryTreeImporter(session).Import(source, exists, progress);
    case TPeerFormat::None:
      break;
  }
  return {};
}

}  // namespace brisko
