#include "io/peers/CherryXml.h"

#include <cctype>
#include <cstdint>

namespace brisko {

namespace {

// Nesting this deep is no document of notes, only a way to run out of memory.
constexpr std::size_t kMaxDepth = 256;

bool IsNameChar(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u >= 0x80 || std::isalnum(u) || c == '_' || c == '-' || c == '.' || c == ':';
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

class TXmlReader {
 public:
  explicit TXmlReader(std::string_view text) : FText(text) {}

  TXmlNode Read() {
    SkipProlog();
    if (!At("<") || At("</")) Fail("no root element");
    std::vector<TXmlNode> stack;
    std::optional<TXmlNode> root;
    while (!root) {
      if (FAt >= FText.size()) Fail("the document ends inside an element");
      if (At("<!--")) {
        Skip("-->");
      } else if (At("<![CDATA[")) {
        const std::size_t end = Find("]]>", FAt + 9);
        AddText(stack, std::string(FText.substr(FAt + 9, end - FAt - 9)));
        FAt = end + 3;
      } else if (At("</")) {
        FAt += 2;
        const std::string name = Name();
        SkipSpace();
        Expect('>');
        if (stack.empty() || stack.back().Name != name) Fail("</" + name + "> closes no open element");
        TXmlNode done = std::move(stack.back());
        stack.pop_back();
        if (stack.empty())
          root = std::move(done);
        else
          stack.back().Children.push_back(std::move(done));
      } else if (At("<")) {
        ++FAt;
        TXmlNode node;
        node.Name = Name();
        bool empty = false;
        while (true) {
          SkipSpace();
          if (At("/>")) {
            FAt += 2;
            empty = true;
            break;
          }
          if (At(">")) {
            ++FAt;
            break;
          }
          std::string name = Name();
          SkipSpace();
          Expect('=');
          SkipSpace();
          node.Attributes.emplace_back(std::move(name), Quoted());
        }
        if (stack.size() >= kMaxDepth) Fail("elements nest too deep");
        if (!empty)
          stack.push_back(std::move(node));
        else if (stack.empty())
          root = std::move(node);
        else
          stack.back().Children.push_back(std::move(node));
      } else {
        const std::size_t end = FText.find('<', FAt);
        if (end == std::string_view::npos) Fail("the document ends inside an element");
        AddText(stack, Decode(FText.substr(FAt, end - FAt)));
        FAt = end;
      }
    }
    SkipMisc();
    if (FAt < FText.size()) Fail("text after the root element");
    return std::move(*root);
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw EXmlError("XML at byte " + std::to_string(FAt) + ": " + what);
  }
  bool At(std::string_view s) const { return FText.substr(FAt, s.size()) == s; }
  std::size_t Find(std::string_view s, std::size_t from) const {
    const std::size_t at = FText.find(s, from);
    if (at == std::string_view::npos) Fail("\"" + std::string(s.substr(0, 2)) + "\" does not close");
    return at;
  }
  void Skip(std::string_view end) { FAt = Find(end, FAt) + end.size(); }
  void SkipSpace() {
    while (FAt < FText.size() && IsSpace(FText[FAt])) ++FAt;
  }
  void Expect(char c) {
    if (FAt >= FText.size() || FText[FAt] != c) Fail(std::string("'") + c + "' expected");
    ++FAt;
  }
  void SkipMisc() {
    while (true) {
      SkipSpace();
      if (At("<!--"))
        Skip("-->");
      else if (At("<?"))
        Skip("?>");
      else
        return;
    }
  }
  void SkipProlog() {
    if (At("\xEF\xBB\xBF")) FAt += 3;
    SkipMisc();
    if (At("<!DOCTYPE")) Fail("a document type is not read");
  }
  std::string Name() {
    const std::size_t start = FAt;
    while (FAt < FText.size() && IsNameChar(FText[FAt])) ++FAt;
    if (FAt == start) Fail("a name expected");
    return std::string(FText.substr(start, FAt - start));
  }
  std::string Quoted() {
    if (FAt >= FText.size() || (FText[FAt] != '"' && FText[FAt] != '\'')) Fail("a quoted value expected");
    const char quote = FText[FAt++];
    const std::size_t end = FText.find(quote, FAt);
    if (end == std::string_view::npos) Fail("a value does not close");
    const std::string_view raw = FText.substr(FAt, end - FAt);
    if (raw.find('<') != std::string_view::npos) Fail("'<' in a value");
    FAt = end + 1;
    return Decode(raw);
  }
  std::string Decode(std::string_view raw) const {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '&') {
        out += raw[i];
        continue;
      }
      const std::size_t semi = raw.find(';', i);
      if (semi == std::string_view::npos || semi - i > 12) Fail("'&' starts no reference");
      const std::string_view name = raw.substr(i + 1, semi - i - 1);
      if (name == "lt")
        out += '<';
      else if (name == "gt")
        out += '>';
      else if (name == "amp")
        out += '&';
      else if (name == "quot")
        out += '"';
      else if (name == "apos")
        out += '\'';
      else if (name.size() > 1 && name[0] == '#') {
        const bool hex = name[1] == 'x';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        std::uint32_t code = 0;
        if (digits.empty()) Fail("an empty character reference");
        for (char c : digits) {
          const int d = c >= '0' && c <= '9'          ? c - '0'
                        : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                      : -1;
          if (d < 0 || code > 0x10FFFF) Fail("a character reference is not a number");
          code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
        }
        const bool allowed = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code < 0xD800) ||
                             (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
        if (!allowed) Fail("a character reference names no character");
        AppendUtf8(out, code);
      } else {
        Fail("unknown entity &" + std::string(name) + ";");
      }
      i = semi;
    }
    return out;
  }
  void AddText(std::vector<TXmlNode>& stack, std::string text) {
    if (stack.empty()) Fail("text outside the root element");
    std::vector<TXmlNode>& children = stack.back().Children;
    if (!children.empty() && children.back().Name.empty())
      children.back().Text += text;
    else
      children.push_back({std::string(), std::move(text), {}, {}});
  }

  std::string_view FText;
  std::size_t FAt = 0;
};

}  // namespace

const std::string* TXmlNode::Attribute(std::string_view name) const {
  for (const auto& [key, value] : Attributes)
    if (key == name) return &value;
  return nullptr;
}

std::string TXmlNode::AllText() const {
  if (Name.empty()) return Text;
  std::string out;
  for (const TXmlNode& child : Children) out += child.AllText();
  return out;
}

TXmlNode ParseXml(std::string_view text) { return TXmlReader(text).Read(); }

}  // namespace brisko
