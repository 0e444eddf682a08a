#include "macros/Macro.h"

#include "conversion/TextLines.h"
#include "util/TextFile.h"
#include "util/Unicode.h"

namespace brisko::macros {

namespace {

enum class ReadState { Ignore, Name, Category, Notation, Shortcut, CodeHeader, InCode };

// White space and control characters, as the file's lines are trimmed.
std::string_view Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// "Name (en)" gives "Name" and "en"; a word without a language gives an empty one.
std::string_view SectionLanguage(std::string_view& word) {
  const std::size_t open = word.rfind(" (");
  if (open == std::string_view::npos || !word.ends_with(')')) return {};
  std::string_view language = Trim(word.substr(open + 2, word.size() - open - 3));
  word = Trim(word.substr(0, open));
  return language;
}

const std::string& InLanguage(const std::map<std::string, std::string>& texts, std::string_view id,
                              const std::string& plain) {
  const std::string lower = unicode::asciiLower(id);
  for (const std::string& key : {lower, lower.substr(0, lower.find('-'))}) {
    if (auto it = texts.find(key); it != texts.end()) return it->second;
  }
  return plain;
}

ReadState SectionState(std::string_view word) {
  struct Section {
    std::string_view name;
    ReadState state;
  };
  static constexpr Section kSections[] = {{"name", ReadState::Name},
                                          {"category", ReadState::Category},
                                          {"notation", ReadState::Notation},
                                          {"shortcut", ReadState::Shortcut},
                                          {"code", ReadState::CodeHeader}};
  for (const Section& s : kSections) {
    if (unicode::equalsIgnoreAsciiCase(word, s.name)) return s.state;
  }
  return ReadState::Ignore;
}

void AddNotation(TMacro& macro, std::string_view line) {
  // A line without the "- " of a list item counts as "All".
  if (line.substr(0, 2) != "- ") {
    macro.SupportMarkdown = macro.SupportPukiWiki = macro.SupportText = true;
    return;
  }
  std::string_view word = Trim(line.substr(2));
  if (unicode::equalsIgnoreAsciiCase(word, "all")) {
    macro.SupportMarkdown = macro.SupportPukiWiki = macro.SupportText = true;
  } else if (unicode::equalsIgnoreAsciiCase(word, "markdown")) {
    macro.SupportMarkdown = true;
  } else if (unicode::equalsIgnoreAsciiCase(word, "pukiwiki")) {
    macro.SupportPukiWiki = true;
  } else if (unicode::equalsIgnoreAsciiCase(word, "text")) {
    macro.SupportText = true;
  }
}

}  // namespace

const std::string& TMacro::NameIn(std::string_view id) const { return InLanguage(Names, id, Name); }

const std::string& TMacro::CategoryIn(std::string_view id) const {
  return InLanguage(Categories, id, Category);
}

void TMacro::Clear() {
  Names.clear();
  Categories.clear();
  Id.clear();
  Name.clear();
  Category.clear();
  Shortcut.clear();
  Code.clear();
  FilePath.clear();
  SupportMarkdown = SupportPukiWiki = SupportText = false;
}

void TMacro::LoadFromFile(const std::string& path) {
  Clear();
  ParseText(ReadTextFile(path));
  FilePath = path;
}

void TMacro::ParseText(std::string_view text) {
  std::string path = std::move(FilePath);
  Clear();
  FilePath = std::move(path);
  ReadState state = ReadState::Ignore;
  std::string language;  // of the Name or Category section being read; empty for the plain one
  for (std::string_view raw : SplitLines(text)) {
    std::string_view line = Trim(raw);
    if (line.size() >= 2 && line[0] == '#' && line[1] == ' ') {
      Id = std::string(Trim(line.substr(2)));
      state = ReadState::Ignore;
    } else if (line.size() >= 3 && line.substr(0, 3) == "## ") {
      std::string_view word = Trim(line.substr(3));
      language = unicode::asciiLower(SectionLanguage(word));
      state = SectionState(word);
      // Only names and categories come in languages; "## Code (en)" is no section of ours.
      if (!language.empty() && state != ReadState::Name && state != ReadState::Category)
        state = ReadState::Ignore;
    } else if (line.empty() && state != ReadState::InCode) {
      continue;
    } else if (line.substr(0, 3) == "```") {
      state = state == ReadState::InCode ? ReadState::Ignore : ReadState::InCode;
    } else {
      switch (state) {
        case ReadState::Name:
          (language.empty() ? Name : Names[language]) = std::string(line);
          state = ReadState::Ignore;
          break;
        case ReadState::Category:
          (language.empty() ? Category : Categories[language]) = std::string(line);
          state = ReadState::Ignore;
          break;
        case ReadState::Shortcut:
          Shortcut = std::string(line);
          state = ReadState::Ignore;
          break;
        case ReadState::Notation:
          AddNotation(*this, line);
          break;
        case ReadState::InCode:
          Code.append(raw).append("\r\n");
          break;
        case ReadState::CodeHeader:
        case ReadState::Ignore:
          break;
      }
    }
  }
}

}  // namespace brisko::macros
