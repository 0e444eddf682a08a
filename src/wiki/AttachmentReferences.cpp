/*
 * Writes references to attachments in a page's source text and renames them there without parsing
 * the page into a tree. RewriteAttachmentReferences picks a rewriter by notation; each walks the
 * text line by line, leaves code or preformatted lines alone and compares the names it finds with
 * the old one. The Markdown side decodes an address before comparing it and encodes the new name
 * when writing it outside angle brackets, so MarkdownAttachmentAddress and DecodeMarkdownAddress
 * must stay each other's inverse. The rewriters copy the unchanged stretches from the input,
 * keeping spacing and line breaks.
 */
#include "wiki/AttachmentReferences.h"

#include <cstddef>

namespace brisko {
namespace {

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Expects a character IsHex has accepted. Setting bit 0x20 turns "A" to "F" into small letters, so
// both "C" and "c" give 12.
int HexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// The ASCII punctuation, which is what a backslash can escape in Markdown; before any other
// character a backslash stands for itself.
bool IsPunctuation(char c) {
  return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}

// Makes a name fit for link text: "a_[1].pdf" becomes "a\_\[1\].pdf".
std::string EscapeMarkdownText(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    // Only what could start markup inside link text; a name's dots and dashes stay readable.
    if (std::string_view("\\[]*_`<>&!~|").find(c) != std::string_view::npos) escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// The end of the line starting at `pos`, before its line break.
std::size_t LineEnd(std::string_view text, std::size_t pos) {
  const std::size_t end = text.find('\n', pos);
  return end == std::string_view::npos ? text.size() : end;
}

// Past the end of the last line this gives the text's size, which ends the callers' loops. The
// bytes from LineEnd to here are the line feed, or nothing when the text ends without one.
std::size_t NextLine(std::string_view text, std::size_t pos) {
  const std::size_t end = LineEnd(text, pos);
  return end < text.size() ? end + 1 : end;
}

// A fence opening a Markdown code block: up to three spaces, then three or more of ` or ~.
std::string_view Fence(std::string_view line) {
  std::size_t i = 0;
  while (i < 3 && i < line.size() && line[i] == ' ') ++i;
  // An empty result means no fence. Otherwise it is a view of the run itself, whose character and
  // length ClosesFence needs later.
  if (i >= line.size() || (line[i] != '`' && line[i] != '~')) return {};
  std::size_t run = i;
  while (run < line.size() && line[run] == line[i]) ++run;
  return run - i >= 3 ? line.substr(i, run - i) : std::string_view();
}

// The closing run must use the same character, be at least as long as the opening one and have
// nothing but spaces behind it: "````" closes "```", while "```cpp" does not. The carriage return
// is allowed because LineEnd leaves it on lines ending in CR LF.
bool ClosesFence(std::string_view line, std::string_view fence) {
  const std::string_view closing = Fence(line);
  if (closing.empty() || closing[0] != fence[0] || closing.size() < fence.size()) return false;
  const std::size_t rest = line.find_first_not_of(' ', line.find(closing) + closing.size());
  return rest == std::string_view::npos || line[rest] == '\r';
}

// A Markdown link address starting at `pos`: where it ends, and the part that names the target
// (without the angle brackets).
struct TAddress {
  std::size_t Begin = 0, End = 0;  // of the name inside the address
  bool Found = false;
};

TAddress ReadAddress(std::string_view line, std::size_t pos) {
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
  // In the bracketed form Begin lies just after "<". RewriteMarkdownLine looks at the character
  // before Begin to tell the two forms apart.
  if (pos < line.size() && line[pos] == '<') {
    const std::size_t close = line.find('>', pos + 1);
    if (close == std::string_view::npos) return {};
    return {pos + 1, close, true};
  }
  // Counts open parentheses so that balanced ones belong to the address: in "a(1).png)" the first
  // ")" brings the depth back to 0 and the second ends the address. An escaped parenthesis is
  // skipped and not counted.
  int depth = 0;
  std::size_t end = pos;
  while (end < line.size()) {
    const char c = line[end];
    if (c == '\\' && end + 1 < line.size()) {
      end += 2;
      continue;
    }
    // Blanks end the address, so a title written after it is left as it is.
    if (c == ' ' || c == '\t' || c == '\r' || static_cast<unsigned char>(c) < 0x20) break;
    if (c == '(') ++depth;
    if (c == ')' && depth-- == 0) break;
    ++end;
  }
  return {pos, end, end > pos};
}

// The Markdown line with its link addresses naming `oldName` replaced; code spans stay.
std::string RewriteMarkdownLine(std::string_view line, std::string_view oldName, std::string_view newName) {
  std::string out;
  // The part of the line before this offset is already in the output. The replacements below must
  // therefore come in ascending order.
  std::size_t copied = 0;
  auto replace = [&](const TAddress& address, bool angled) {
    if (!address.Found ||
        DecodeMarkdownAddress(line.substr(address.Begin, address.End - address.Begin)) != oldName)
      return;
    out.append(line.substr(copied, address.Begin - copied));
    out += angled ? std::string(newName) : MarkdownAttachmentAddress(newName);
    copied = address.End;
  };
  // A reference definition: "[label]: address" with up to three spaces before it.
  std::size_t start = line.find_first_not_of(' ');
  // Four or more spaces would make the line indented code, not a definition.
  if (start != std::string_view::npos && start <= 3 && line[start] == '[') {
    const std::size_t close = line.find("]:", start);
    if (close != std::string_view::npos) {
      const TAddress address = ReadAddress(line, close + 2);
      replace(address, address.Begin > 0 && line[address.Begin - 1] == '<');
    }
  }
  for (std::size_t i = 0; i < line.size(); ++i) {
    // Skips the escaped character too, so an escaped bracket or backtick starts nothing.
    if (line[i] == '\\') {
      ++i;
      continue;
    }
    if (line[i] == '`') {
      // A code span runs to the next run of as many backticks; without one the run is text.
      std::size_t run = i;
      while (run < line.size() && line[run] == '`') ++run;
      const std::string_view ticks = line.substr(i, run - i);
      const std::size_t close = line.find(ticks, run);
      // Stops on the last character of the span, or of the unmatched run, because the loop's own
      // increment moves on from there.
      i = close == std::string_view::npos ? run - 1 : close + ticks.size() - 1;
      continue;
    }
    // Looking only at "](" covers links and images alike, also an image inside a link's text. The
    // comparison with the copied offset keeps a stretch that was already replaced from being
    // written twice.
    if (line[i] == ']' && i + 1 < line.size() && line[i + 1] == '(' && i + 2 > copied) {
      const TAddress address = ReadAddress(line, i + 2);
      replace(address, address.Begin > 0 && line[address.Begin - 1] == '<');
    }
  }
  out.append(line.substr(copied));
  return out;
}

std::string RewriteMarkdown(std::string_view text, std::string_view oldName, std::string_view newName) {
  std::string out;
  // Empty outside a code block, otherwise the run that opened it. It is a view into the text and
  // so stays valid from line to line; a fence that is never closed lasts to the end of the text.
  std::string_view fence;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t end = LineEnd(text, pos), next = NextLine(text, pos);
    const std::string_view line = text.substr(pos, end - pos);
    // An open fence is tested first, since inside it nothing but its closing line has a meaning.
    // The next branch stores the new fence as part of its condition, so the opening line is copied
    // unchanged as well.
    if (!fence.empty()) {
      if (ClosesFence(line, fence)) fence = {};
      out.append(text.substr(pos, next - pos));
    } else if (!(fence = Fence(line)).empty() || line.substr(0, 4) == "    " ||
               (!line.empty() && line[0] == '\t')) {
      out.append(text.substr(pos, next - pos));
    } else {
      out += RewriteMarkdownLine(line, oldName, newName);
      out.append(text.substr(end, next - end));
    }
    pos = next;
  }
  return out;
}

// The first argument of a `ref` plugin call beginning at `open` (just after its "("), trimmed.
void ReplacePluginArgument(std::string_view line, std::size_t open, std::string_view oldName,
                           std::string_view newName, std::string& out, std::size_t& copied) {
  // The name ends at the first comma or ")", so in "&ref(photo.png, 50%);" only "photo.png" is
  // compared and the options stay. Without either character the call is incomplete and is left
  // alone.
  const std::size_t end = line.find_first_of(",)", open);
  if (end == std::string_view::npos) return;
  std::size_t begin = open, last = end;
  while (begin < last && line[begin] == ' ') ++begin;
  while (last > begin && line[last - 1] == ' ') --last;
  if (line.substr(begin, last - begin) != oldName) return;
  // Copies up to the trimmed name and resumes right behind it, which keeps the blanks around it.
  out.append(line.substr(copied, begin - copied));
  out += newName;
  copied = last;
}

std::string RewritePukiwiki(std::string_view text, std::string_view oldName, std::string_view newName) {
  std::string out;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t end = LineEnd(text, pos), next = NextLine(text, pos);
    const std::string_view line = text.substr(pos, end - pos);
    std::size_t copied = 0;
    // Preformatted lines and comments show their text as it is.
    const bool literal = !line.empty() && (line[0] == ' ' || line[0] == '\t' || line.substr(0, 2) == "//");
    if (!literal) {
      // The block form counts only at the very start of a line, the inline form anywhere in it.
      // Both openings are 5 characters long, hence the offsets.
      if (line.substr(0, 5) == "#ref(") ReplacePluginArgument(line, 5, oldName, newName, out, copied);
      for (std::size_t at = line.find("&ref("); at != std::string_view::npos; at = line.find("&ref(", at + 5))
        if (at + 5 > copied) ReplacePluginArgument(line, at + 5, oldName, newName, out, copied);
    }
    out.append(line.substr(copied));
    out.append(text.substr(end, next - end));
    pos = next;
  }
  return out;
}

}  // namespace

// Escapes "%" and the backslash as well, because the decoder would otherwise read them as the
// start of an escape: "50% (a).png" becomes "50%25%20%28a%29.png". The byte is compared as
// unsigned so that UTF-8 bytes from 0x80 up do not count as control characters and stay readable.
std::string MarkdownAttachmentAddress(std::string_view name) {
  static const char* digits = "0123456789ABCDEF";
  std::string address;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || c == '%' || c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' ||
        c == '\\' || c == '"' || c == '\'' || c == '#' || c == '?' || c == '`' || byte == 0x7f) {
      address += '%';
      address += digits[byte >> 4];
      address += digits[byte & 0xf];
    } else {
      address += c;
    }
  }
  return address;
}

// Works in a single pass and does not look at decoded characters again: "%2541" gives "%41", not
// "A". A "%" without two hex digits behind it stays, as in "100%.png".
std::string DecodeMarkdownAddress(std::string_view address) {
  std::string name;
  for (std::size_t i = 0; i < address.size(); ++i) {
    const char c = address[i];
    if (c == '\\' && i + 1 < address.size() && IsPunctuation(address[i + 1])) {
      name += address[++i];
    } else if (c == '%' && i + 2 < address.size() && IsHex(address[i + 1]) && IsHex(address[i + 2])) {
      name += static_cast<char>(HexValue(address[i + 1]) * 16 + HexValue(address[i + 2]));
      i += 2;
    } else {
      name += c;
    }
  }
  return name;
}

// An image gets an empty description, a link shows the escaped name: "my notes.pdf" gives "[my
// notes.pdf](my%20notes.pdf)". The PukiWiki form is the same for both kinds, and plain text
// receives the bare name.
std::string AttachmentReference(TNotation notation, std::string_view name, bool image) {
  switch (notation) {
    case TNotation::Markdown:
      return (image ? std::string("![](") : "[" + EscapeMarkdownText(name) + "](") +
             MarkdownAttachmentAddress(name) + ")";
    case TNotation::Pukiwiki:
      return "&ref(" + std::string(name) + ");";
    case TNotation::Text:
      break;
  }
  return std::string(name);
}

std::string RewriteAttachmentReferences(std::string_view text, TNotation notation, std::string_view oldName,
                                        std::string_view newName) {
  switch (notation) {
    case TNotation::Markdown:
      return RewriteMarkdown(text, oldName, newName);
    case TNotation::Pukiwiki:
      return RewritePukiwiki(text, oldName, newName);
    case TNotation::Text:
      break;
  }
  return std::string(text);
}

}  // namespace brisko
