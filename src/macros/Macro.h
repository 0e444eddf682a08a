#pragma once

#include <map>
#include <string>
#include <string_view>

namespace brisko::macros {

// One macro file: a Markdown text naming the macro, its Id, category, notations, shortcut and code.
class TMacro {
 public:
  std::string Id;        // from the level-one heading; compared case-sensitively
  std::string Name;      // menu caption
  std::string Category;  // submenu; empty puts the macro straight into the macro menu
  std::string Shortcut;  // default shortcut text, e.g. "Ctrl+Shift+/"
  std::string Code;      // script source; every line ends in CR LF
  bool SupportMarkdown = false;
  bool SupportPukiWiki = false;
  bool SupportText = false;
  std::string FilePath;
  // "## Name (en)" and "## Category (en)": the name and category in other languages, by lower-case id.
  std::map<std::string, std::string> Names;
  std::map<std::string, std::string> Categories;

  // The name in the language `id` ("en", "ja-JP": its own, else its primary language's), else Name.
  const std::string& NameIn(std::string_view id) const;
  const std::string& CategoryIn(std::string_view id) const;

  void Clear();
  // Reads and parses one file (see ParseText); throws when it cannot be read.
  void LoadFromFile(const std::string& path);
  // Parses the text of a macro file into the fields above, after clearing them.
  void ParseText(std::string_view text);
};

}  // namespace brisko::macros
