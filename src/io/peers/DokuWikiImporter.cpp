#include "io/peers/DokuWikiImporter.h"

#include <set>

#include "util/Unicode.h"

namespace brisko {

namespace fs = std::filesystem;

namespace {

// Lines of these files may end in CR.
std::string Trim(const std::string& text) { return peer::Trim(text, " \t\r"); }

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  for (std::size_t at = 0; at <= text.size();) {
    const std::size_t end = std::min(text.find(separator, at), text.size());
    parts.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

// DokuWiki's cleaning of a page or media id, with its default settings: lower case, white space and
// punctuation as "_", ";" and ":" as namespace separators, no separators or dots at either end.
std::string CleanId(const std::string& raw) {
  std::string lowered = unicode::toLower(Trim(raw));
  std::string id;
  for (char c : lowered) {
    if (c == ';') c = ':';
    const bool special = static_cast<unsigned char>(c) < 0x80 &&
                         !std::isalnum(static_cast<unsigned char>(c)) && c != ':' && c != '.' && c != '-' &&
                         c != '_';
    if (special) c = '_';
    if ((c == '_' && !id.empty() && id.back() == '_') || (c == ':' && !id.empty() && id.back() == ':'))
      continue;
    id += c;
  }
  // Separators, dots and dashes do not start or end the id nor any of its names.
  std::string out;
  for (const std::string& part : Split(id, ':')) {
    const std::size_t first = part.find_first_not_of("._-");
    if (first == std::string::npos) continue;
    out += (out.empty() ? "" : ":") + part.substr(first, part.find_last_not_of("._-") - first + 1);
  }
  return out;
}

std::string TitleOf(const std::string& id) {
  std::string title = id;
  for (char& c : title)
    if (c == ':') c = '/';
  return title;
}

// A target resolved against namespace `ns` as DokuWiki does, not yet cleaned: ".", ".." and ".:"
// relative, a name without ":" in `ns`, anything else from the top.
std::string ResolveId(const std::string& ns, std::string id) {
  if (!id.empty() && id[0] == '.') {
    // "..page" and ".page" are "..:page" and ".:page".
    std::size_t dots = 0;
    while (dots < id.size() && id[dots] == '.') ++dots;
    if (dots < id.size() && id[dots] != ':') id.insert(dots, ":");
    const std::vector<std::string> parts = Split(ns + ":" + id, ':');
    std::vector<std::string> result;
    for (const std::string& part : parts) {
      if (part == "..") {
        if (!result.empty()) result.pop_back();
      } else if (!part.empty() && part != ".") {
        result.push_back(part);
      }
    }
    std::string out;
    for (const std::string& part : result) out += (out.empty() ? "" : ":") + part;
    if (!parts.empty() && parts.back().empty()) out += ":";
    return out;
  }
  if (id.find(':') == std::string::npos && !ns.empty()) return ns + ":" + id;
  return id;
}

bool IsExternal(const std::string& target) {
  const std::size_t colon = target.find("://");
  if (colon != std::string::npos) {
    const std::string scheme = peer::Lower(target.substr(0, colon));
    for (const char* known : {"http", "https", "ftp", "ftps", "news", "gopher", "telnet", "irc", "ircs"})
      if (scheme == known) return true;
    return false;
  }
  return peer::Lower(target).rfind("mailto:", 0) == 0;
}

bool IsEmail(const std::string& text) {
  const std::size_t at = text.find('@');
  if (at == 0 || at == std::string::npos || at + 1 >= text.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (i != at && !std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_' &&
        (i > at || (c != '+' && c != '%')))
      return false;
  }
  return text.find('@', at + 1) == std::string::npos;
}

struct TDokuIndex {
  TPeerFolder Pages;
  std::optional<TPeerFolder> Media;
  std::vector<TPeerSource> Sources;
  std::map<fs::path, std::string> IdOf;
  std::set<std::string> PageIds;
  std::map<std::string, fs::path> MediaFiles;

  // An id of the files below `folder`: names decoded as DokuWiki encodes them on disk ("%C3%A9").
  static std::string IdFrom(const fs::path& relative) {
    std::string id;
    for (const fs::path& part : relative) id += (id.empty() ? "" : ":") + peer::PercentDecode(part.string());
    return id;
  }

  explicit TDokuIndex(const fs::path& data) : Pages(data / "pages") {
    std::error_code error;
    if (fs::is_directory(data / "media", error)) Media.emplace(data / "media");
    for (const fs::path& file : Pages.Files()) {
      if (file.extension() != ".txt") continue;
      const fs::path relative = file.lexically_relative(Pages.Root());
      const std::string id = IdFrom(relative.parent_path() / relative.stem());
      Sources.push_back({file, TitleOf(id)});
      IdOf[file] = id;
      PageIds.insert(id);
    }
    peer::SortByTitle(Sources);
    if (Media)
      for (const fs::path& file : Media->Files())
        MediaFiles.emplace(IdFrom(file.lexically_relative(Media->Root())), file);
  }

  // The page a resolved id names; "ns:" is the namespace's start page, or the page named like the
  // namespace inside it, or the page named like the namespace.
  std::string Page(std::string id) const {
    if (!id.empty() && id.back() == ':') {
      const std::string ns = CleanId(id);
      const std::string last = ns.substr(ns.rfind(':') == std::string::npos ? 0 : ns.rfind(':') + 1);
      for (const std::string& candidate : {ns.empty() ? "start" : ns + ":start", ns + ":" + last, ns})
        if (PageIds.count(candidate)) return candidate;
      return ns.empty() ? "start" : ns + ":start";
    }
    return CleanId(id);
  }
};

// Finds closing marks in one text; a mark found missing once is not looked for again, so that a
// line of many openers stays linear.
class TCloser {
 public:
  explicit TCloser(const std::string& text) : FText(text) {}
  std::size_t Find(const std::string& mark, std::size_t from) {
    if (FMissing.count(mark)) return std::string::npos;
    const std::size_t at = FText.find(mark, from);
    if (at == std::string::npos) FMissing.insert(mark);
    return at;
  }

 private:
  const std::string& FText;
  std::set<std::string> FMissing;
};

enum class TBlock { None, Paragraph, Heading, List, Pre, Table, Quote, Code, Rule };

class TDokuConverter {
 public:
  TDokuConverter(const TDokuIndex& index, const TPeerSource& source) : FIndex(index) {
    const auto id = index.IdOf.find(source.Path);
    const std::string pageId = id == index.IdOf.end() ? std::string() : id->second;
    const std::size_t colon = pageId.rfind(':');
    FNamespace = colon == std::string::npos ? std::string() : pageId.substr(0, colon);
  }

  TPeerPage Convert(const std::string& text) {
    std::vector<std::string> lines = Split(text, '\n');
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    for (std::string& line : lines)
      if (!line.empty() && line.back() == '\r') line.pop_back();
    for (std::size_t i = 0; i < lines.size();) i = Block(lines, i);
    if (!FFootnotes.empty()) {
      Start(TBlock::None);
      FPage.Text += "\n";
      for (std::size_t n = 0; n < FFootnotes.size(); ++n)
        FPage.Text += "[^" + std::to_string(n + 1) + "]: " + FFootnotes[n] + "\n";
    }
    return std::move(FPage);
  }

 private:
  // A blank line between blocks of different kinds, so that none runs on into the next.
  void Start(TBlock kind) {
    if (kind != FLast && FLast != TBlock::None && kind != TBlock::None) FPage.Text += "\n";
    FLast = kind;
    if (kind != TBlock::List) FListWidths.clear();
  }

  static std::size_t Indent(const std::string& line, std::size_t& width) {
    std::size_t i = 0;
    width = 0;
    for (; i < line.size() && (line[i] == ' ' || line[i] == '\t'); ++i) width += line[i] == '\t' ? 2 : 1;
    return i;
  }

  std::size_t Block(const std::vector<std::string>& lines, std::size_t i) {
    const std::string& line = lines[i];
    const std::string trimmed = Trim(line);
    std::size_t width = 0;
    const std::size_t indent = Indent(line, width);
    if (trimmed.empty()) {
      FLast = TBlock::None;
      FListWidths.clear();
      FPage.Text += "\n";
      return i + 1;
    }
    if (trimmed.rfind("<code", 0) == 0 || trimmed.rfind("<file", 0) == 0) {
      if (const std::size_t next = CodeBlock(lines, i); next > i) return next;
    }
    if (trimmed.size() >= 4 && trimmed.find_first_not_of('-') == std::string::npos) {
      Start(TBlock::Rule);
      FPage.Text += "***\n";
      return i + 1;
    }
    if (trimmed.size() > 4 && trimmed.compare(0, 2, "==") == 0 &&
        trimmed.compare(trimmed.size() - 2, 2, "==") == 0) {
      const std::size_t open = trimmed.find_first_not_of('=');
      const std::size_t close = trimmed.find_last_not_of('=');
      if (open != std::string::npos && open <= close) {
        const std::string title = Trim(trimmed.substr(open, close - open + 1));
        if (!title.empty()) {
          Start(TBlock::Heading);
          const std::size_t level = open >= 6 ? 1 : 7 - open;
          FPage.Text += std::string(level, '#') + " " + Inline(title) + "\n";
          return i + 1;
        }
      }
    }
    if (width >= 2 && (line[indent] == '*' || line[indent] == '-')) {
      Start(TBlock::List);
      const bool ordered = line[indent] == '-';
      std::size_t level = width / 2;
      level = std::min(level, FListWidths.size() + 1);
      FListWidths.resize(level - 1);
      std::size_t lead = 0;
      for (std::size_t w : FListWidths) lead += w;
      const std::string marker = ordered ? "1. " : "- ";
      FListWidths.push_back(marker.size());
      FPage.Text += std::string(lead, ' ') + marker + Inline(Trim(line.substr(indent + 1))) + "\n";
      return i + 1;
    }
    if (width >= 2) {
      // Preformatted: every line indented by two spaces or a tab, up to the next other line.
      Start(TBlock::Pre);
      std::string code;
      std::size_t j = i;
      for (; j < lines.size(); ++j) {
        std::size_t w = 0;
        const std::size_t at = Indent(lines[j], w);
        if (w < 2 || Trim(lines[j]).empty() || lines[j][at] == '*' || lines[j][at] == '-') break;
        code += lines[j].substr(lines[j][0] == '\t' ? 1 : 2) + "\n";
      }
      const std::string fence = peer::FenceFor(code);
      FPage.Text += fence + "\n" + code + fence + "\n";
      return j;
    }
    if (trimmed[0] == '^' || trimmed[0] == '|') return Table(lines, i);
    if (trimmed[0] == '>') {
      Start(TBlock::Quote);
      const std::size_t depth = trimmed.find_first_not_of('>');
      std::string quote;
      for (std::size_t n = 0; n < (depth == std::string::npos ? trimmed.size() : depth); ++n) quote += "> ";
      FPage.Text += quote + (depth == std::string::npos ? "" : Inline(Trim(trimmed.substr(depth)))) + "\n";
      return i + 1;
    }
    Start(TBlock::Paragraph);
    FPage.Text += Inline(trimmed) + "\n";
    return i + 1;
  }

  // "<code lang>…</code>" or "<file lang name>…</file>" from line `i`; `i` itself when it is no block.
  std::size_t CodeBlock(const std::vector<std::string>& lines, std::size_t i) {
    const std::string trimmed = Trim(lines[i]);
    const std::string tag = trimmed.substr(1, 4);
    if (trimmed.size() > 5 && trimmed[5] != ' ' && trimmed[5] != '>') return i;
    const std::size_t open = trimmed.find('>');
    if (open == std::string::npos) return i;
    const std::string close = "</" + tag + ">";
    std::vector<std::string> words;
    for (const std::string& word : Split(Trim(trimmed.substr(5, open - 5)), ' '))
      if (!word.empty()) words.push_back(word);
    std::string language = words.empty() || words[0] == "-" ? std::string() : words[0];
    // A language is a word of letters, digits and a few signs; anything else is dropped.
    if (language.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+#_.-") !=
        std::string::npos)
      language.clear();
    std::string code, rest = trimmed.substr(open + 1);
    std::size_t j = i;
    std::size_t end = rest.find(close);
    bool first = true;
    while (end == std::string::npos) {
      if (!first || !Trim(rest).empty()) code += rest + "\n";
      first = false;
      if (++j >= lines.size()) break;
      rest = lines[j];
      end = rest.find(close);
    }
    std::string after;
    if (end != std::string::npos) {
      if (!Trim(rest.substr(0, end)).empty()) code += rest.substr(0, end) + "\n";
      after = Trim(rest.substr(end + close.size()));
    }
    Start(TBlock::Code);
    const std::string fence = peer::FenceFor(code);
    FPage.Text += fence + language + "\n" + code + fence + "\n";
    if (!after.empty()) {
      Start(TBlock::Paragraph);
      FPage.Text += Inline(after) + "\n";
    }
    return j + 1;
  }

  // The cells of a table row: each starts at "^" (a header cell) or "|"; links, media and
  // unformatted text keep their bars.
  static std::vector<std::pair<bool, std::string>> Cells(const std::string& row) {
    std::vector<std::pair<bool, std::string>> cells;
    std::size_t start = 0;
    bool header = row[0] == '^';
    TCloser closer(row);
    for (std::size_t i = 1; i < row.size(); ++i) {
      for (const auto& [open, shut] : {std::pair{"[[", "]]"}, {"{{", "}}"}, {"%%", "%%"}, {"''", "''"}}) {
        if (row.compare(i, 2, open) == 0) {
          const std::size_t end = closer.Find(shut, i + 2);
          if (end != std::string::npos) i = end + 1;
          break;
        }
      }
      if (i < row.size() && (row[i] == '^' || row[i] == '|')) {
        cells.emplace_back(header, row.substr(start + 1, i - start - 1));
        header = row[i] == '^';
        start = i;
      }
    }
    // A row whose last cell is not closed keeps it.
    if (start + 1 < row.size() && !Trim(row.substr(start + 1)).empty())
      cells.emplace_back(header, row.substr(start + 1));
    return cells;
  }

  std::string Cell(const std::string& text) {
    const std::string trimmed = Trim(text);
    if (trimmed == ":::") FPage.NotConverted.push_back(":::");
    FInCell = true;
    const std::string converted = Inline(trimmed);
    FInCell = false;
    // Every bar not yet escaped is escaped, those of page links too: the table keeps its columns.
    std::string out;
    std::size_t slashes = 0;
    for (char c : converted) {
      if (c == '|' && slashes % 2 == 0) out += '\\';
      slashes = c == '\\' ? slashes + 1 : 0;
      out += c;
    }
    return out;
  }

  std::size_t Table(const std::vector<std::string>& lines, std::size_t i) {
    Start(TBlock::Table);
    std::vector<std::vector<std::pair<bool, std::string>>> rows;
    std::size_t j = i;
    for (; j < lines.size(); ++j) {
      const std::string trimmed = Trim(lines[j]);
      if (trimmed.empty() || (trimmed[0] != '^' && trimmed[0] != '|')) break;
      rows.push_back(Cells(trimmed));
    }
    std::size_t columns = 1;
    for (const auto& row : rows) columns = std::max(columns, row.size());
    auto write = [&](const std::vector<std::pair<bool, std::string>>& row, bool headerRow) {
      std::string out = "|";
      for (std::size_t c = 0; c < columns; ++c) {
        std::string cell = c < row.size() ? Cell(row[c].second) : std::string();
        // A header cell outside the header row is shown strong.
        if (!headerRow && c < row.size() && row[c].first && !cell.empty()) cell = "**" + cell + "**";
        out += " " + cell + " |";
      }
      FPage.Text += out + "\n";
    };
    bool headerRow = true;
    for (const auto& cell : rows[0]) headerRow = headerRow && cell.first;
    if (headerRow) {
      write(rows[0], true);
    } else {
      write({}, true);
    }
    std::string delimiter = "|";
    for (std::size_t c = 0; c < columns; ++c) delimiter += " --- |";
    FPage.Text += delimiter + "\n";
    for (std::size_t r = headerRow ? 1 : 0; r < rows.size(); ++r) write(rows[r], false);
    return j;
  }

  // One line of text, at the start of a line when `lineStart`.
  std::string Inline(const std::string& text, bool lineStart = true) {
    std::string out, plain;
    TCloser closer(text);
    auto flush = [&] {
      out += peer::EscapeText(plain, lineStart && out.empty());
      plain.clear();
    };
    auto pair = [&](std::size_t& i, const std::string& mark, const std::string& closeMark,
                    const std::string& open, const std::string& close) {
      if (text.compare(i, mark.size(), mark) != 0) return false;
      const std::size_t end = closer.Find(closeMark, i + mark.size());
      if (end == std::string::npos || end == i + mark.size()) return false;
      flush();
      out += open + Inline(text.substr(i + mark.size(), end - i - mark.size()), false) + close;
      i = end + closeMark.size();
      return true;
    };
    auto literal = [&](std::size_t& i, const std::string& open, const std::string& close) {
      if (text.compare(i, open.size(), open) != 0) return false;
      const std::size_t end = closer.Find(close, i + open.size());
      if (end == std::string::npos) return false;
      plain += text.substr(i + open.size(), end - i - open.size());
      i = end + close.size();
      return true;
    };
    auto code = [&](std::size_t& i, const std::string& open, const std::string& close) {
      if (text.compare(i, open.size(), open) != 0) return false;
      const std::size_t end = closer.Find(close, i + open.size());
      if (end == std::string::npos || end == i + open.size()) return false;
      flush();
      out += Code(text.substr(i + open.size(), end - i - open.size()));
      i = end + close.size();
      return true;
    };
    for (std::size_t i = 0; i < text.size();) {
      const char c = text[i];
      if (literal(i, "%%", "%%") || literal(i, "<nowiki>", "</nowiki>") || code(i, "''", "''") ||
          code(i, "<code>", "</code>") || pair(i, "**", "**", "**", "**") ||
          pair(i, "__", "__", "<u>", "</u>") || pair(i, "<del>", "</del>", "~~", "~~") ||
          pair(i, "<sub>", "</sub>", "<sub>", "</sub>") || pair(i, "<sup>", "</sup>", "<sup>", "</sup>"))
        continue;
      if (c == '/' && (i == 0 || text[i - 1] != ':') && pair(i, "//", "//", "*", "*")) continue;
      if (text.compare(i, 2, "[[") == 0 && closer.Find("]]", i + 2) != std::string::npos &&
          Link(text, i, out, flush))
        continue;
      if (text.compare(i, 2, "{{") == 0 && closer.Find("}}", i + 2) != std::string::npos &&
          Media(text, i, out, flush))
        continue;
      if (text.compare(i, 2, "((") == 0) {
        const std::size_t end = closer.Find("))", i + 2);
        if (end != std::string::npos) {
          flush();
          FFootnotes.push_back(Inline(Trim(text.substr(i + 2, end - i - 2)), false));
          out += "[^" + std::to_string(FFootnotes.size()) + "]";
          i = end + 2;
          continue;
        }
      }
      if (text.compare(i, 2, "\\\\") == 0 &&
          (i + 2 == text.size() || text[i + 2] == ' ' || text[i + 2] == '\t')) {
        flush();
        out += FInCell ? "<br>" : i + 2 == text.size() ? "\\" : "\\\n";
        i += 3;
        continue;
      }
      if ((i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1]))) && Url(text, i, out, flush))
        continue;
      if (c == '<') {
        const std::size_t end = closer.Find(">", i);
        const std::string inner = end == std::string::npos ? std::string() : text.substr(i + 1, end - i - 1);
        if (IsEmail(inner)) {
          flush();
          out += "<" + inner + ">";
          i = end + 1;
          continue;
        }
        // HTML and plugin tags have no counterpart: they stay as text.
        if (!inner.empty() && (std::isalpha(static_cast<unsigned char>(inner[0])) || inner[0] == '/'))
          FPage.NotConverted.push_back(text.substr(i, end + 1 - i));
      }
      if (text.compare(i, 2, "~~") == 0) {
        const std::size_t end = closer.Find("~~", i + 2);
        const std::string name = end == std::string::npos ? std::string() : text.substr(i + 2, end - i - 2);
        if (!name.empty() && name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_:") == std::string::npos) {
          FPage.NotConverted.push_back(text.substr(i, end + 2 - i));
          plain += text.substr(i, end + 2 - i);
          i = end + 2;
          continue;
        }
      }
      plain += c;
      ++i;
    }
    flush();
    return out;
  }

  static std::string Code(const std::string& text) {
    std::size_t longest = 0, run = 0;
    for (char ch : text) {
      run = ch == '`' ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    const std::string ticks(longest + 1, '`');
    const bool pad = longest > 0 || text.front() == ' ' || text.back() == ' ';
    return ticks + (pad ? " " : "") + text + (pad ? " " : "") + ticks;
  }

  // A bare web address: written as an autolink.
  template <typename F>
  bool Url(const std::string& text, std::size_t& i, std::string& out, F& flush) {
    const bool www = text.compare(i, 4, "www.") == 0;
    bool scheme = false;
    for (const char* known : {"http://", "https://", "ftp://", "ftps://", "news://", "gopher://", "telnet://",
                              "irc://", "ircs://"})
      scheme = scheme || text.compare(i, std::char_traits<char>::length(known), known) == 0;
    if (!www && !scheme) return false;
    std::size_t end = i;
    while (end < text.size() && static_cast<unsigned char>(text[end]) > ' ' &&
           std::string_view("<>\"`{}|\\^[]").find(text[end]) == std::string_view::npos)
      ++end;
    while (end > i && std::string_view(".,;:!?)'").find(text[end - 1]) != std::string_view::npos) --end;
    const std::string url = text.substr(i, end - i);
    if (url.size() <= (www ? 4u : url.find("://") + 3)) return false;
    flush();
    out += www ? "[" + peer::EscapeText(url, false) + "](" + peer::Destination("http://" + url) + ")"
               : "<" + url + ">";
    i = end;
    return true;
  }

  template <typename F>
  bool Link(const std::string& text, std::size_t& i, std::string& out, F& flush) {
    const std::size_t close = text.find("]]", i + 2);
    if (close == std::string::npos) return false;
    const std::string written = text.substr(i, close + 2 - i);
    const std::string inner = text.substr(i + 2, close - i - 2);
    const std::size_t bar = inner.find('|');
    std::string target = Trim(inner.substr(0, bar));
    std::string label = bar == std::string::npos ? std::string() : Trim(inner.substr(bar + 1));
    flush();
    i = close + 2;
    // An image as the link's text is shown before the link.
    std::string image;
    if (label.rfind("{{", 0) == 0 && label.size() > 4 && label.compare(label.size() - 2, 2, "}}") == 0) {
      std::size_t at = 0;
      Media(label, at, image, flush);
      label.clear();
    }
    if (IsExternal(target)) {
      const std::string shown = !image.empty()  ? image
                                : label.empty() ? peer::EscapeText(target, false)
                                                : Inline(label, false);
      out += "[" + shown + "](" + peer::Destination(target) + ")";
      return true;
    }
    if (IsEmail(target)) {
      out += label.empty() ? "<" + target + ">" : "[" + Inline(label, false) + "](mailto:" + target + ")";
      return true;
    }
    const std::size_t gt = target.find('>');
    if (target.empty() || target[0] == '#' || target.rfind("\\\\", 0) == 0 ||
        (gt != std::string::npos && target.find_first_of(":/") > gt)) {
      // Interwiki links, links to a section of this page and to shared folders have no counterpart.
      FPage.NotConverted.push_back(written);
      out += peer::EscapeText(written, false);
      return true;
    }
    if (const std::size_t hash = target.find('#'); hash != std::string::npos) target.erase(hash);
    const std::string id = FIndex.Page(ResolveId(FNamespace, target));
    const std::string title = TitleOf(id);
    std::string shown = label.empty() ? target : label;
    if (shown.find_first_of("|[]") != std::string::npos) shown.clear();
    if (!image.empty()) out += image + " ";
    if (id.empty()) {
      FPage.NotConverted.push_back(written);
      out += peer::EscapeText(written, false);
    } else if (FIndex.PageIds.count(id)) {
      ++FPage.LinksMade;
      out += peer::PageLink(shown, title);
    } else {
      FPage.Unresolved.push_back(target);
      out += peer::PageLink(shown, title);
    }
    return true;
  }

  template <typename F>
  bool Media(const std::string& text, std::size_t& i, std::string& out, F& flush) {
    const std::size_t close = text.find("}}", i + 2);
    if (close == std::string::npos) return false;
    const std::string written = text.substr(i, close + 2 - i);
    const std::string inner = text.substr(i + 2, close - i - 2);
    flush();
    i = close + 2;
    const std::size_t bar = inner.find('|');
    std::string target = Trim(inner.substr(0, bar));
    const std::string caption = bar == std::string::npos ? std::string() : Trim(inner.substr(bar + 1));
    // Plugins ("{{tag>…}}") have no counterpart.
    const std::size_t gt = target.find('>');
    if (gt != std::string::npos && target.find_first_of(":/") > gt) {
      FPage.NotConverted.push_back(written);
      out += peer::EscapeText(written, false);
      return true;
    }
    if (const std::size_t query = target.find('?'); query != std::string::npos) target.erase(query);
    if (IsExternal(target)) {
      // The view loads nothing from the web by itself: an outside image becomes a link to it.
      out += "[" + (caption.empty() ? peer::EscapeText(target, false) : Inline(caption, false)) + "](" +
             peer::Destination(target) + ")";
      return true;
    }
    const std::string id = CleanId(ResolveId(FNamespace, target));
    const auto file = FIndex.MediaFiles.find(id);
    if (id.empty() || file == FIndex.MediaFiles.end()) {
      FPage.MissingFiles.push_back(target);
      out += peer::EscapeText(written, false);
      return true;
    }
    const std::string name = peer::NameFor(FPage, file->second);
    if (peer::IsImageName(name))
      out += "![" + Inline(caption, false) + "](" + peer::Destination(name) + ")";
    else
      out += "[" + (caption.empty() ? peer::EscapeText(name, false) : Inline(caption, false)) + "](" +
             peer::Destination(name) + ")";
    return true;
  }

  const TDokuIndex& FIndex;
  std::string FNamespace;
  TPeerPage FPage;
  TBlock FLast = TBlock::None;
  std::vector<std::size_t> FListWidths;
  std::vector<std::string> FFootnotes;
  bool FInCell = false;
};

}  // namespace

std::optional<fs::path> TDokuWikiImporter::DataFolder(const fs::path& source) {
  std::error_code error;
  if (fs::is_directory(source / "pages", error)) return source;
  if (fs::is_directory(source / "data" / "pages", error)) return source / "data";
  return std::nullopt;
}

TPeerReport TDokuWikiImporter::Import(const fs::path& source, TPageExists exists,
                                      const TIoProgress& progress) {
  const TDokuIndex index(DataFolder(source).value_or(source));
  return TPeerWriter(FSession, exists)
      .Write(
          index.Sources,
          [&](const TPeerSource& page, const std::string& text) {
            return TDokuConverter(index, page).Convert(text);
          },
          progress);
}

}  // namespace brisko
