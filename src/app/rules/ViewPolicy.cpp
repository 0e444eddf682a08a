#include "app/rules/ViewPolicy.h"

#include <fstream>
#include <iterator>

#include "util/Unicode.h"

namespace brisko {

namespace {

bool IsTagNameEnd(char c) {
  return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// The position of the first start tag `<name` at or after `from` in `lower` (already lower-cased), or npos.
std::size_t FindStartTag(std::string_view lower, std::string_view name, std::size_t from = 0) {
  for (std::size_t at = lower.find(name, from); at != std::string_view::npos; at = lower.find(name, at + 1)) {
    const std::size_t end = at + name.size();
    if (end < lower.size() && IsTagNameEnd(lower[end])) return at;
  }
  return std::string_view::npos;
}

// Just after the `>` of the first start tag `<name`, or npos.
std::size_t AfterStartTag(std::string_view lower, std::string_view name) {
  const std::size_t at = FindStartTag(lower, name);
  if (at == std::string_view::npos) return at;
  const std::size_t close = lower.find('>', at);
  return close == std::string_view::npos ? close : close + 1;
}

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
  while (at < text.size() &&
         (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n' || text[at] == '\f'))
    ++at;
  return at;
}

std::string MetaPolicy(std::string_view policy) {
  return "<meta http-equiv=\"Content-Security-Policy\" content=\"" + std::string(policy) + "\">";
}

}  // namespace

bool HasContentPolicy(std::string_view templateText) {
  const std::string lower = unicode::asciiLower(std::string(templateText));
  const std::string_view text(lower);
  for (std::size_t at = FindStartTag(text, "<meta"); at != std::string_view::npos;
       at = FindStartTag(text, "<meta", at + 1)) {
    const std::size_t close = text.find('>', at);
    const std::string_view tag = text.substr(at, close == std::string_view::npos ? close : close - at);
    for (std::size_t name = tag.find("http-equiv"); name != std::string_view::npos;
         name = tag.find("http-equiv", name + 1)) {
      std::size_t value = SkipBlanks(tag, name + 10);
      if (value >= tag.size() || tag[value] != '=') continue;
      value = SkipBlanks(tag, value + 1);
      if (value < tag.size() && (tag[value] == '"' || tag[value] == '\'')) ++value;
      if (tag.substr(value).starts_with("content-security-policy")) return true;
    }
    if (close == std::string_view::npos) break;
  }
  return false;
}

bool TemplateHasContentPolicy(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return HasContentPolicy(text);
}

std::string DefaultViewPolicy(std::string_view nonce) {
  return "default-src 'none'; script-src 'nonce-" + std::string(nonce) +
         "'; style-src brisko: 'unsafe-inline'; img-src brisko: data: https: http:; media-src brisko: https: "
         "http:; font-src brisko: data:; connect-src brisko:; frame-src https:; " +
         std::string(kViewFixedPolicy);
}

std::string WithViewPolicy(std::string document, bool templateHasPolicy, std::string_view nonce) {
  std::string policies = MetaPolicy(kViewFixedPolicy);
  if (!templateHasPolicy) policies += MetaPolicy(DefaultViewPolicy(nonce));
  // A policy only covers what follows it, so it goes before anything the template puts in its head;
  // without a head it still must not come before the doctype (the page would fall into quirks mode).
  const std::string lower = unicode::asciiLower(document);
  std::size_t at = AfterStartTag(lower, "<head");
  if (at == std::string::npos) at = AfterStartTag(lower, "<html");
  if (at == std::string::npos) at = AfterStartTag(lower, "<!doctype");
  if (at == std::string::npos) at = 0;
  document.insert(at, policies);
  return document;
}

}  // namespace brisko
