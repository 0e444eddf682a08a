#include "wiki/PageTemplates.h"

#include <memory>
#include <optional>

#include "storage/Document.h"
#include "storage/SchemaSettings.h"
#include "wiki/DateFormat.h"
#include "wiki/PageCommands.h"
#include "wiki/WikiSession.h"

namespace brisko {
namespace {

constexpr std::string_view kCursor = "{{cursor}}";

bool IsMacroNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// The macro a first line `<!-- macro: Name -->` names; empty for any other line.
std::string MacroOfLine(std::string_view line) {
  line = Trimmed(line);
  if (!line.starts_with("<!--") || !line.ends_with("-->")) return {};
  std::string_view inner = Trimmed(line.substr(4, line.size() - 7));
  if (!inner.starts_with("macro:")) return {};
  inner = Trimmed(inner.substr(6));
  if (inner.empty()) return {};
  for (char c : inner)
    if (!IsMacroNameChar(c)) return {};
  return std::string(inner);
}

// The text with its placeholders filled and every {{cursor}} removed; `cursor` receives where the
// first one stood.
std::string FillPlaceholders(std::string_view text, const TTemplateValues& values,
                             std::optional<std::size_t>& cursor) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t open = text.find("{{", pos);
    if (open == std::string_view::npos) break;
    out.append(text, pos, open - pos);
    const std::size_t close = text.find("}}", open + 2);
    const std::string_view name =
        close == std::string_view::npos ? std::string_view() : text.substr(open + 2, close - open - 2);
    if (close == std::string_view::npos || name.find_first_of("{\n") != std::string_view::npos) {
      out += '{';
      pos = open + 1;
      continue;
    }
    pos = close + 2;
    if (name == "title") {
      out += values.Title;
    } else if (name == "date") {
      out += FormatDate("yyyy-MM-dd", values.Moment, values.Locale);
    } else if (name == "time") {
      out += FormatDate("HH:mm", values.Moment, values.Locale);
    } else if (name.starts_with("date:")) {
      out += FormatDate(name.substr(5), values.Moment, values.Locale);
    } else if (name == "cursor") {
      if (!cursor) cursor = out.size();
    } else {
      out.append(text, open, pos - open);
    }
  }
  out.append(text, pos);
  return out;
}

}  // namespace

TFilledTemplate FillPageTemplate(std::string_view text, const TTemplateValues& values, TNotation notation,
                                 const TTemplateMacroRun& run) {
  TFilledTemplate filled;
  const std::size_t lineEnd = text.find('\n');
  filled.Macro = MacroOfLine(text.substr(0, lineEnd));
  if (!filled.Macro.empty())
    text.remove_prefix(lineEnd == std::string_view::npos ? text.size() : lineEnd + 1);
  std::optional<std::size_t> cursor;
  filled.Text = FillPlaceholders(text, values, cursor);
  filled.Caret = cursor.value_or(0);
  if (filled.Macro.empty() || !run) return filled;
  // The macro sees the caret as the marker the template had, wherever it moves it.
  if (cursor) filled.Text.insert(*cursor, kCursor);
  filled.Text = run(filled.Macro, filled.Text, notation);
  const std::size_t caret = filled.Text.find(kCursor);
  filled.Caret = caret == std::string::npos ? 0 : caret;
  if (caret != std::string::npos) filled.Text.erase(caret, kCursor.size());
  return filled;
}
std::string TPageTemplates::Prefix() const { return TSchemaSettings(FSession.File()).TemplatePrefix(); }

void TPageTemplates::SetPrefix(const std::string& prefix) {
  TSchemaSettings(FSession.File()).SetTemplatePrefix(prefix);
}

std::vector<std::string> TPageTemplates::Titles() const {
  const std::string prefix = Prefix();
  std::vector<std::string> titles;
  if (prefix.empty()) return titles;
  for (std::size_t i = 0; i < FSession.Pages().size(); ++i) {
    const std::string& title = FSession.Pages()[i].Title();
    if (title.starts_with(prefix)) titles.push_back(title);
  }
  return titles;
}

TCreatedPage TPageTemplates::Create(const std::string& title, const std::string& templateTitle,
                                    TTemplateValues values, const TTemplateMacroRun& run) {
  std::unique_ptr<TDocument> source = FSession.PageByTitle(templateTitle);
  if (!source) throw ETemplatePageNotFound(templateTitle);
  TPageCommands::CheckNewPageName(FSession.Pages(), title);
  values.Title = title;
  const TFilledTemplate filled = FillPageTemplate(source->Content(), values, source->Notation(), run);
  TCreatedPage created;
  created.Index = FSession.CreatePage(title, source->Notation(), filled.Text);
  created.Caret = filled.Caret;
  return created;
}

}  // namespace brisko
