#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/Attachments.h"

namespace brisko {

// Where a page's attachments are found: `Prefix` followed by the percent-encoded name, or by
// what `FileName` gives for it when set (an export that had to rename a file).
struct TAttachmentAddress {
  std::string Prefix;
  std::function<std::string(const TAttachment&)> FileName;
};

// The converted HTML of a page with its references to its attachments pointed at `address`:
// an image or link whose address is relative and names one of `attachments` (percent-escapes
// decoded), and the `ref` plugin's elements (`data-attachment`), which become an image for an
// image and a link for any other file, or, naming no attachment, the name as text marked missing.
// Everything else stays byte for byte; HTML without such references comes back unchanged.
std::string ResolveAttachmentLinks(std::string_view html, const TAttachmentAddress& address,
                                   const std::vector<TAttachment>& attachments);
// Whether the type is an image the view shows inline.
bool IsInlineImageType(std::string_view type);

}  // namespace brisko
