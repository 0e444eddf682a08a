#include "io/peers/PeerImport.h"

#include <algorithm>
#include <cctype>

#include "io/IoMessages.h"
#include "io/peers/PeerMessages.h"
#include "language/Caption.h"
#include "util/TextFile.h"
#include "wiki/SessionAttachments.h"
#include "wiki/WikiSession.h"

namespace brisko {

namespace fs = std::filesystem;

namespace {

std::string Caption(const TCaptionText& text, std::initializer_list<std::string_view> values) {
  return FormatCaption(GetCaption(text), values);
}

bool Inside(const fs::path& path, const fs::path& root) {
  auto r = root.begin(), p = path.begin();
  for (; r != root.end(); ++r, ++p)
    if (p == path.end() || *p != *r) return false;
  return true;
}

}  // namespace

std::string TPeerReport::Message() const {
  std::string message = Error ? IoCaption(kImportFailed, FailedFile) + "\r\n" + *Error
                              : Caption(kPeerImported, {std::to_string(Pages), std::to_string(Attachments),
                                                        std::to_string(LinksMade)});
  if (Cancelled) message = IoCaption(kImportCancelled, static_cast<long long>(Pages)) + "\r\n" + message;
  if (Skipped > 0) message += "\r\n" + Caption(kPeerSkippedPages, {std::to_string(Skipped)});
  if (Encrypted > 0) message += "\r\n" + Caption(kPeerEncrypted, {std::to_string(Encrypted)});
  for (const auto& [page, target] : Unresolved) message += "\r\n" + Caption(kPeerUnresolved, {page, target});
  for (const auto& [page, text] : NotConverted) message += "\r\n" + Caption(kPeerNotConverted, {page, text});
  for (const auto& [page, name] : MissingFiles) message += "\r\n" + Caption(kPeerMissingFile, {page, name});
  return message;
}

TPeerFolder::TPeerFolder(const fs::path& root) : FRoot(fs::canonical(root)) {}

std::optional<fs::path> TPeerFolder::File(const fs::path& path) const {
  const fs::path joined = (path.is_absolute() ? path : FRoot / path).lexically_normal();
  if (!Inside(joined, FRoot)) return std::nullopt;
  std::error_code error;
  // Symbolic links are followed only as far as they stay inside the folder.
  const fs::path real = fs::canonical(joined, error);
  if (error || !Inside(real, FRoot) || !fs::is_regular_file(real, error)) return std::nullopt;
  return joined;
}

std::vector<fs::path> TPeerFolder::Files() const {
  std::vector<fs::path> files;
  fs::recursive_directory_iterator it(FRoot, fs::directory_options::none), end;
  for (; it != end; ++it) {
    const fs::path& path = it->path();
    if (it->is_directory()) {
      if (path.filename().string().front() == '.' || it->is_symlink()) it.disable_recursion_pending();
      continue;
    }
    if (File(path)) files.push_back(path);
  }
  std::sort(files.begin(), files.end());
  return files;
}

TPeerReport TPeerWriter::Write(const std::vector<TPeerSource>& sources, const TConvert& convert,
                               const TIoProgress& progress) {
  TPeerReport report;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const TPeerSource& source = sources[i];
    if (progress && progress(i, sources.size(), source.Path.string()) == TIoStep::Cancel) {
      report.Cancelled = true;
      break;
    }
    try {
      const TImportedText read =
          source.Bytes ? DecodeImportedText(*source.Bytes) : ReadImportedTextFile(source.Path.string());
      if (read.Problem != TTextProblem::None) {
        report.Notes.push_back(IoCaption(
            read.Problem == TTextProblem::TooLarge ? kImportTooLarge : kImportBinary, source.Path.string()));
        continue;
      }
      if (read.Guessed)
        report.Notes.push_back(IoCaption(kImportGuessedEncoding, read.Encoding, source.Path.string()));
      const TPeerPage page = convert(source, read.Text);
      int index = FSession.IndexOfTitle(source.Title);
      if (index < 0) {
        index = FSession.AppendPage(source.Title, TNotation::Markdown, page.Text);
      } else if (FExists == TPageExists::Skip ||
                 (FExists == TPageExists::Overwrite &&
                  FSession.Pages()[static_cast<std::size_t>(index)].ReadOnly())) {
        ++report.Skipped;
        continue;
      } else if (FExists == TPageExists::Rename) {
        std::string title;
        for (long long n = 2; title.empty() || FSession.IndexOfTitle(title) >= 0; ++n)
          title = source.Title + "_" + std::to_string(n);
        index = FSession.AppendPage(title, TNotation::Markdown, page.Text);
      } else {
        TPageChanges changes;
        changes.Notation = TNotation::Markdown;
        changes.Content = page.Text;
        FSession.ChangePage(index, changes);
      }
      ++report.Pages;
      for (const TPeerAttachment& file : page.Attachments) Attach(index, file, report);
      report.LinksMade += page.LinksMade;
      for (const std::string& target : page.Unresolved) report.Unresolved.emplace_back(source.Title, target);
      for (const std::string& text : page.NotConverted) report.NotConverted.emplace_back(source.Title, text);
      for (const std::string& name : page.MissingFiles) report.MissingFiles.emplace_back(source.Title, name);
    } catch (const std::exception& e) {
      report.Error = e.what();
      report.FailedFile = source.Path.string();
      break;
    }
  }
  if (progress && !report.Cancelled && !report.Error) progress(sources.size(), sources.size(), std::string());
  return report;
}

void TPeerWriter::Attach(int index, const TPeerAttachment& file, TPeerReport& report) {
  TSessionAttachments& attachments = FSession.Attachments();
  std::optional<std::string> bytes;
  try {
    if (file.Load) bytes = file.Load();
    for (const TAttachment& existing : attachments.List(index)) {
      if (existing.Name != file.Name) continue;
      // A page imported again: the same file stays, another one replaces it.
      if (attachments.ContentOf(existing) == (bytes ? *bytes : ReadFileBytes(file.Path.string()))) {
        ++report.Attachments;
        return;
      }
      attachments.Delete(index, file.Name);
      break;
    }
    if (bytes)
      attachments.Attach(index, file.Name, *bytes);
    else
      attachments.AttachFile(index, file.Path, file.Name);
  } catch (const EAttachmentRefused& refused) {
    // A name or size the wiki cannot keep: the reference stays in the text, the rest goes on.
    report.MissingFiles.emplace_back(FSession.Pages()[static_cast<std::size_t>(index)].Title(),
                                     refused.what());
    return;
  }
  ++report.Attachments;
}

namespace peer {

std::string PercentDecode(const std::string& text) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string Destination(const std::string& name) {
  if (name.find_first_of(" ()<>") == std::string::npos) return name;
  std::string out = "<";
  for (char c : name) {
    if (c == '<' || c == '>') out += '\\';
    out += c;
  }
  return out + ">";
}

bool IsImageName(const std::string& name) {
  const std::string ext = Lower(fs::path(name).extension().string());
  for (const char* image : {".png", ".jpg", ".jpeg", ".gif", ".webp", ".svg", ".bmp", ".avif"})
    if (ext == image) return true;
  return false;
}

bool HasScheme(const std::string& target) {
  std::size_t i = 0;
  while (i < target.size() && (std::isalnum(static_cast<unsigned char>(target[i])) || target[i] == '+' ||
                               target[i] == '-' || target[i] == '.'))
    ++i;
  return i >= 2 && i < target.size() && target[i] == ':' &&
         std::isalpha(static_cast<unsigned char>(target[0]));
}

std::string Trim(const std::string& text, const char* blanks) {
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string Lower(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string FenceFor(const std::string& text) {
  std::size_t longest = 0, run = 0;
  for (char c : text) {
    run = c == '`' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return std::string(std::max<std::size_t>(3, longest + 1), '`');
}

std::string PageLink(const std::string& shown, const std::string& title) {
  if (shown.empty() || shown == title) return "[[" + title + "]]";
  return "[[" + shown + "|" + title + "]]";
}

std::string NameFor(TPeerPage& page, const fs::path& file, const std::string& wanted) {
  for (const TPeerAttachment& attachment : page.Attachments)
    if (attachment.Path == file) return attachment.Name;
  const fs::path own = wanted.empty() ? file.filename() : fs::path(wanted);
  std::string name = own.string();
  const std::string stem = own.stem().string(), ext = own.extension().string();
  for (int n = 2;; ++n) {
    bool taken = false;
    for (const TPeerAttachment& attachment : page.Attachments) taken = taken || attachment.Name == name;
    if (!taken) break;
    name = stem + " (" + std::to_string(n) + ")" + ext;
  }
  page.Attachments.push_back({file, name});
  return name;
}

std::string EscapeText(const std::string& text, bool lineStart) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (lineStart && (c == '#' || c == '-' || c == '+' || c == '=' || c == '>')) {
      out += '\\';
    } else if (lineStart && std::isdigit(static_cast<unsigned char>(c))) {
      std::size_t end = i;
      while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
      if (end < text.size() && (text[end] == '.' || text[end] == ')')) {
        out += text.substr(i, end - i) + "\\" + text[end];
        i = end;
        lineStart = false;
        continue;
      }
    }
    if (std::string_view("\\`*_[]<|~&").find(c) != std::string_view::npos) out += '\\';
    out += c;
    lineStart = c == '\n' || c == '\r' || (lineStart && (c == ' ' || c == '\t'));
  }
  return out;
}

void SortByTitle(std::vector<TPeerSource>& sources) {
  std::stable_sort(sources.begin(), sources.end(),
                   [](const TPeerSource& a, const TPeerSource& b) { return a.Title < b.Title; });
}

bool TCodeFence::Holds(std::string_view line) {
  constexpr std::string_view kBlank = " \t\r\n";
  const std::size_t first = line.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return !FFence.empty();
  line = line.substr(first, line.find_last_not_of(kBlank) - first + 1);
  const std::string_view marker = line.substr(0, line.find_first_not_of(line[0]));
  if (FFence.empty()) {
    if (marker.size() < 3 || (marker[0] != '`' && marker[0] != '~')) return false;
    FFence = marker;
    return true;
  }
  if (marker.size() >= FFence.size() && marker[0] == FFence[0] &&
      line.find_first_not_of(kBlank, marker.size()) == std::string_view::npos)
    FFence.clear();
  return true;
}

}  // namespace peer

}  // namespace brisko
