#pragma once

#include <string>
#include <string_view>

// The one place where text becomes HTML or URL text.
namespace brisko::html {

// "&", "<", ">" and (unless `quotes` is false) the double quote as character references.
std::string Escape(std::string_view text, bool quotes = true);
void AppendEscaped(std::string& out, std::string_view text, bool quotes = true);

// Text placed by hand into an attribute value that is quoted with `quote` (a double quote or an
// apostrophe) or unquoted ('\0'): as Escape, the apostrophe too, and for an unquoted value also
// blanks, "=" and "`", so that the text cannot end the value or the tag.
void AppendEscapedAttribute(std::string& out, std::string_view text, char quote);

// An "href" or "src" value as the writer writes it: UTF-8 bytes up to 0x20, from 0x7F up and
// the characters " < > [ \ ] ^ ` { | } as "%XX"; "&" as "&amp;"; the rest (including "%") unchanged.
void AppendUrlAttribute(std::string& out, std::string_view value);
// Any other attribute value: only the double quote becomes "&quot;".
void AppendQuotedAttribute(std::string& out, std::string_view value);

// Percent-encodes every byte outside "!".."~" and each of " # ' < > % (page-link titles).
std::string EncodePageTitle(std::string_view title);
// Reverses EncodePageTitle: "%XX" becomes that byte, everything else (a "+" too) stays.
std::string DecodePercent(std::string_view text);

}  // namespace brisko::html
