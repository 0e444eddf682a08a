/*
 * Expands the tags of a template in one pass from left to right. The scan copies the text before
 * each tag, splits the tag into its name and parameters, and appends the callback's answer.
 * Answers go straight to the output and are not scanned for tags themselves. A template file is
 * loaded whole and then takes the same path.
 */
#include "conversion/TemplateProcessor.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace brisko {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The parameters written in text[begin, end): the inside of a tag after its name.
std::vector<std::string> ReadParams(std::string_view text, std::size_t at, std::size_t end) {
  std::vector<std::string> params;
  while (true) {
    while (at < end && IsBlank(text[at])) ++at;
    if (at >= end) return params;
    std::string param;
    if (text[at] == '"') {
      for (++at; at < end; ++at) {
        // The text "a ""b""" gives a "b": each pair adds one quote, and the last quote, with no
        // partner before the end, closes the parameter.
        if (text[at] != '"') {
          param += text[at];
        } else if (at + 1 < end && text[at + 1] == '"') {
          param += '"';
          ++at;
        } else {
          ++at;
          break;
        }
      }
    } else {
      while (at < end && !IsBlank(text[at])) param += text[at++];
    }
    params.push_back(std::move(param));
  }
}

}  // namespace

std::string ProcessTemplate(std::string_view text, const TTemplateCallback& callback) {
  std::string out;
  out.reserve(text.size());
  std::size_t position = 0;
  std::size_t close = 0;  // the next ">", searched again only once the scan has passed it
  while (true) {
    std::size_t open = text.find("<#", position);
    if (open == std::string_view::npos) break;
    std::size_t name = open + 2;
    if (close < name) close = text.find('>', name);
    if (close == std::string_view::npos) break;
    out.append(text.substr(position, open - position));
    // A ">" was found at or after name, so text[name] exists. For "<#>" it is the ">" itself: the
    // opening is copied as text and the scan goes on right behind it.
    if (!IsNameChar(text[name])) {
      out += "<#";
      position = name;
      continue;
    }
    std::size_t nameEnd = name;
    while (nameEnd < close && !IsBlank(text[nameEnd])) ++nameEnd;
    out += callback(std::string(text.substr(name, nameEnd - name)), ReadParams(text, nameEnd, close));
    position = close + 1;
  }
  out.append(text.substr(position));
  return out;
}

std::string ProcessTemplateFile(const std::filesystem::path& path, const TTemplateCallback& callback) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  if (file) content << file.rdbuf();
  // An empty file passes this check: inserting no characters marks content as failed, not file.
  if (!file) throw std::runtime_error("Cannot read the template \"" + path.string() + "\".");
  std::string text = content.str();
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  return ProcessTemplate(text, callback);
}

}  // namespace brisko
