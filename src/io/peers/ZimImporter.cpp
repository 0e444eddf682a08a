#include "io/peers/ZimImporter.h"

#include <set>

namespace brisko {

namespace fs = std::filesystem;

namespace {

// Zim's page names: "_" stands for a space and case does not tell pages apart.
std::string Key(std::string name) {
  for (char& c : name)
    if (c == '_') c = ' ';
  return peer::Lower(name);
}

std::vector<std::string> SplitName(const std::string& name) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at <= name.size()) {
    const std::size_t colon = std::min(name.find(':', at), name.size());
    const std::string part = peer::Trim(name.substr(at, colon - at));
    if (!part.empty()) parts.push_back(part);
    at = colon + 1;
  }
  return parts;
}

std::string Join(const std::vector<std::string>& parts, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count && i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
  return out;
}

struct TZimIndex {
  TPeerFolder Folder;
  std::vector<TPeerSource> Pages;
  // Key of every page title and of every namespace ("foo/bar"), to the title as stored.
  std::map<std::string, std::string> Titles;
  std::set<std::string> Namespaces;

  explicit TZimIndex(const fs::path& root) : Folder(root) {
    for (const fs::path& file : Folder.Files()) {
      if (file.extension() != ".txt") continue;
      const fs::path relative = file.lexically_relative(Folder.Root());
      std::string title = (relative.parent_path() / relative.stem()).generic_string();
      if (title.front() == '/') title.erase(0, 1);
      for (char& c : title)
        if (c == '_') c = ' ';
      Pages.push_back({file, title});
      Titles.emplace(Key(title), title);
      for (std::size_t slash = title.find('/'); slash != std::string::npos;
           slash = title.find('/', slash + 1))
        Namespaces.insert(Key(title.substr(0, slash)));
    }
    peer::SortByTitle(Pages);
  }

  bool Exists(const std::string& title) const {
    return Titles.count(Key(title)) > 0 || Namespaces.count(Key(title)) > 0;
  }
  std::optional<std::string> Page(const std::string& title) const {
    if (auto it = Titles.find(Key(title)); it != Titles.end()) return it->second;
    return std::nullopt;
  }
};

class TZimConverter {
 public:
  TZimConverter(const TZimIndex& index, const TPeerSource& source)
      : FIndex(index), FFiles(source.Path.parent_path() / source.Path.stem()) {
    std::string name = source.Title;
    for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1))
      name[slash] = ':';
    FParts = SplitName(name);
  }

  TPeerPage Convert(const std::string& text) {
    std::size_t at = Header(text);
    bool verbatim = false;
    while (at < text.size()) {
      std::size_t end = text.find('\n', at);
      end = end == std::string::npos ? text.size() : end + 1;
      std::string line = text.substr(at, end - at), ending;
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        ending.insert(ending.begin(), line.back());
        line.pop_back();
      }
      if (peer::Trim(line) == "'''") {
        verbatim = !verbatim;
        FPage.Text += "```" + ending;
      } else if (verbatim) {
        FPage.Text += line + ending;
      } else {
        FPage.Text += Block(line) + ending;
      }
      at = end;
    }
    if (verbatim) FPage.Text += "```\n";
    return std::move(FPage);
  }

 private:
  // The header lines ("Content-Type: text/x-zim-wiki" and the rest up to the first empty line).
  static std::size_t Header(const std::string& text) {
    if (text.rfind("Content-Type:", 0) != 0) return 0;
    std::size_t at = 0;
    while (at < text.size()) {
      std::size_t end = text.find('\n', at);
      end = end == std::string::npos ? text.size() : end + 1;
      const std::string line = peer::Trim(text.substr(at, end - at));
      if (line.empty() || line == "\r" || line == "\n" || line == "\r\n") return end;
      if (line.find(':') == std::string::npos) return at;
      at = end;
    }
    return at;
  }

  std::string Block(const std::string& line) {
    const std::string trimmed = peer::Trim(line);
    // Headings: six "=" are the first level, two the fifth.
    std::size_t level = 0;
    while (level < trimmed.size() && trimmed[level] == '=') ++level;
    if (level >= 2 && level <= 6 && trimmed.size() > 2 * level && trimmed[level] == ' ' &&
        trimmed.compare(trimmed.size() - level, level, std::string(level, '=')) == 0)
      return std::string(7 - level, '#') + " " +
             Inline(peer::Trim(trimmed.substr(level, trimmed.size() - 2 * level)));
    std::size_t indent = 0;
    std::string lead;
    while (indent < line.size() && (line[indent] == '\t' || line[indent] == ' ')) {
      lead += line[indent] == '\t' ? "    " : " ";
      ++indent;
    }
    std::string rest = line.substr(indent);
    std::string bullet;
    if (rest.rfind("* ", 0) == 0) {
      bullet = "- ";
      rest.erase(0, 2);
    }
    if (rest.size() >= 4 && rest[0] == '[' && rest[2] == ']' && rest[3] == ' ') {
      const char box = rest[1];
      std::string item = Inline(rest.substr(4));
      // Crossed out is not done; moved on is open with an arrow.
      if (box == ' ') return lead + "- [ ] " + item;
      if (box == '*') return lead + "- [x] " + item;
      if (box == 'x') return lead + "- [ ] ~~" + item + "~~";
      if (box == '>') return lead + "- [ ] → " + item;
    }
    return lead + bullet + Inline(rest);
  }

  std::string Inline(const std::string& text) {
    std::string out;
    std::size_t i = 0;
    auto pair = [&](const char* mark, const std::string& open, const std::string& close, bool raw) {
      if (text.compare(i, 2, mark) != 0) return false;
      const std::size_t end = text.find(mark, i + 2);
      if (end == std::string::npos || end == i + 2) return false;
      const std::string inner = text.substr(i + 2, end - i - 2);
      out += open + (raw ? inner : Inline(inner)) + close;
      i = end + 2;
      return true;
    };
    while (i < text.size()) {
      if (text.compare(i, 2, "''") == 0) {
        const std::size_t end = text.find("''", i + 2);
        if (end != std::string::npos) {
          const std::string code = text.substr(i + 2, end - i - 2);
          const std::string ticks = code.find('`') == std::string::npos ? "`" : "`` ";
          out += ticks + code + (ticks.size() > 1 ? " ``" : "`");
          i = end + 2;
          continue;
        }
      }
      if (text.compare(i, 2, "[[") == 0 && Link(text, out, i)) continue;
      if (text.compare(i, 2, "{{") == 0 && Image(text, out, i)) continue;
      if (pair("**", "**", "**", false) || pair("~~", "~~", "~~", false) || pair("__", "<u>", "</u>", false))
        continue;
      // "//" after ":" belongs to a web address.
      if ((i == 0 || text[i - 1] != ':') && pair("//", "*", "*", false)) continue;
      if ((text.compare(i, 2, "^{") == 0 || text.compare(i, 2, "_{") == 0) &&
          text.find('}', i) != std::string::npos) {
        const std::size_t end = text.find('}', i);
        const std::string written = text.substr(i, end + 1 - i);
        FPage.NotConverted.push_back(written);
        out += written;
        i = end + 1;
        continue;
      }
      out += text[i++];
    }
    return out;
  }

  // The title a link names, resolved as Zim does: ":abs" from the top, "+child" below this page,
  // and a bare name in this page's namespace, then in each one above it.
  std::string Resolve(const std::string& target) const {
    if (!target.empty() && target[0] == ':') return Join(SplitName(target), 99);
    if (!target.empty() && target[0] == '+') {
      std::vector<std::string> parts = FParts;
      for (const std::string& part : SplitName(target.substr(1))) parts.push_back(part);
      return Join(parts, parts.size());
    }
    const std::vector<std::string> link = SplitName(target);
    if (link.empty()) return {};
    const std::string rest = Join(link, link.size());
    for (std::size_t depth = FParts.size(); depth-- > 0;) {
      const std::string ns = Join(FParts, depth);
      const std::string first = ns.empty() ? link[0] : ns + "/" + link[0];
      if (FIndex.Exists(first)) return ns.empty() ? rest : ns + "/" + rest;
    }
    const std::string ns = Join(FParts, FParts.size() - 1);
    return ns.empty() ? rest : ns + "/" + rest;
  }

  std::optional<fs::path> LocalFile(const std::string& target) const {
    if (target.rfind("./", 0) == 0 || target.rfind("../", 0) == 0) return FIndex.Folder.File(FFiles / target);
    return std::nullopt;
  }

  bool Link(const std::string& text, std::string& out, std::size_t& i) {
    const std::size_t close = text.find("]]", i + 2);
    if (close == std::string::npos) return false;
    const std::string written = text.substr(i, close + 2 - i);
    const std::string inner = text.substr(i + 2, close - i - 2);
    i = close + 2;
    const std::size_t bar = inner.find('|');
    std::string target = peer::Trim(inner.substr(0, bar));
    const std::string label = bar == std::string::npos ? std::string() : peer::Trim(inner.substr(bar + 1));
    // A web address has "//" after its scheme ("Foo:Bar" is a page); mail has its own scheme.
    const std::size_t colon = target.find(':');
    if (peer::HasScheme(target) &&
        (target.compare(colon, 3, "://") == 0 || target.rfind("mailto:", 0) == 0)) {
      out +=
          label.empty() ? "<" + target + ">" : "[" + Inline(label) + "](" + peer::Destination(target) + ")";
      return true;
    }
    if (target.rfind("./", 0) == 0 || target.rfind("../", 0) == 0 || target[0] == '/' || target[0] == '~') {
      if (const auto file = LocalFile(target)) {
        const std::string name = peer::NameFor(FPage, *file);
        out += "[" + (label.empty() ? name : label) + "](" + peer::Destination(name) + ")";
      } else {
        FPage.MissingFiles.push_back(target);
        out += written;
      }
      return true;
    }
    if (const std::size_t hash = target.find('#'); hash != std::string::npos) target.erase(hash);
    const std::string title = Resolve(target);
    if (title.empty()) {
      FPage.NotConverted.push_back(written);
      out += written;
      return true;
    }
    const std::size_t name = target.find_first_not_of(":+");
    const std::string shown = !label.empty()              ? label
                              : name == std::string::npos ? target
                                                          : target.substr(name);
    if (const auto page = FIndex.Page(title)) {
      ++FPage.LinksMade;
      out += peer::PageLink(shown, *page);
    } else {
      FPage.Unresolved.push_back(target);
      out += peer::PageLink(shown, title);
    }
    return true;
  }

  bool Image(const std::string& text, std::string& out, std::size_t& i) {
    if (text.compare(i, 3, "{{{") == 0) return false;
    const std::size_t close = text.find("}}", i + 2);
    if (close == std::string::npos) return false;
    const std::string written = text.substr(i, close + 2 - i);
    std::string target = peer::Trim(text.substr(i + 2, close - i - 2));
    i = close + 2;
    // "?width=300" and the like have no Markdown form.
    if (const std::size_t query = target.find('?'); query != std::string::npos) target.erase(query);
    const auto file = LocalFile(target);
    if (!file) {
      FPage.MissingFiles.push_back(target);
      out += written;
      return true;
    }
    const std::string name = peer::NameFor(FPage, *file);
    out += (peer::IsImageName(name) ? "![](" : "[" + name + "](") + peer::Destination(name) + ")";
    return true;
  }

  const TZimIndex& FIndex;
  const fs::path FFiles;
  std::vector<std::string> FParts;
  TPeerPage FPage;
};

}  // namespace

bool TZimImporter::IsNotebook(const fs::path& folder) {
  std::error_code error;
  return fs::is_regular_file(folder / "notebook.zim", error);
}

TPeerReport TZimImporter::Import(const fs::path& folder, TPageExists exists, const TIoProgress& progress) {
  const TZimIndex index(folder);
  return TPeerWriter(FSession, exists)
      .Write(
          index.Pages,
          [&](const TPeerSource& source, const std::string& text) {
            return TZimConverter(index, source).Convert(text);
          },
          progress);
}

}  // namespace brisko
