#pragma once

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

  void Clear();
  // Reads and parses one file (see ParseText); throws when it cannot be read.
  void LoadFromFile(const std::string& path);
  // Parses the text of a macro file into the fields above, after clearing them.
  void ParseText(std::string_view text);
};

}  // namespace brisko::macros
