#include "app/rules/ContentPatch.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "app/rules/ViewScripts.h"

namespace brisko {
namespace {

bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

enum TTagKind : unsigned {
  kVoid = 1,
  kRawText = 2,       // content is not markup: the parser looks only for the end tag
  kRestructured = 4,  // moved, dropped or closed by the parser wherever it appears in a div
  kClosesParagraph = 8,
};

// What the parser does with the element `name` (any case); 0 for an ordinary element.
unsigned TagKind(std::string_view name) {
  static const std::unordered_map<std::string_view, unsigned> kinds = [] {
    std::unordered_map<std::string_view, unsigned> map;
    for (std::string_view n : {"area", "base", "br", "col", "embed", "img", "input", "link", "meta", "param",
                               "source", "track", "wbr", "keygen", "basefont", "bgsound", "frame"})
      map[n] |= kVoid;
    map["hr"] |= kVoid | kClosesParagraph;
    for (std::string_view n : {"script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes",
                               "noscript", "plaintext"})
      map[n] |= kRawText;
    for (std::string_view n : {"html", "head", "body", "frameset", "template", "select", "form", "image",
                               "math", "svg", "option", "optgroup", "nobr", "button"})
      map[n] |= kRestructured;
    for (std::string_view n :
         {"address",    "article", "aside",  "blockquote", "details", "dialog", "div",     "dl",   "fieldset",
          "figcaption", "figure",  "footer", "h1",         "h2",      "h3",     "h4",      "h5",   "h6",
          "header",     "hgroup",  "main",   "menu",       "nav",     "ol",     "p",       "pre",  "search",
          "section",    "summary", "ul",     "li",         "dd",      "dt",     "listing", "table"})
      map[n] |= kClosesParagraph;
    return map;
  }();
  char lower[16];
  if (name.size() > sizeof lower) return 0;
  for (std::size_t i = 0; i < name.size(); ++i) lower[i] = Lower(name[i]);
  const auto found = kinds.find(std::string_view(lower, name.size()));
  return found == kinds.end() ? 0 : found->second;
}

bool IsHeading(std::string_view name) {
  return name.size() == 2 && Lower(name[0]) == 'h' && name[1] >= '1' && name[1] <= '6';
}

// The end of the tag opened at `at` ('<'), quoted attribute values skipped; npos when unfinished.
std::size_t TagEnd(std::string_view html, std::size_t at) {
  char quote = 0;
  for (std::size_t i = at + 1; i < html.size(); ++i) {
    const char c = html[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

}  // namespace

std::optional<std::vector<TNodeSpan>> TopLevelNodes(std::string_view html) {
  std::vector<TNodeSpan> nodes;
  // The open elements; end tags must close them in order, as a converter writes them.
  std::vector<std::string_view> open;
  std::size_t openParagraphs = 0;
  std::size_t nodeBegin = 0;
  bool inText = false;
  std::size_t i = 0;
  auto closeText = [&](std::size_t at) {
    if (inText && open.empty()) nodes.push_back({nodeBegin, at});
    inText = false;
  };
  while (i < html.size()) {
    const char c = html[i];
    if (c != '<' || i + 1 >= html.size()) {
      if (open.empty() && !inText) {
        inText = true;
        nodeBegin = i;
      }
      ++i;
      continue;
    }
    const char next = html[i + 1];
    if (html.compare(i, 4, "<!--") == 0) {
      const std::size_t end = html.find("-->", i + 4);
      if (end == std::string_view::npos) return std::nullopt;
      closeText(i);
      if (open.empty()) nodes.push_back({i, end + 3});
      i = end + 3;
      continue;
    }
    if (next == '!' || next == '?') return std::nullopt;
    const bool closing = next == '/';
    const std::size_t nameBegin = i + (closing ? 2 : 1);
    if (nameBegin >= html.size() || !IsAsciiAlpha(html[nameBegin])) {
      // Not a tag: the parser keeps "<" as text.
      if (open.empty() && !inText) {
        inText = true;
        nodeBegin = i;
      }
      ++i;
      continue;
    }
    std::size_t nameEnd = nameBegin;
    while (nameEnd < html.size() && html[nameEnd] != '>' && html[nameEnd] != '/' &&
           !std::isspace(static_cast<unsigned char>(html[nameEnd])))
      ++nameEnd;
    const std::string_view name = html.substr(nameBegin, nameEnd - nameBegin);
    const std::size_t end = TagEnd(html, i);
    const unsigned kind = TagKind(name);
    if (end == std::string_view::npos || (kind & kRestructured)) return std::nullopt;
    closeText(i);
    if (closing) {
      if (open.empty() || !EqualsNoCase(open.back(), name)) return std::nullopt;
      if (EqualsNoCase(name, "p")) --openParagraphs;
      open.pop_back();
      if (open.empty()) nodes.push_back({nodeBegin, end});
      i = end;
      continue;
    }
    if (openParagraphs > 0 && (kind & kClosesParagraph)) return std::nullopt;
    // Start tags the parser takes as closing the element still open.
    if (!open.empty()) {
      const std::string_view top = open.back();
      const auto isDefinition = [](std::string_view n) {
        return EqualsNoCase(n, "dd") || EqualsNoCase(n, "dt");
      };
      if ((IsHeading(name) && IsHeading(top)) || (EqualsNoCase(name, "li") && EqualsNoCase(top, "li")) ||
          (isDefinition(name) && isDefinition(top)) ||
          (EqualsNoCase(name, "a") &&
           std::any_of(open.begin(), open.end(), [](std::string_view n) { return EqualsNoCase(n, "a"); })))
        return std::nullopt;
    }
    if (open.empty()) nodeBegin = i;
    std::size_t after = end;
    if (kind & kRawText) {
      // Up to the matching end tag, whatever the text holds.
      std::size_t search = end;
      for (;;) {
        const std::size_t close = html.find("</", search);
        if (close == std::string_view::npos) return std::nullopt;
        if (EqualsNoCase(html.substr(close + 2, name.size()), name)) {
          after = TagEnd(html, close);
          if (after == std::string_view::npos) return std::nullopt;
          break;
        }
        search = close + 2;
      }
      if (open.empty()) nodes.push_back({nodeBegin, after});
    } else if (kind & kVoid) {
      if (open.empty()) nodes.push_back({nodeBegin, after});
    } else {
      open.push_back(name);
      if (EqualsNoCase(name, "p")) ++openParagraphs;
    }
    i = after;
  }
  if (!open.empty()) return std::nullopt;
  closeText(html.size());
  return nodes;
}

TContentPatch DiffNodes(std::string_view before, const std::vector<TNodeSpan>& beforeNodes,
                        std::string_view after, const std::vector<TNodeSpan>& afterNodes) {
  auto same = [&](std::size_t b, std::size_t a) {
    const TNodeSpan& x = beforeNodes[b];
    const TNodeSpan& y = afterNodes[a];
    return before.substr(x.Begin, x.End - x.Begin) == after.substr(y.Begin, y.End - y.Begin);
  };
  const std::size_t most = std::min(beforeNodes.size(), afterNodes.size());
  std::size_t prefix = 0;
  while (prefix < most && same(prefix, prefix)) ++prefix;
  std::size_t suffix = 0;
  while (suffix < most - prefix && same(beforeNodes.size() - 1 - suffix, afterNodes.size() - 1 - suffix))
    ++suffix;
  TContentPatch patch;
  patch.First = prefix;
  patch.Removed = beforeNodes.size() - prefix - suffix;
  patch.Inserted = afterNodes.size() - prefix - suffix;
  if (patch.Inserted > 0) {
    const std::size_t from = afterNodes[prefix].Begin;
    patch.Html = std::string(after.substr(from, afterNodes[prefix + patch.Inserted - 1].End - from));
  }
  return patch;
}

std::string ContentPatchScript(const TContentPatch& patch, std::size_t oldCount, bool dropFirst,
                               bool scrollToBottom) {
  const std::string first = std::to_string(patch.First);
  // Parsed in a detached element of the same kind, as innerHTML would: scripts stay inert.
  std::string script =
      "(function(){var c=document.getElementById(\"content\");if(!c||c.childNodes.length!==" +
      std::to_string(oldCount + (dropFirst ? 1 : 0)) +
      ")return false;var d=document.createElement(c.tagName);" + "d.innerHTML=\"" +
      EscapeForScriptString(patch.Html) + "\";if(d.childNodes.length!==" + std::to_string(patch.Inserted) +
      ")return false;" + (dropFirst ? "c.removeChild(c.firstChild);" : "") + "var at=c.childNodes[" + first +
      "+" + std::to_string(patch.Removed) + "]||null;for(var k=0;k<" + std::to_string(patch.Removed) +
      ";++k)c.removeChild(c.childNodes[" + first +
      "]);var f=document.createDocumentFragment();while(d.firstChild)f.appendChild(d.firstChild);"
      "c.insertBefore(f,at);";
  if (scrollToBottom) script += "window.scrollTo(0, document.body.scrollHeight);";
  return script + "return true;})()";
}

}  // namespace brisko
