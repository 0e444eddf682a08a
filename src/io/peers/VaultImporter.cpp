#include "io/peers/VaultImporter.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace brisko {

namespace fs = std::filesystem;

namespace {

bool IsNote(const fs::path& path) { return peer::Lower(path.extension().string()) == ".md"; }

// What the whole vault holds, for looking names up.
struct TVaultIndex {
  TPeerFolder Folder;
  std::vector<TPeerSource> Notes;
  // Lower-case path below the vault without ".md", and lower-case file name without it.
  std::map<std::string, std::string> NoteByPath, NoteByName;
  // Lower-case path below the vault, and lower-case file name (the first in path order wins).
  std::map<std::string, fs::path> FileByPath, FileByName;

  // Files of each note's own folder ("NAME files" beside "NAME.md"), by the note's title.
  std::map<std::string, std::vector<fs::path>> FilesOf;
  std::set<fs::path> Owned;

  explicit TVaultIndex(const fs::path& root) : Folder(root) {
    const std::vector<fs::path> files = Folder.Files();
    std::set<fs::path> notes;
    for (const fs::path& file : files)
      if (IsNote(file)) notes.insert(file.lexically_relative(Folder.Root()));
    for (const fs::path& file : files) {
      const fs::path relative = file.lexically_relative(Folder.Root());
      const std::optional<fs::path> owner = OwnerOf(relative, notes);
      if (owner) {
        FilesOf[Title(*owner)].push_back(file);
        Owned.insert(file);
      } else if (IsNote(file)) {
        const std::string title = Title(relative);
        Notes.push_back({file, title});
        NoteByPath.emplace(peer::Lower(title), title);
        NoteByName.emplace(peer::Lower(relative.stem().string()), title);
      }
      FileByPath.emplace(peer::Lower(relative.generic_string()), file);
      FileByName.emplace(peer::Lower(relative.filename().string()), file);
    }
    peer::SortByTitle(Notes);
  }

  static std::string Title(const fs::path& relative) {
    return relative.parent_path().empty() ? relative.stem().string()
                                          : (relative.parent_path() / relative.stem()).generic_string();
  }

  // The note whose own folder holds `relative` (the outermost such folder counts), if any.
  static std::optional<fs::path> OwnerOf(const fs::path& relative, const std::set<fs::path>& notes) {
    const std::string suffix = peer::kFilesSuffix;
    fs::path folder;
    for (const fs::path& part : relative.parent_path()) {
      const std::string name = part.string();
      if (name.size() > suffix.size() &&
          name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
        const fs::path note = folder / (name.substr(0, name.size() - suffix.size()) + ".md");
        if (notes.count(note) > 0) return note;
      }
      folder /= part;
    }
    return std::nullopt;
  }

  std::optional<std::string> Note(std::string target) const {
    if (IsNote(target)) target.erase(target.size() - 3);
    while (!target.empty() && target.front() == '/') target.erase(0, 1);
    const std::string key = peer::Lower(target);
    if (auto it = NoteByPath.find(key); it != NoteByPath.end()) return it->second;
    if (target.find('/') == std::string::npos)
      if (auto it = NoteByName.find(key); it != NoteByName.end()) return it->second;
    return std::nullopt;
  }

  // A file named by a path relative to `from` (a folder), by a path below the vault or by its name.
  std::optional<fs::path> File(const std::string& target, const fs::path& from) const {
    if (target.empty()) return std::nullopt;
    if (auto file = Folder.File(from / target)) return file;
    const std::string key = peer::Lower(fs::path(target).lexically_normal().generic_string());
    if (auto it = FileByPath.find(key); it != FileByPath.end()) return it->second;
    if (auto it = FileByName.find(peer::Lower(fs::path(target).filename().string())); it != FileByName.end())
      return it->second;
    return std::nullopt;
  }
};

// Converts one note, scanning each line outside code for links and embeds.
class TVaultConverter {
 public:
  TVaultConverter(const TVaultIndex& index, const TPeerSource& source)
      : FIndex(index), FFolder(source.Path.parent_path()), FTitle(source.Title) {}

  TPeerPage Convert(const std::string& text) {
    // The note's own files keep their names; references to them then find the same attachment.
    if (const auto own = FIndex.FilesOf.find(FTitle); own != FIndex.FilesOf.end())
      for (const fs::path& file : own->second) peer::NameFor(FPage, file);
    std::size_t at = FrontMatter(text);
    peer::TCodeFence fence;
    while (at < text.size()) {
      std::size_t end = text.find('\n', at);
      end = end == std::string::npos ? text.size() : end + 1;
      const std::string line = text.substr(at, end - at);
      if (fence.Holds(line)) {
        FPage.Text += line;
      } else if (!Definition(line)) {
        FPage.Text += Line(line);
      }
      at = end;
    }
    return std::move(FPage);
  }

 private:
  // Front matter between "---" lines at the very start, kept as a fenced yaml block.
  std::size_t FrontMatter(const std::string& text) {
    auto lineAt = [&](std::size_t at, std::size_t& next) {
      std::size_t end = text.find('\n', at);
      next = end == std::string::npos ? text.size() : end + 1;
      std::string line = text.substr(at, (end == std::string::npos ? text.size() : end) - at);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    };
    std::size_t next = 0;
    if (lineAt(0, next) != "---") return 0;
    const std::size_t start = next;
    for (std::size_t at = start; at < text.size();) {
      const std::size_t lineStart = at;
      const std::string line = lineAt(at, next);
      if (line == "---" || line == "...") {
        const std::string yaml = text.substr(start, lineStart - start);
        // Empty front matter holds nothing to keep.
        if (yaml.empty()) return next;
        const std::string fence = peer::FenceFor(yaml);
        FPage.Text += fence + "yaml\n" + yaml + fence + "\n";
        return next;
      }
      at = next;
    }
    return 0;
  }

  // "[label]: destination" naming a file of the vault: the file is attached and the line kept, its
  // destination naming the attachment. False for any other line.
  bool Definition(const std::string& line) {
    const std::size_t open = line.find_first_not_of(' ');
    if (open == std::string::npos || open > 3 || line[open] != '[') return false;
    const std::size_t close = line.find("]:", open);
    if (close == std::string::npos || line.find_first_of("[]", open + 1) < close) return false;
    const std::size_t destStart = line.find_first_not_of(" \t", close + 2);
    if (destStart == std::string::npos) return false;
    std::size_t destEnd;
    std::string destination;
    if (line[destStart] == '<') {
      destEnd = line.find('>', destStart);
      if (destEnd == std::string::npos) return false;
      destination = line.substr(destStart + 1, destEnd - destStart - 1);
      ++destEnd;
    } else {
      destEnd = std::min(line.find_first_of(" \t\r\n", destStart), line.size());
      destination = line.substr(destStart, destEnd - destStart);
    }
    if (destination.empty() || peer::HasScheme(destination) || destination.find('#') != std::string::npos)
      return false;
    const std::string target = peer::PercentDecode(destination);
    if (IsNote(target)) return false;
    const auto file = FIndex.File(target, FFolder);
    if (!file) return false;
    const std::string name = peer::NameFor(FPage, *file);
    FPage.Text +=
        target == name ? line : line.substr(0, destStart) + peer::Destination(name) + line.substr(destEnd);
    return true;
  }

  std::string Line(const std::string& line) {
    std::string out;
    std::size_t i = 0;
    while (i < line.size()) {
      if (line[i] == '`') {
        // A code span is copied as it is.
        std::size_t run = line.find_first_not_of('`', i);
        if (run == std::string::npos) run = line.size();
        const std::string ticks = line.substr(i, run - i);
        const std::size_t close = line.find(ticks, run);
        const std::size_t stop = close == std::string::npos ? run : close + ticks.size();
        out += line.substr(i, stop - i);
        i = stop;
      } else if (line.compare(i, 3, "![[") == 0 && WikiLink(line, i + 3, true, out, i)) {
      } else if (line.compare(i, 2, "[[") == 0 && WikiLink(line, i + 2, false, out, i)) {
      } else if (line.compare(i, 2, "![") == 0 && MarkdownLink(line, i + 2, true, out, i)) {
      } else if (line[i] == '[' && MarkdownLink(line, i + 1, false, out, i)) {
      } else {
        out += line[i++];
      }
    }
    return out;
  }

  // "[[target#heading|alias]]" from `start` (after the brackets); false when it does not close.
  bool WikiLink(const std::string& line, std::size_t start, bool embed, std::string& out, std::size_t& i) {
    const std::size_t close = line.find("]]", start);
    if (close == std::string::npos) return false;
    const std::string written = line.substr(i, close + 2 - i);
    const std::string inner = line.substr(start, close - start);
    const std::size_t bar = inner.find('|');
    const std::string alias = bar == std::string::npos ? std::string() : peer::Trim(inner.substr(bar + 1));
    std::string target = peer::Trim(inner.substr(0, bar));
    std::string heading;
    if (const std::size_t hash = target.find('#'); hash != std::string::npos) {
      heading = target.substr(hash + 1);
      target = peer::Trim(target.substr(0, hash));
    }
    i = close + 2;
    const bool noteTarget = target.empty() || IsNote(target) || fs::path(target).extension().empty();
    if (embed) {
      if (noteTarget) {
        // A note shown inside another has no counterpart.
        FPage.NotConverted.push_back(written);
        out += written;
        return true;
      }
      Embed(target, alias, written, out);
      return true;
    }
    if (!noteTarget) {
      if (const auto file = FIndex.File(target, FFolder)) {
        const std::string name = peer::NameFor(FPage, *file);
        out += "[" + (alias.empty() ? name : alias) + "](" + peer::Destination(name) + ")";
        return true;
      }
    }
    if (target.empty()) {
      // A link to a heading of the same note.
      FPage.NotConverted.push_back(written);
      out += written;
      return true;
    }
    const std::string shown = !alias.empty() ? alias : heading.empty() ? target : target + " > " + heading;
    // A shown text written out stays, even one equal to the title, unless it only names the note
    // without its ".md".
    const bool keepAlias =
        !alias.empty() && !(IsNote(target) && alias == target.substr(0, target.size() - 3));
    auto link = [&](const std::string& title) {
      return keepAlias ? "[[" + alias + "|" + title + "]]" : peer::PageLink(shown, title);
    };
    if (const auto title = FIndex.Note(target)) {
      ++FPage.LinksMade;
      out += link(*title);
    } else {
      FPage.Unresolved.push_back(target);
      out += link(IsNote(target) ? target.substr(0, target.size() - 3) : target);
    }
    return true;
  }

  void Embed(const std::string& target, const std::string& alias, const std::string& written,
             std::string& out) {
    const auto file = FIndex.File(target, FFolder);
    if (!file) {
      FPage.MissingFiles.push_back(target);
      out += written;
      return;
    }
    const std::string name = peer::NameFor(FPage, *file);
    // A size ("300" or "300x200") has no Markdown form; a caption becomes the alternative text.
    const bool size = !alias.empty() && alias.find_first_not_of("0123456789x") == std::string::npos;
    if (peer::IsImageName(name))
      out += "![" + (size ? std::string() : alias) + "](" + peer::Destination(name) + ")";
    else
      out += "[" + (alias.empty() || size ? name : alias) + "](" + peer::Destination(name) + ")";
  }

  // "[text](destination)" from `start` (after "[" or "!["); false unless it is a local link.
  bool MarkdownLink(const std::string& line, std::size_t start, bool image, std::string& out,
                    std::size_t& i) {
    const std::size_t textEnd = line.find("](", start);
    if (textEnd == std::string::npos || line.find('[', start) < textEnd) return false;
    std::size_t destStart = textEnd + 2, destEnd;
    std::string destination;
    if (destStart < line.size() && line[destStart] == '<') {
      destEnd = line.find('>', destStart);
      if (destEnd == std::string::npos) return false;
      destination = line.substr(destStart + 1, destEnd - destStart - 1);
      ++destEnd;
    } else {
      int depth = 0;
      destEnd = destStart;
      while (destEnd < line.size() && line[destEnd] != ' ' && !(line[destEnd] == ')' && depth == 0)) {
        if (line[destEnd] == '(') ++depth;
        if (line[destEnd] == ')') --depth;
        ++destEnd;
      }
      destination = line.substr(destStart, destEnd - destStart);
    }
    const std::size_t close = line.find(')', destEnd);
    if (close == std::string::npos || destination.empty() || peer::HasScheme(destination) ||
        destination[0] == '#')
      return false;
    const std::string text = line.substr(start, textEnd - start);
    const std::string written = line.substr(i, close + 1 - i);
    std::string target = peer::PercentDecode(destination);
    std::string heading;
    if (const std::size_t hash = target.find('#'); hash != std::string::npos) {
      heading = target.substr(hash + 1);
      target.erase(hash);
    }
    i = close + 1;
    if (!image && IsNote(target)) {
      const fs::path beside = (FFolder / target).lexically_normal();
      std::optional<std::string> title;
      if (FIndex.Folder.File(beside))
        title = FIndex.Note(beside.lexically_relative(FIndex.Folder.Root()).generic_string());
      if (!title) title = FIndex.Note(target);
      if (title) {
        ++FPage.LinksMade;
        out += peer::PageLink(text, *title);
        return true;
      }
      // A ".md" file that is no note lies in a note's own folder: an attachment.
      if (const auto file = FIndex.File(target, FFolder); !file || FIndex.Owned.count(*file) == 0) {
        FPage.Unresolved.push_back(target);
        out += written;
        return true;
      }
    }
    const auto file = FIndex.File(target, FFolder);
    if (!file) {
      FPage.MissingFiles.push_back(target);
      out += written;
      return true;
    }
    const std::string name = peer::NameFor(FPage, *file);
    // A destination that already names the attachment stays as written, with any title after it.
    const bool asWritten = target == name && heading.empty() && destination.find('#') == std::string::npos;
    out += (image ? "![" : "[") + text + "](" +
           (asWritten ? line.substr(destStart, close - destStart) : peer::Destination(name)) + ")";
    return true;
  }

  const TVaultIndex& FIndex;
  const fs::path FFolder;
  const std::string FTitle;
  TPeerPage FPage;
};

}  // namespace

bool TVaultImporter::IsVault(const fs::path& folder) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) return false;
  std::vector<fs::path> folders;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if ((name.front() == '.' && entry.is_directory() && name != "." && name != "..") || IsNote(entry.path()))
      return true;
    if (name.front() != '.' && entry.is_directory(error) && !entry.is_symlink(error))
      folders.push_back(entry.path());
  }
  // Notes may all sit in folders (a vault copied without its hidden folder, or one exported by
  // title prefix): one level down is looked at too.
  for (const fs::path& below : folders)
    for (const auto& entry : fs::directory_iterator(below, error))
      if (IsNote(entry.path()) && entry.is_regular_file(error)) return true;
  return false;
}

TPeerReport TVaultImporter::Import(const fs::path& folder, TPageExists exists, const TIoProgress& progress) {
  const TVaultIndex index(folder);
  return TPeerWriter(FSession, exists)
      .Write(
          index.Notes,
          [&](const TPeerSource& source, const std::string& text) {
            return TVaultConverter(index, source).Convert(text);
          },
          progress);
}

}  // namespace brisko
