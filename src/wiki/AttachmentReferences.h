#pragma once

#include <string>
#include <string_view>

#include "storage/Notation.h"

namespace brisko {

// How a page refers to one of its attachments, in each notation's own syntax: in the Markdown
// style an image or link whose address is the attachment's name (`![](photo.png)`,
// `[notes](notes.pdf)`, also in a reference definition), in the PukiWiki style the `ref` plugin
// (`#ref(photo.png)` on a line of its own, `&ref(photo.png);` inline). Plain text has none.

// The name as a Markdown link address: "%", spaces, brackets and the characters that end an
// address percent-encoded, everything else as it is.
std::string MarkdownAttachmentAddress(std::string_view name);
// The attachment name a Markdown address names: percent-escapes and backslash escapes decoded.
// Addresses with a scheme, a fragment or a path are names too, but never those of an attachment.
std::string DecodeMarkdownAddress(std::string_view address);
// What inserting the attachment at the caret writes: an image for image types, a link otherwise.
std::string AttachmentReference(TNotation notation, std::string_view name, bool image);
// `text` with every reference to `oldName` pointing at `newName`; code, preformatted text and
// everything else stay byte for byte.
std::string RewriteAttachmentReferences(std::string_view text, TNotation notation, std::string_view oldName,
                                        std::string_view newName);

}  // namespace brisko
