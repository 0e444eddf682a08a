#include "io/peers/CherryTreeImporter.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>

#include "io/peers/CherryXml.h"
#include "storage/Connection.h"
#include "storage/DatabaseError.h"
#include "storage/Statement.h"

namespace brisko {

namespace fs = std::filesystem;

namespace {

struct TNode {
  std::int64_t Id = 0;
  std::string Name, Text, Syntax;
};

// A code box, a table or an image anchored in a node's text.
struct TAnchored {
  enum TKind { CodeBox, Grid, Image } Kind = CodeBox;
  std::int64_t Offset = 0;
  std::string Text, Syntax;  // code or the table's XML, and the code's language
  std::string Bytes, FileName, Anchor;
};

// One run of rich text with what it looks like.
struct TRun {
  std::string Text;
  bool Bold = false, Italic = false, Underline = false, Strike = false, Mono = false;
  int Heading = 0;
  std::string Script;  // "sup" or "sub"
  std::string Link;
  bool SameLook(const TRun& o) const {
    return Bold == o.Bold && Italic == o.Italic && Underline == o.Underline && Strike == o.Strike &&
           Mono == o.Mono && Heading == o.Heading && Script == o.Script && Link == o.Link;
  }
};

bool HasTable(const TConnection& db, const std::string& name) {
  TStatement statement(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = :name");
  statement.Bind("name", name);
  return statement.Step();
}

std::size_t CodePoints(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// The bytes of the first `count` code points of `text`.
std::size_t BytesOf(std::string_view text, std::size_t count) {
  std::size_t i = 0;
  for (; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && count-- == 0) break;
  return i;
}

// Plain text in the Markdown style: characters that would start markup escaped.
std::string Escape(std::string_view text, bool lineStart) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (std::string_view("\\`*_[]<>~|&").find(c) != std::string_view::npos ||
        (lineStart && i == 0 && std::string_view("#-+=").find(c) != std::string_view::npos))
      out += '\\';
    out += c;
  }
  // "1. " at the start of a line would begin a list.
  if (lineStart) {
    const std::size_t digits = out.find_first_not_of("0123456789");
    if (digits > 0 && digits != std::string::npos && (out[digits] == '.' || out[digits] == ')'))
      out.insert(digits, "\\");
  }
  return out;
}

std::string CodeSpan(const std::string& text) {
  std::size_t longest = 0, run = 0;
  for (char c : text) {
    run = c == '`' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  const std::string ticks(longest + 1, '`');
  const bool pad = text.front() == '`' || text.back() == '`';
  return ticks + (pad ? " " : "") + text + (pad ? " " : "") + ticks;
}

// A language name as a code block's info string: letters, digits and "+#._-" only.
std::string InfoString(const std::string& syntax) {
  if (syntax == "plain-text" || syntax == "custom-colors") return {};
  for (char c : syntax)
    if (!std::isalnum(static_cast<unsigned char>(c)) &&
        std::string_view("+#._-").find(c) == std::string_view::npos)
      return {};
  return syntax;
}

std::string CodeBlock(const std::string& code, const std::string& syntax) {
  const std::string fence = peer::FenceFor(code);
  return fence + InfoString(syntax) + "\n" + code + (code.empty() || code.back() == '\n' ? "" : "\n") +
         fence + "\n";
}

// The text of a plain or code node, which is kept as it is or in rich-text elements.
std::string PlainText(const std::string& stored) {
  if (stored.empty() || stored.find_first_not_of(" \t\r\n") == std::string::npos ||
      stored[stored.find_first_not_of(" \t\r\n")] != '<')
    return stored;
  return ParseXml(stored).AllText();
}

class TCherryConverter {
 public:
  TCherryConverter(const std::map<std::int64_t, std::string>& titles, TPeerPage& page)
      : FTitles(titles), FPage(page) {}

  std::string Convert(const std::string& xml, std::vector<TAnchored> anchored) {
    std::vector<TRun> runs;
    if (!xml.empty()) {
      for (const TXmlNode& child : ParseXml(xml).Children) {
        if (child.Name != "rich_text") continue;
        TRun run = RunOf(child);
        if (!runs.empty() && runs.back().SameLook(run))
          runs.back().Text += run.Text;
        else
          runs.push_back(std::move(run));
      }
    }
    std::stable_sort(anchored.begin(), anchored.end(),
                     [](const TAnchored& a, const TAnchored& b) { return a.Offset < b.Offset; });
    // Offsets count every object before as one character of the text.
    std::size_t chars = 0, next = 0;
    for (const TRun& run : runs) {
      std::string_view text = run.Text;
      while (!text.empty()) {
        if (next < anchored.size()) {
          const std::int64_t at = anchored[next].Offset - static_cast<std::int64_t>(next);
          if (at <= static_cast<std::int64_t>(chars)) {
            Object(anchored[next++]);
            continue;
          }
          const std::size_t take = BytesOf(text, static_cast<std::size_t>(at) - chars);
          if (take < text.size()) {
            Emit(run, text.substr(0, take));
            chars += CodePoints(text.substr(0, take));
            text.remove_prefix(take);
            continue;
          }
        }
        Emit(run, text);
        chars += CodePoints(text);
        text = {};
      }
    }
    while (next < anchored.size()) Object(anchored[next++]);
    return std::move(FOut);
  }

 private:
  static TRun RunOf(const TXmlNode& element) {
    TRun run;
    run.Text = element.AllText();
    auto is = [&](const char* name, std::string_view value) {
      const std::string* v = element.Attribute(name);
      return v && *v == value;
    };
    run.Bold = is("weight", "heavy");
    run.Italic = is("style", "italic");
    const std::string* underline = element.Attribute("underline");
    run.Underline = underline && !underline->empty() && *underline != "none";
    run.Strike = is("strikethrough", "true");
    run.Mono = is("family", "monospace");
    if (const std::string* scale = element.Attribute("scale")) {
      if (scale->size() == 2 && (*scale)[0] == 'h' && (*scale)[1] >= '1' && (*scale)[1] <= '6')
        run.Heading = (*scale)[1] - '0';
      else if (*scale == "sup" || *scale == "sub")
        run.Script = *scale;
    }
    if (const std::string* link = element.Attribute("link")) run.Link = *link;
    return run;
  }

  bool AtLineStart() const { return FOut.empty() || FOut.back() == '\n'; }

  void Emit(const TRun& run, std::string_view text) {
    std::size_t start = 0;
    while (true) {
      const std::size_t end = text.find('\n', start);
      Line(run, std::string(text.substr(start, end == std::string_view::npos ? end : end - start)));
      if (end == std::string_view::npos) return;
      FOut += '\n';
      start = end + 1;
    }
  }

  // One line's piece of a run; spaces at its ends stay outside the markers.
  void Line(const TRun& run, const std::string& piece) {
    const std::string inner = run.Mono ? piece : peer::Trim(piece);
    if (inner.empty()) {
      FOut += piece;
      return;
    }
    const std::size_t lead = run.Mono ? 0 : piece.find_first_not_of(" \t");
    const std::string before = piece.substr(0, lead), after = piece.substr(lead + inner.size());
    if (run.Heading > 0 && AtLineStart())
      FOut += std::string(static_cast<std::size_t>(run.Heading), '#') + " ";
    const bool lineStart = AtLineStart() && before.empty();
    FOut += before;
    std::string text = run.Mono ? CodeSpan(inner) : Escape(inner, lineStart);
    if (!run.Script.empty()) text = "<" + run.Script + ">" + text + "</" + run.Script + ">";
    if (run.Strike) text = "~~" + text + "~~";
    if (run.Italic) text = "*" + text + "*";
    if (run.Bold) text = "**" + text + "**";
    if (run.Underline) text = "<u>" + text + "</u>";
    FOut += Linked(run, inner, text) + after;
  }

  // Links: "webs URL", "node ID [anchor]", "file PATH" and "fold PATH" (base64).
  std::string Linked(const TRun& run, const std::string& plain, const std::string& marked) {
    if (run.Link.empty()) return marked;
    const std::size_t space = run.Link.find(' ');
    const std::string kind = run.Link.substr(0, space);
    const std::string value =
        space == std::string::npos ? std::string() : peer::Trim(run.Link.substr(space + 1));
    // Web links only: a document from anyone must not make the view run or open anything else.
    const std::string scheme = peer::Lower(value.substr(0, value.find(':')));
    if (kind == "webs" && value.find_first_of("\r\n") == std::string::npos &&
        (scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "ftp") &&
        value.find(':') != std::string::npos)
      return "[" + marked + "](" + peer::Destination(value) + ")";
    if (kind == "node") {
      const std::string id = value.substr(0, value.find(' '));
      const auto title =
          id.empty() || id.find_first_not_of("0123456789") != std::string::npos || id.size() > 18
              ? FTitles.end()
              : FTitles.find(std::stoll(id));
      if (title == FTitles.end()) {
        FPage.Unresolved.push_back(run.Link);
        return marked;
      }
      ++FPage.LinksMade;
      const bool plainShown = plain.find_first_of("[]|\\") == std::string::npos;
      return peer::PageLink(plainShown ? plain : title->second, title->second);
    }
    FPage.NotConverted.push_back(run.Link);
    return marked;
  }

  void Block(const std::string& block) {
    if (!AtLineStart()) FOut += '\n';
    FOut += block;
  }

  std::string FreeName(const std::string& wanted) {
    std::string name = wanted;
    const fs::path path(wanted);
    for (int n = 2; !FNames.insert(name).second; ++n)
      name = path.stem().string() + " (" + std::to_string(n) + ")" + path.extension().string();
    return name;
  }

  void Object(const TAnchored& object) {
    switch (object.Kind) {
      case TAnchored::CodeBox:
        Block(CodeBlock(object.Text, object.Syntax));
        return;
      case TAnchored::Grid:
        Block(Table(object.Text));
        return;
      case TAnchored::Image:
        if (!object.Anchor.empty() || object.Bytes.empty()) return;
        if (!object.FileName.empty()) {
          const std::string name = FreeName(fs::path(object.FileName).filename().string());
          FPage.Attachments.push_back({fs::path(), name, [bytes = object.Bytes] { return bytes; }});
          FOut += "[" + Escape(name, false) + "](" + peer::Destination(name) + ")";
        } else {
          const std::string name = FreeName("image" + std::to_string(++FImages) + ".png");
          FPage.Attachments.push_back({fs::path(), name, [bytes = object.Bytes] { return bytes; }});
          FOut += "![](" + name + ")";
        }
        return;
    }
  }

  // The table's rows as cells; its first row (the header) is stored last.
  static std::string Table(const std::string& xml) {
    std::vector<std::vector<std::string>> rows;
    std::size_t columns = 1;
    for (const TXmlNode& row : ParseXml(xml).Children) {
      if (row.Name != "row") continue;
      std::vector<std::string> cells;
      for (const TXmlNode& cell : row.Children) {
        if (cell.Name != "cell") continue;
        std::string text = cell.AllText();
        std::replace(text.begin(), text.end(), '\n', ' ');
        cells.push_back(Escape(peer::Trim(text), false));
      }
      columns = std::max(columns, cells.size());
      rows.push_back(std::move(cells));
    }
    if (rows.empty()) return {};
    std::rotate(rows.rbegin(), rows.rbegin() + 1, rows.rend());
    auto line = [&](const std::vector<std::string>& cells) {
      std::string out = "|";
      for (std::size_t i = 0; i < columns; ++i)
        out += " " + (i < cells.size() ? cells[i] : std::string()) + " |";
      return out + "\n";
    };
    std::string out = line(rows.front());
    out += line(std::vector<std::string>(columns, "---"));
    for (std::size_t i = 1; i < rows.size(); ++i) out += line(rows[i]);
    return out;
  }

  const std::map<std::int64_t, std::string>& FTitles;
  TPeerPage& FPage;
  std::string FOut;
  std::set<std::string> FNames;
  int FImages = 0;
};

// What the document holds apart from the bytes of its images.
struct TCherryIndex {
  std::vector<TNode> Nodes;  // in the tree's order
  std::map<std::int64_t, std::string> Titles;
  std::vector<TPeerSource> Sources;

  TCherryIndex(const TConnection& db, const fs::path& file) {
    std::map<std::int64_t, TNode> byId;
    {
      TStatement nodes(db, "SELECT node_id, name, txt, syntax FROM node ORDER BY node_id");
      while (nodes.Step())
        byId[nodes.ColumnInt(0)] = {nodes.ColumnInt(0), nodes.ColumnText(1), nodes.ColumnText(2),
                                    nodes.ColumnText(3)};
    }
    std::map<std::int64_t, std::vector<std::int64_t>> children;
    {
      TStatement places(db, "SELECT node_id, father_id FROM children ORDER BY father_id, sequence, node_id");
      while (places.Step()) children[places.ColumnInt(1)].push_back(places.ColumnInt(0));
    }
    std::set<std::int64_t> placed;
    std::set<std::string> taken;
    // Depth first in sibling order, without recursion: a deep or looping tree is only data.
    std::vector<std::pair<std::int64_t, std::string>> stack;
    auto push = [&](std::int64_t father, const std::string& prefix) {
      const auto it = children.find(father);
      if (it == children.end()) return;
      for (auto child = it->second.rbegin(); child != it->second.rend(); ++child)
        stack.emplace_back(*child, prefix);
    };
    auto visit = [&](std::int64_t id, const std::string& prefix) {
      const auto node = byId.find(id);
      if (node == byId.end() || !placed.insert(id).second) return;
      std::string name = peer::Trim(node->second.Name);
      std::replace(name.begin(), name.end(), '/', '_');
      for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
      if (name.empty()) name = std::to_string(id);
      std::string title = prefix + name;
      for (int n = 2; !taken.insert(title).second; ++n)
        title = prefix + name + " (" + std::to_string(n) + ")";
      Titles[id] = title;
      Sources.push_back({file, title, std::move(node->second.Text)});
      Nodes.push_back(node->second);
      push(id, title + "/");
    };
    push(0, "");
    auto drain = [&] {
      while (!stack.empty()) {
        const auto [id, prefix] = stack.back();
        stack.pop_back();
        visit(id, prefix);
      }
    };
    drain();
    // Nodes the tree does not reach are kept at the top.
    for (const auto& [id, node] : byId) {
      visit(id, "");
      drain();
    }
  }
};

std::vector<TAnchored> AnchoredOf(const TConnection& db, std::int64_t id, bool codeboxes, bool grids,
                                  bool images) {
  std::vector<TAnchored> anchored;
  if (codeboxes) {
    TStatement s(db, "SELECT offset, txt, syntax FROM codebox WHERE node_id = :id");
    s.Bind("id", id);
    while (s.Step())
      anchored.push_back({TAnchored::CodeBox, s.ColumnInt(0), s.ColumnText(1), s.ColumnText(2), {}, {}, {}});
  }
  if (grids) {
    TStatement s(db, "SELECT offset, txt FROM grid WHERE node_id = :id");
    s.Bind("id", id);
    while (s.Step()) anchored.push_back({TAnchored::Grid, s.ColumnInt(0), s.ColumnText(1), {}, {}, {}, {}});
  }
  if (images) {
    TStatement s(db, "SELECT offset, png, filename, anchor FROM image WHERE node_id = :id");
    s.Bind("id", id);
    while (s.Step())
      anchored.push_back(
          {TAnchored::Image, s.ColumnInt(0), {}, {}, s.ColumnText(1), s.ColumnText(2), s.ColumnText(3)});
  }
  return anchored;
}

}  // namespace

bool TCherryTreeImporter::IsCherryTree(const fs::path& file) {
  std::error_code error;
  if (!fs::is_regular_file(file, error)) return false;
  char header[16] = {};
  std::ifstream in(file, std::ios::binary);
  if (!in.read(header, sizeof header) ||
      std::string_view(header, 16) != std::string_view("SQLite format 3\0", 16))
    return false;
  try {
    TConnection db;
    db.OpenReadOnly(file, nullptr);
    return HasTable(db, "node") && HasTable(db, "children");
  } catch (const EDatabaseError&) {
    return false;
  }
}

TPeerReport TCherryTreeImporter::Import(const fs::path& file, TPageExists exists,
                                        const TIoProgress& progress) {
  TConnection db;
  try {
    db.OpenReadOnly(file, nullptr);
    const bool codeboxes = HasTable(db, "codebox"), grids = HasTable(db, "grid"),
               images = HasTable(db, "image");
    const TCherryIndex index(db, file);
    return TPeerWriter(FSession, exists)
        .Write(
            index.Sources,
            [&](const TPeerSource& source, const std::string& text) {
              const TNode& node = index.Nodes[static_cast<std::size_t>(&source - index.Sources.data())];
              TPeerPage page;
              try {
                if (node.Syntax != "custom-colors")
                  page.Text = CodeBlock(PlainText(text), node.Syntax);
                else
                  page.Text = TCherryConverter(index.Titles, page)
                                  .Convert(text, AnchoredOf(db, node.Id, codeboxes, grids, images));
              } catch (const EXmlError& e) {
                throw std::runtime_error(source.Title + ": " + e.what());
              }
              return page;
            },
            progress);
  } catch (const std::exception& e) {
    // The document could not be read before any page was written.
    TPeerReport report;
    report.Error = e.what();
    report.FailedFile = file.string();
    return report;
  }
}

}  // namespace brisko
