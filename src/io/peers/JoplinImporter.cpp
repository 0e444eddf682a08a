#include "io/peers/JoplinImporter.h"

#include <memory>
#include <set>

#include "io/IoMessages.h"
#include "io/peers/TarReader.h"
#include "storage/Attachments.h"
#include "util/TextFile.h"

namespace brisko {

namespace fs = std::filesystem;

namespace {

enum TItemType { kNote = 1, kFolder = 2, kResource = 4, kTag = 5, kNoteTag = 6 };

struct TJoplinItem {
  int Type = 0;
  std::string Title, Body;
  std::map<std::string, std::string> Props;
  std::string Prop(const std::string& key) const {
    const auto it = Props.find(key);
    return it == Props.end() ? std::string() : it->second;
  }
};

// Lines of these files may end in CR.
std::string Trim(const std::string& text) { return peer::Trim(text, " \t\r"); }

// Read as the format is written: the "key: value" lines after the last empty line, then the
// title, one empty line and the body. nullopt when it is no item.
std::optional<TJoplinItem> ParseItem(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at <= text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    at = end + 1;
  }
  TJoplinItem item;
  std::size_t props = lines.size();
  while (props > 0 && Trim(lines[props - 1]).empty()) --props;
  for (; props > 0; --props) {
    const std::string line = Trim(lines[props - 1]);
    if (line.empty()) break;
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) return std::nullopt;
    item.Props.emplace(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
  }
  const std::string type = item.Prop("type_");
  if (type.empty() || type.find_first_not_of("0123456789") != std::string::npos || type.size() > 3)
    return std::nullopt;
  item.Type = std::stoi(type);
  // `props` is now the empty line before the properties, or 0.
  if (props > 0) {
    item.Title = Trim(lines[0]);
    for (std::size_t i = 2; i + 1 < props; ++i) item.Body += (i > 2 ? "\n" : "") + lines[i];
  }
  return item;
}

bool IsItemName(const std::string& name) {
  return name.find('/') == std::string::npos && peer::Lower(fs::path(name).extension().string()) == ".md";
}

struct TResourceFile {
  fs::path Path;
  std::function<std::string()> Load;
};

// Every item of the export, by id, and the titles the notes get.
struct TJoplinIndex {
  std::vector<TPeerSource> Notes;
  std::map<std::string, std::string> NoteTitle;          // note id to page title
  std::map<fs::path, std::string> NoteId;                // note source to its id
  std::map<std::string, TJoplinItem> Resources;          // resource id to item
  std::map<std::string, TResourceFile> ResourceFile;     // resource id to its file
  std::map<std::string, std::vector<std::string>> Tags;  // note id to tag names
  std::set<std::string> Encrypted;
  std::unique_ptr<TTarReader> Tar;

  explicit TJoplinIndex(const fs::path& source) {
    std::map<std::string, TJoplinItem> notes, folders, tags;
    std::vector<TJoplinItem> noteTags;
    std::map<std::string, fs::path> notePath;
    std::map<std::string, std::string> noteBytes;
    auto add = [&](const fs::path& path, const std::string& bytes) {
      const TImportedText read = DecodeImportedText(bytes);
      if (read.Problem != TTextProblem::None) return;
      auto item = ParseItem(read.Text);
      if (!item) return;
      const std::string id = item->Prop("id");
      if (id.empty()) return;
      if (item->Prop("encryption_applied") == "1") {
        Encrypted.insert(id);
        return;
      }
      switch (item->Type) {
        case kNote:
          notePath[id] = path;
          if (Tar) noteBytes[id] = bytes;
          notes.emplace(id, std::move(*item));
          break;
        case kFolder:
          folders.emplace(id, std::move(*item));
          break;
        case kResource:
          Resources.emplace(id, std::move(*item));
          break;
        case kTag:
          tags.emplace(id, std::move(*item));
          break;
        case kNoteTag:
          noteTags.push_back(std::move(*item));
          break;
        default:
          break;
      }
    };
    std::error_code error;
    if (fs::is_directory(source, error)) {
      const TPeerFolder folder(source);
      for (const fs::path& file : folder.Files()) {
        const fs::path relative = file.lexically_relative(folder.Root());
        const std::string name = relative.generic_string();
        if (IsItemName(name)) {
          const TImportedText read = ReadImportedTextFile(file.string());
          if (read.Problem == TTextProblem::None) add(file, read.Text);
        } else if (relative.parent_path() == "resources") {
          ResourceFile.emplace(relative.stem().string(), TResourceFile{file, {}});
        }
      }
    } else {
      Tar = std::make_unique<TTarReader>(source);
      for (const TTarMember& member : Tar->Members()) {
        const fs::path name(member.Name);
        if (IsItemName(member.Name)) {
          add(source / name, Tar->Read(member, kMaxImportedTextBytes));
        } else if (name.parent_path() == "resources") {
          const TTarReader* tar = Tar.get();
          ResourceFile.emplace(
              name.stem().string(),
              TResourceFile{source / name, [tar, member] {
                              if (member.Size > static_cast<std::uint64_t>(TAttachments::kMaxSize))
                                throw EAttachmentRefused(TAttachmentRefusal::TooLarge, member.Name,
                                                         "The file is larger than the limit.");
                              return tar->Read(member, member.Size);
                            }});
        }
      }
    }
    for (const TJoplinItem& link : noteTags) {
      const auto tag = tags.find(link.Prop("tag_id"));
      if (tag != tags.end() && !tag->second.Title.empty())
        Tags[link.Prop("note_id")].push_back(tag->second.Title);
    }
    for (auto& [id, names] : Tags) std::sort(names.begin(), names.end());

    std::set<std::string> taken;
    for (const auto& [id, note] : notes) {
      std::string title = note.Title.empty() ? "Untitled" : note.Title;
      std::set<std::string> seen;
      for (std::string parent = note.Prop("parent_id"); !parent.empty() && seen.insert(parent).second;) {
        const auto folder = folders.find(parent);
        if (folder == folders.end()) break;
        if (!folder->second.Title.empty()) title = folder->second.Title + "/" + title;
        parent = folder->second.Prop("parent_id");
      }
      // Two notes of one title in one notebook stay two pages.
      std::string unique = title;
      for (int n = 2; !taken.insert(unique).second; ++n) unique = title + " (" + std::to_string(n) + ")";
      NoteTitle[id] = unique;
      TPeerSource page{notePath[id], unique};
      if (Tar) page.Bytes = noteBytes[id];
      NoteId[page.Path] = id;
      Notes.push_back(std::move(page));
    }
    peer::SortByTitle(Notes);
  }
};

bool IsId(const std::string& text, std::size_t at) {
  if (at + 32 > text.size()) return false;
  for (std::size_t i = at; i < at + 32; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  return at + 32 == text.size() || !std::isxdigit(static_cast<unsigned char>(text[at + 32]));
}

class TJoplinConverter {
 public:
  TJoplinConverter(const TJoplinIndex& index) : FIndex(index) {}

  TPeerPage Convert(const TPeerSource& source, const std::string& text) {
    const auto item = ParseItem(text);
    const std::string body = item ? item->Body : text;
    const auto id = FIndex.NoteId.find(source.Path);
    if (id != FIndex.NoteId.end()) {
      const auto tags = FIndex.Tags.find(id->second);
      if (tags != FIndex.Tags.end()) {
        std::string line = "Tags: ";
        for (std::size_t i = 0; i < tags->second.size(); ++i)
          line += (i ? ", " : "") + peer::EscapeText(tags->second[i], false);
        FPage.Text += line + "\n\n";
      }
    }
    peer::TCodeFence fence;
    for (std::size_t at = 0; at < body.size();) {
      std::size_t end = body.find('\n', at);
      end = end == std::string::npos ? body.size() : end + 1;
      const std::string line = body.substr(at, end - at);
      if (fence.Holds(line)) {
        FPage.Text += line;
      } else {
        FPage.Text += Line(line);
      }
      at = end;
    }
    return std::move(FPage);
  }

 private:
  // The "]" that closes each "[", found in one pass.
  static std::vector<std::size_t> Closers(const std::string& line) {
    std::vector<std::size_t> closers(line.size(), std::string::npos), open;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\\') {
        ++i;
      } else if (line[i] == '[') {
        open.push_back(i);
      } else if (line[i] == ']' && !open.empty()) {
        closers[open.back()] = i;
        open.pop_back();
      }
    }
    return closers;
  }

  std::string Line(const std::string& line) {
    std::string out;
    // Only a line that names an item has links to convert.
    if (line.find(":/") == std::string::npos) return line;
    const std::vector<std::size_t> closers = Closers(line);
    for (std::size_t i = 0; i < line.size();) {
      if (line[i] == '`') {
        std::size_t run = line.find_first_not_of('`', i);
        if (run == std::string::npos) run = line.size();
        const std::size_t close = line.find(line.substr(i, run - i), run);
        const std::size_t stop = close == std::string::npos ? run : close + (run - i);
        out += line.substr(i, stop - i);
        i = stop;
      } else if (line[i] == '[' && Link(line, i, out, closers)) {
      } else if (line.compare(i, 2, ":/") == 0 && i > 0 && (line[i - 1] == '"' || line[i - 1] == '\'') &&
                 IsId(line, i + 2)) {
        // An attribute of an HTML element: a resource becomes the attachment's name.
        const std::string id = line.substr(i + 2, 32);
        if (FIndex.NoteTitle.count(id)) {
          // HTML has no page links.
          FPage.NotConverted.push_back(line.substr(i, 34));
          out += line.substr(i, 34);
        } else if (const auto name = Resource(id)) {
          // The name lands inside an attribute's quotes.
          for (char c : *name) {
            if (c == '&')
              out += "&amp;";
            else if (c == '"')
              out += "&quot;";
            else if (c == '\'')
              out += "&#39;";
            else if (c == '<')
              out += "&lt;";
            else if (c == '>')
              out += "&gt;";
            else
              out += c;
          }
        } else {
          NotFound(id);
          out += line.substr(i, 34);
        }
        i += 34;
      } else {
        out += line[i++];
      }
    }
    return out;
  }

  // "[text](:/id)" or "![alt](:/id)" at `i` (the "["); false when it is another link.
  bool Link(const std::string& line, std::size_t& i, std::string& out,
            const std::vector<std::size_t>& closers) {
    const std::size_t close = closers[i];
    if (close == std::string::npos) return false;
    if (close + 1 >= line.size() || line[close + 1] != '(') return false;
    std::size_t at = close + 2;
    const bool angle = at < line.size() && line[at] == '<';
    if (angle) ++at;
    if (line.compare(at, 2, ":/") != 0 || !IsId(line, at + 2)) return false;
    const std::string id = line.substr(at + 2, 32);
    const std::size_t end = line.find(')', at + 34);
    if (end == std::string::npos) return false;
    const bool image = i > 0 && line[i - 1] == '!';
    std::string text = line.substr(i + 1, close - i - 1);
    const std::string written = line.substr(i, end + 1 - i);
    i = end + 1;
    if (const auto title = FIndex.NoteTitle.find(id); title != FIndex.NoteTitle.end()) {
      ++FPage.LinksMade;
      // A page link shows its text as it is; text with links or bars inside would break it.
      if (text.find_first_of("[]|") != std::string::npos) {
        out += Line(text) + " " + peer::PageLink({}, title->second);
      } else {
        out += peer::PageLink(text, title->second);
      }
      return true;
    }
    if (const auto name = Resource(id)) {
      out += "[" + (image || !text.empty() ? Line(text) : *name) + "](" + peer::Destination(*name) + ")";
      return true;
    }
    NotFound(id);
    out += written;
    return true;
  }

  void NotFound(const std::string& id) {
    // A resource without its file is a missing file; anything else, an encrypted note too, no page.
    if (FIndex.Resources.count(id))
      FPage.MissingFiles.push_back(":/" + id);
    else
      FPage.Unresolved.push_back(":/" + id);
  }

  // The attachment's name of resource `id`, which becomes an attachment of the page.
  std::optional<std::string> Resource(const std::string& id) {
    const auto item = FIndex.Resources.find(id);
    const auto file = FIndex.ResourceFile.find(id);
    if (item == FIndex.Resources.end() || file == FIndex.ResourceFile.end()) return std::nullopt;
    std::string wanted = item->second.Title;
    const std::string ext = item->second.Prop("file_extension");
    if (wanted.empty() || wanted.find_first_of("/\\") != std::string::npos)
      wanted = file->second.Path.filename().string();
    else if (fs::path(wanted).extension().empty() && !ext.empty())
      wanted += "." + ext;
    for (const TPeerAttachment& attachment : FPage.Attachments)
      if (attachment.Path == file->second.Path) return attachment.Name;
    const std::string name = peer::NameFor(FPage, file->second.Path, wanted);
    FPage.Attachments.back().Load = file->second.Load;
    return name;
  }

  const TJoplinIndex& FIndex;
  TPeerPage FPage;
};

}  // namespace

bool TJoplinImporter::IsExport(const fs::path& source) {
  std::error_code error;
  if (!fs::is_directory(source, error)) return TTarReader::IsTar(source);
  // A few notes are enough to tell; a folder of other Markdown files has none that ends in "type_".
  int tried = 0;
  for (const auto& entry : fs::directory_iterator(source, error)) {
    if (!entry.is_regular_file() || !IsItemName(entry.path().filename().string())) continue;
    const TImportedText read = ReadImportedTextFile(entry.path().string());
    if (read.Problem == TTextProblem::None && ParseItem(read.Text)) return true;
    if (++tried == 8) break;
  }
  return false;
}

TPeerReport TJoplinImporter::Import(const fs::path& source, TPageExists exists, const TIoProgress& progress) {
  const TJoplinIndex index(source);
  TPeerReport report = TPeerWriter(FSession, exists)
                           .Write(
                               index.Notes,
                               [&](const TPeerSource& page, const std::string& text) {
                                 return TJoplinConverter(index).Convert(page, text);
                               },
                               progress);
  report.Encrypted = index.Encrypted.size();
  return report;
}

}  // namespace brisko
