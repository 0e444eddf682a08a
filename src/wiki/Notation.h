#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "storage/Notation.h"

namespace brisko {

class TWikiConverter;

// Everything a layer encodes about one notation; the stored number is the enum's own value.
struct TNotationInfo {
  TNotation Notation;
  // On the command line and in file names.
  std::string_view Name;
  // Position in the notation drop-downs: "Markdown風", "PukiWiki風", "Text".
  int DropDownIndex;
  // The constant a macro sees, and its name in the scripts' "Api" unit.
  int ScriptConstant;
  std::string_view ScriptName;
  // Of an exported file, until the wiki stores its own.
  std::string_view DefaultExtension;
  std::unique_ptr<TWikiConverter> (*CreateConverter)();
};

std::unique_ptr<TWikiConverter> CreateTextConverter();
std::unique_ptr<TWikiConverter> CreateMarkdownConverter();
std::unique_ptr<TWikiConverter> CreatePukiwikiConverter();

// In drop-down order. A new notation is a new row here (and its value in storage/Notation.h).
inline constexpr TNotationInfo kNotations[] = {
    {TNotation::Markdown, "markdown", 0, 1, "NotationMarkdown", ".txt", &CreateMarkdownConverter},
    {TNotation::Pukiwiki, "pukiwiki", 1, 2, "NotationPukiWiki", ".txt", &CreatePukiwikiConverter},
    {TNotation::Text, "text", 2, 3, "NotationText", ".txt", &CreateTextConverter},
};

// The row of `notation`; null for a value outside the table.
constexpr const TNotationInfo* FindNotation(TNotation notation) {
  for (const TNotationInfo& info : kNotations)
    if (info.Notation == notation) return &info;
  return nullptr;
}

// Names used on the command line and in file names: "markdown", "pukiwiki", "text".
constexpr std::string_view NotationName(TNotation notation) {
  const TNotationInfo* info = FindNotation(notation);
  return info ? info->Name : FindNotation(TNotation::Text)->Name;
}

constexpr std::optional<TNotation> NotationFromName(std::string_view name) {
  for (const TNotationInfo& info : kNotations)
    if (info.Name == name) return info.Notation;
  return std::nullopt;
}

}  // namespace brisko
