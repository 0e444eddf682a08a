/*
 * Points the images and links of a page's finished HTML at the place where the caller keeps the
 * attachments. ResolveAttachmentLinks makes one forward pass over the text without building a
 * tree: it stops at img and a tags, lists their quoted attributes as offsets, undoes the HTML and
 * percent escapes of the address and looks the result up among the attachments. A hit replaces
 * just the address, while an img carrying data-attachment is replaced whole by what RefElement
 * builds. The text in between is copied from the input as it stands.
 */
#include "wiki/AttachmentLinks.h"

#include <optional>

#include "conversion/HtmlEscape.h"

namespace brisko {
namespace {

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Character references of an attribute value as the writers write them.
std::string Unescape(std::string_view value) {
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '&') {
      text += value[i];
      continue;
    }
    // A reference may span at most 10 bytes from "&" to ";", so a bare "&" in a name is not joined
    // to a semicolon far behind it.
    const std::size_t end = value.find(';', i);
    if (end == std::string_view::npos || end - i > 10) {
      text += value[i];
      continue;
    }
    const std::string_view entity = value.substr(i + 1, end - i - 1);
    std::optional<char32_t> code;
    if (entity == "amp")
      code = U'&';
    else if (entity == "lt")
      code = U'<';
    else if (entity == "gt")
      code = U'>';
    else if (entity == "quot")
      code = U'"';
    else if (entity == "apos")
      code = U'\'';
    else if (entity.size() > 1 && entity[0] == '#') {
      // "&#x26;" gives the entity "#x26", read from offset 2 in base 16; "&#38;" is read from
      // offset 1 in base 10. Both yield "&".
      const bool hex = entity[1] == 'x' || entity[1] == 'X';
      // std::stoul throws when there are no digits or the number is too large; the code then stays
      // unset and the "&" is kept as text.
      try {
        code = static_cast<char32_t>(
            std::stoul(std::string(entity.substr(hex ? 2 : 1)), nullptr, hex ? 16 : 10));
      } catch (const std::exception&) {
      }
    }
    if (!code || *code > 0x7f) {
      // Only ASCII references appear in what the converters write for a name; others stay.
      text += value[i];
      continue;
    }
    text += static_cast<char>(*code);
    // Continues after the ";". The branches that reject a reference leave the index on "&", so the
    // characters behind it are copied one by one.
    i = end;
  }
  return text;
}

// Percent-encodes by byte, so "a b.png" becomes "a%20b.png" and a non-ASCII letter becomes one
// escape for each of its bytes. The cast to unsigned keeps the digit index from going negative
// where char is signed.
std::string EncodeName(std::string_view name) {
  static const char* digits = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsNameChar(c) || c == '.' || c == '~') {
      encoded += c;
    } else {
      encoded += '%';
      encoded += digits[byte >> 4];
      encoded += digits[byte & 0xf];
    }
  }
  return encoded;
}

// A relative address: no scheme, not from the root, not only a fragment or query.
bool IsRelative(std::string_view address) {
  if (address.empty() || address[0] == '/' || address[0] == '#' || address[0] == '?') return false;
  // A colon marks a scheme only when no "/", "?" or "#" comes before it: "mailto:x" is not
  // relative, "a/b:c" is.
  const std::size_t colon = address.find(':');
  return colon == std::string_view::npos || address.find_first_of("/?#") < colon;
}

// The name is a view into the page's HTML and the offsets count from the tag's "<", so the caller
// has to add the tag's own position before using them on the page.
struct TAttribute {
  std::string_view Name;
  std::size_t ValueBegin = 0, ValueEnd = 0;  // inside the quotes
};

// The double-quoted attributes of the tag spanning `tag` (from "<" to ">").
std::vector<TAttribute> Attributes(std::string_view tag) {
  std::vector<TAttribute> attributes;
  std::size_t i = 1;
  while (i < tag.size() && IsNameChar(tag[i])) ++i;
  while (i < tag.size()) {
    while (i < tag.size() && !IsNameChar(tag[i])) ++i;
    // A colon inside the name is part of it, so "xlink:href" is read as one name and not mistaken
    // for "href".
    const std::size_t nameBegin = i;
    while (i < tag.size() && (IsNameChar(tag[i]) || tag[i] == ':')) ++i;
    const std::string_view name = tag.substr(nameBegin, i - nameBegin);
    if (i + 1 < tag.size() && tag[i] == '=' && tag[i + 1] == '"') {
      const std::size_t close = tag.find('"', i + 2);
      if (close == std::string_view::npos) break;
      attributes.push_back({name, i + 2, close});
      i = close + 1;
    }
  }
  return attributes;
}

// Compares names byte for byte. The pointer leads into the caller's vector and lasts only as long
// as that vector is unchanged; null means no such attachment.
const TAttachment* Named(const std::vector<TAttachment>& attachments, std::string_view name) {
  for (const TAttachment& attachment : attachments)
    if (attachment.Name == name) return &attachment;
  return nullptr;
}

std::string Address(const TAttachmentAddress& address, const TAttachment& attachment) {
  return address.Prefix + EncodeName(address.FileName ? address.FileName(attachment) : attachment.Name);
}

// What a `ref` element becomes.
std::string RefElement(const TAttachmentAddress& address, const std::vector<TAttachment>& attachments,
                       const std::string& name) {
  // The name is HTML-escaped wherever it is shown, while the address carries it percent-encoded
  // and so needs no second escaping for the name.
  const TAttachment* attachment = Named(attachments, name);
  if (!attachment) return "<span class=\"attachment-missing\">" + html::Escape(name) + "</span>";
  if (IsInlineImageType(attachment->Type))
    return "<img class=\"attachment\" src=\"" + Address(address, *attachment) + "\" alt=\"" +
           html::Escape(name) + "\" />";
  return "<a class=\"attachment\" href=\"" + Address(address, *attachment) + "\">" + html::Escape(name) +
         "</a>";
}

}  // namespace

// Matches the exact lower-case type. Types not listed, such as image/svg+xml, make RefElement
// write a link instead of an image.
bool IsInlineImageType(std::string_view type) {
  return type == "image/png" || type == "image/jpeg" || type == "image/gif" || type == "image/webp" ||
         type == "image/bmp" || type == "image/avif" || type == "image/vnd.microsoft.icon";
}

std::string ResolveAttachmentLinks(std::string_view html, const TAttachmentAddress& address,
                                   const std::vector<TAttachment>& attachments) {
  const bool hasRefs = html.find("data-attachment=\"") != std::string_view::npos;
  if (attachments.empty() && !hasRefs) return std::string(html);
  std::string out;
  // Everything before this offset is already in the output, either copied or replaced. Each
  // replacement first appends the gap since the last one and then moves the offset past what it
  // replaced.
  std::size_t copied = 0;
  for (std::size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', at + 1)) {
    const bool image = html.substr(at, 5) == "<img ";
    const bool anchor = html.substr(at, 3) == "<a ";
    if (!image && !anchor) continue;
    const std::size_t close = html.find('>', at);
    if (close == std::string_view::npos) break;
    const std::string_view tag = html.substr(at, close + 1 - at);
    const std::vector<TAttribute> attributes = Attributes(tag);
    const TAttribute* target = nullptr;
    const TAttribute* ref = nullptr;
    for (const TAttribute& attribute : attributes) {
      if (attribute.Name == "data-attachment") ref = &attribute;
      if (attribute.Name == (image ? "src" : "href")) target = &attribute;
    }
    // This comes before the test for an address, because such an element is replaced from "<" to
    // ">" whether or not it has a src.
    if (image && ref) {
      out.append(html.substr(copied, at - copied));
      out += RefElement(address, attachments,
                        Unescape(tag.substr(ref->ValueBegin, ref->ValueEnd - ref->ValueBegin)));
      copied = close + 1;
      at = close;
      continue;
    }
    if (!target) continue;
    // HTML escapes come off first, then percent escapes: "a&amp;b%20c.png" becomes "a&b%20c.png"
    // and then "a&b c.png". The scheme test runs in between, so an encoded colon, as in
    // "a%3Ab.png", does not look like a scheme.
    const std::string value = Unescape(tag.substr(target->ValueBegin, target->ValueEnd - target->ValueBegin));
    if (!IsRelative(value)) continue;
    const TAttachment* attachment = Named(attachments, html::DecodePercent(value));
    if (!attachment) continue;
    // Only the bytes between the quotes change; the tag's other attributes are copied with the
    // next gap.
    out.append(html.substr(copied, at + target->ValueBegin - copied));
    out += Address(address, *attachment);
    copied = at + target->ValueEnd;
    at = close;
  }
  out.append(html.substr(copied));
  return out;
}

}  // namespace brisko
