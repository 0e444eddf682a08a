#include "io/peers/MarkdownFolderExporter.h"

#include <algorithm>
#include <set>

#include "io/IoMessages.h"
#include "io/ReplaceFile.h"
#include "io/peers/PeerImport.h"
#include "io/peers/PeerMessages.h"
#include "language/Caption.h"
#include "storage/Document.h"
#include "wiki/AttachmentReferences.h"
#include "wiki/PageLink.h"
#include "wiki/PageLinks.h"
#include "wiki/SessionAttachments.h"
#include "wiki/WikiSession.h"

namespace brisko {

namespace fs = std::filesystem;

namespace {

// Long enough for any title people write, short enough for " (99).md" after it in 255 bytes.
constexpr std::size_t kMaxPartBytes = 200;

// A title part as a file name every system and a vault's links accept: characters that file names
// or "[[...]]" may not hold become "_", as do a leading dot (a hidden file) and a trailing dot or space.
std::string SafePart(const std::string& part) {
  std::string out;
  for (char c : part) {
    const unsigned char u = static_cast<unsigned char>(c);
    out += u < 0x20 || u == 0x7f || std::string_view("\\:*?\"<>|#^[]").find(c) != std::string_view::npos ? '_'
                                                                                                         : c;
  }
  if (out.size() > kMaxPartBytes) {
    std::size_t cut = kMaxPartBytes;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
  }
  if (out.empty()) return "_";
  if (out.front() == '.') out.front() = '_';
  if (out.back() == '.' || out.back() == ' ') out.back() = '_';
  return out;
}

bool IsNoteName(const std::string& name) { return peer::Lower(fs::path(name).extension().string()) == ".md"; }

// A folder named like a note's own attachment folder would hand its notes to that note on import:
// it gets a "_" after its name.
std::string WithoutFileFolders(const std::string& path, const std::set<std::string>& notes) {
  std::string out;
  std::size_t start = 0, slash;
  while ((slash = path.find('/', start)) != std::string::npos) {
    std::string part = path.substr(start, slash - start);
    const std::string lower = peer::Lower(out + part);
    const std::string suffix = peer::Lower(std::string(peer::kFilesSuffix));
    if (lower.size() > suffix.size() &&
        lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0 &&
        notes.count(lower.substr(0, lower.size() - suffix.size())) > 0)
      part += "_";
    out += part + "/";
    start = slash + 1;
  }
  return out + path.substr(start);
}

// Whether the Markdown text refers to the attachment (renaming it would change the text).
bool RefersTo(const std::string& text, const std::string& name) {
  return RewriteAttachmentReferences(text, TNotation::Markdown, name, "_" + name) != text;
}

std::string WithNumber(const std::string& name, int n) { return name + " (" + std::to_string(n) + ")"; }

// "[[path]]" or "[[path|shown]]" (the latter too for a link written with its shown text); a path
// whose last part has a dot gets ".md" so that it is never read as a file's name.
std::string VaultLink(const std::string& path, const std::string& shown, bool separated) {
  const std::string last = path.substr(path.rfind('/') + 1);
  const std::string target = last.find('.') == std::string::npos ? path : path + ".md";
  if (!separated && shown == path && target == path) return "[[" + path + "]]";
  return "[[" + target + "|" + shown + "]]";
}

std::string SafePath(const std::string& title) {
  std::string path;
  std::size_t start = 0, slash;
  while ((slash = title.find('/', start)) != std::string::npos) {
    path += SafePart(title.substr(start, slash - start)) + "/";
    start = slash + 1;
  }
  return path + SafePart(title.substr(start));
}

// The text with each of its page links written as a vault link to the page's note (a link with a
// shown text to no page keeps its target first, as a vault reads it); everything else, links in
// code included, stays byte for byte.
std::string WithVaultLinks(TPageLinkReader& reader, TNotation notation, const std::string& text,
                           const TPageList& titles, const std::map<std::string, std::string>& paths) {
  const std::vector<TLinkSpan> spans = TPageLinkReader::Spans(notation, text);
  TPageList names;
  for (const TLinkSpan& span : spans) {
    bool found = false;
    for (const std::string* name : {&span.Whole, &span.Target}) {
      if (const auto it = titles.find(*name); !name->empty() && it != titles.end()) {
        names.insert(*it);
        found = true;
      }
    }
    if (!found && span.HasSeparator && !span.Target.empty())
      names.emplace(span.Target, TPageLink::Encode(span.Target));
  }
  std::set<std::string> targets;
  for (const TLinkSpan& span : spans)
    if (std::string title = TPageLinkReader::Resolve(span, names); !title.empty()) targets.insert(title);
  std::vector<std::pair<TLinkSpan, std::string>> links;
  for (const std::string& title : targets)
    for (const TLinkSpan& span : reader.LinkSpansTo(notation, text, names, title))
      links.emplace_back(span, title);
  std::sort(links.begin(), links.end(),
            [](const auto& a, const auto& b) { return a.first.Begin < b.first.Begin; });
  const char separator = notation == TNotation::Markdown ? '|' : '>';
  std::string out;
  std::size_t at = 0;
  for (const auto& [span, title] : links) {
    if (span.Begin < at) continue;
    const auto known = paths.find(title);
    const std::string path = known != paths.end() ? known->second : SafePath(title);
    std::string shown = text.substr(span.Begin + 2, span.End - span.Begin - 4);
    const bool separated = span.HasSeparator && title != span.Whole;
    if (separated)
      shown = span.RawSeparator != std::string::npos
                  ? text.substr(span.Begin + 2, span.RawSeparator - span.Begin - 2)
                  : span.Whole.substr(0, span.Whole.find(separator));
    out.append(text, at, span.Begin - at);
    out += VaultLink(path, shown, separated);
    at = span.End;
  }
  out.append(text, at, std::string::npos);
  return out;
}

std::string Fenced(const std::string& text) {
  const std::string fence = peer::FenceFor(text);
  return fence + "\n" + text + (text.empty() || text.back() == '\n' ? "" : "\n") + fence + "\n";
}

// Makes the folders of `relative` below `root`; one that exists as a link or a file is refused, so
// nothing is written through it.
void MakeFolders(const fs::path& root, const fs::path& relative) {
  fs::path at = root;
  for (const fs::path& part : relative) {
    at /= part;
    const fs::file_status status = fs::symlink_status(at);
    if (!fs::exists(status))
      fs::create_directory(at);
    else if (!fs::is_directory(status))
      throw std::runtime_error(IoCaption(kExportOutside, relative.generic_string()));
  }
}

}  // namespace

std::string TMarkdownFolderResult::Message() const {
  std::string message =
      FormatCaption(GetCaption(kPeerExported), {std::to_string(Pages), std::to_string(Attachments)});
  if (Cancelled) message = IoCaption(kExportCancelled, static_cast<long long>(Pages)) + "\r\n" + message;
  if (Error) message = IoCaption(kExportWriteError) + "\r\n" + *Error;
  return message;
}

std::map<std::string, std::string> TMarkdownFolderExporter::NotePaths(
    const std::vector<std::string>& titles) {
  std::vector<std::string> sorted = titles;
  std::sort(sorted.begin(), sorted.end());
  std::set<std::string> notes;
  for (const std::string& title : sorted) notes.insert(peer::Lower(SafePath(title)));
  std::map<std::string, std::string> paths;
  std::set<std::string> taken;
  for (const std::string& title : sorted) {
    std::string path = WithoutFileFolders(SafePath(title), notes);
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = path.substr(folder.size());
    for (int n = 2; !taken.insert(peer::Lower(path)).second; ++n) path = folder + WithNumber(name, n);
    paths.emplace(title, path);
  }
  return paths;
}

TMarkdownFolderResult TMarkdownFolderExporter::Export(const fs::path& destination,
                                                      const std::vector<std::string>& titles,
                                                      const TIoProgress& progress) {
  TMarkdownFolderResult result;
  std::error_code error;
  if (!fs::is_directory(destination, error)) {
    result.Error = IoCaption(kExportFolderNotFound, destination.string());
    return result;
  }
  const fs::path root = fs::canonical(destination);
  std::vector<std::string> all;
  for (const auto& page : FSession.Pages()) all.push_back(page->Title());
  const std::map<std::string, std::string> paths = NotePaths(all);
  // Names of notes and of their folders, compared without case, which attachments must not take.
  std::set<std::string> taken;
  for (const auto& [title, path] : paths) {
    taken.insert(peer::Lower(path + ".md"));
    taken.insert(peer::Lower(path + peer::kFilesSuffix));
    for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
      taken.insert(peer::Lower(path.substr(0, slash)));
  }
  std::vector<int> pages;
  if (titles.empty()) {
    for (std::size_t i = 0; i < FSession.Pages().size(); ++i) pages.push_back(static_cast<int>(i));
  } else {
    for (const std::string& title : titles)
      if (const int index = FSession.IndexOfTitle(title); index >= 0) pages.push_back(index);
  }
  TPageLinkReader reader;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    TDocument& page = FSession.Pages()[static_cast<std::size_t>(pages[i])];
    const std::string& path = paths.at(page.Title());
    if (progress && progress(i, pages.size(), path + ".md") == TIoStep::Cancel) {
      result.Cancelled = true;
      break;
    }
    try {
      std::string text = page.Content();
      if (page.Notation() == TNotation::Text) {
        text = Fenced(text);
      } else {
        text = WithVaultLinks(reader, page.Notation(), text, FSession.LinkMap(), paths);
        // A first line "---" would open front matter; empty front matter before it keeps it text.
        if (text.compare(0, 4, "---\n") == 0 || text.compare(0, 5, "---\r\n") == 0 || text == "---")
          text = "---\n---\n" + text;
      }
      const fs::path note = fs::path(path + ".md");
      const fs::path folder = note.parent_path();
      // An attachment the text shows or links to lies beside the note, as a vault keeps it; every
      // other one, one named like a note and one whose name is taken there lie in the note's own
      // folder, all of which the vault import attaches to the note.
      const std::string ownFolder = peer::FilesFolder(note.stem().string());
      std::vector<std::pair<TAttachment, fs::path>> files;
      for (const TAttachment& attachment : FSession.Attachments().List(pages[i])) {
        fs::path file = folder / attachment.Name;
        const bool beside = page.Notation() == TNotation::Markdown && !IsNoteName(attachment.Name) &&
                            RefersTo(text, attachment.Name);
        if (!beside || !taken.insert(peer::Lower(file.generic_string())).second) {
          file = folder / ownFolder / attachment.Name;
          if (page.Notation() == TNotation::Markdown)
            text = RewriteAttachmentReferences(text, page.Notation(), attachment.Name,
                                               ownFolder + "/" + attachment.Name);
        }
        files.emplace_back(attachment, file);
      }
      MakeFolders(root, folder);
      ReplaceFile(root / note, text);
      ++result.Pages;
      for (const auto& [attachment, file] : files) {
        MakeFolders(root, file.parent_path());
        ReplaceFile(root / file, FSession.Attachments().ContentOf(attachment));
        ++result.Attachments;
      }
    } catch (const std::exception& e) {
      result.Error = e.what();
      break;
    }
  }
  if (progress && !result.Cancelled && !result.Error) progress(pages.size(), pages.size(), std::string());
  return result;
}

}  // namespace brisko
