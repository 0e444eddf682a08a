#include "io/FileExporter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <set>
#include <stdexcept>
#include <tuple>

#include "conversion/HtmlEscape.h"
#include "io/ExportNames.h"
#include "io/IoMessages.h"
#include "storage/Document.h"
#include "util/Guid.h"
#include "util/TextFile.h"
#include "util/Unicode.h"
#include "wiki/AttachmentLinks.h"
#include "wiki/ConverterFactory.h"
#include "wiki/TemplateContext.h"
#include "wiki/WikiSession.h"

namespace brisko {

namespace fs = std::filesystem;

namespace {

void RequireOpen(const TWikiSession& session) {
  if (!session.IsOpen()) throw std::logic_error("No wiki is open.");
}

// Whether `inner` is `outer` or lies below it, after resolving links and "..".
bool IsWithin(const fs::path& inner, const fs::path& outer) {
  std::error_code error;
  const fs::path a = fs::weakly_canonical(inner, error);
  if (error) return false;
  const fs::path b = fs::weakly_canonical(outer, error);
  if (error) return false;
  auto mismatch = std::mismatch(b.begin(), b.end(), a.begin(), a.end());
  return mismatch.first == b.end();
}

// Copies a folder with its whole content over `target`, replacing files (each through a new
// file renamed over the old one) and copying links as links. A target inside the source (or the
// source itself) would copy the folder into itself without end: it is skipped. Nothing is
// written where a link would take it out of the destination.
void CopyTree(const fs::path& source, const fs::path& target, const fs::path& destination,
              const TWriteBytes& write) {
  if (IsWithin(target, source)) return;
  auto requireInside = [&](const fs::path& path) {
    if (!IsWithin(path, destination))
      throw std::runtime_error("\"" + path.string() + "\" lies outside the destination folder.");
  };
  requireInside(target);
  fs::create_directories(target);
  for (fs::recursive_directory_iterator it(source), end; it != end; ++it) {
    const fs::path to = target / it->path().lexically_relative(source);
    requireInside(to.parent_path());
    const fs::file_status status = it->symlink_status();
    if (fs::is_symlink(status)) {
      std::error_code ignored;
      if (!fs::is_directory(fs::symlink_status(to, ignored))) fs::remove(to, ignored);
      fs::copy_symlink(it->path(), to);
    } else if (fs::is_directory(status)) {
      requireInside(to);
      fs::create_directories(to);
    } else if (fs::is_regular_file(status)) {
      ReplaceFileWithCopy(to, it->path(), write);
    }
  }
}

// The wiki may be written: its file and folder (for the journal) are writable, and the file has
// a write permission at all, so that a file marked read-only stays as it is even for root.
bool IsWritableWiki(const fs::path& wiki) {
  struct stat status {};
  if (::stat(wiki.c_str(), &status) != 0 || (status.st_mode & 0222) == 0) return false;
  const fs::path folder = wiki.parent_path().empty() ? fs::path(".") : wiki.parent_path();
  return ::access(wiki.c_str(), W_OK) == 0 && ::access(folder.c_str(), W_OK) == 0;
}

// Control characters of a stored value shown as "?", so a message cannot steer a terminal.
std::string Printable(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return text;
}

bool SameChoices(const TExportSettings& a, const TExportSettings& b) {
  return a.Folder == b.Folder && a.Target == b.Target && a.Format == b.Format &&
         a.CopyFolder == b.CopyFolder && a.EnablePageLink == b.EnablePageLink;
}

// Stores the run's choices when asked and the wiki may be written; an unchanged choice is not
// written again, so that exporting leaves the wiki file as it was.
void RememberChoices(TWikiSession& session, const TExportRequest& request, TExportSettings settings,
                     std::vector<std::string>& warnings) {
  if (!request.RememberChoices || !IsWritableWiki(session.Path())) return;
  std::error_code error;
  const fs::path absolute = fs::absolute(settings.Folder, error);
  if (!error) settings.Folder = absolute.lexically_normal().string();
  try {
    if (SameChoices(settings, TExportSettings::Load(session))) return;
    settings.Store(session);
  } catch (const std::exception& e) {
    warnings.push_back(e.what());
  }
}

// Exported pages obey the page view's script policy: only the template's scripts that carry the
// run's nonce may run, and a page can neither re-aim its links nor send a form. A template that sets
// no policy of its own gets that one.
std::string WithScriptPolicy(std::string templateText) {
  if (unicode::asciiLower(templateText).find("content-security-policy") != std::string::npos)
    return templateText;
  static const std::string kPolicy =
      "<meta http-equiv=\"Content-Security-Policy\" content=\"script-src 'nonce-<#Nonce>'; object-src "
      "'none'; base-uri 'none'; form-action 'none'\">";
  const std::string lower = unicode::asciiLower(templateText);
  std::size_t head = lower.find("<head");
  while (head != std::string::npos && head + 5 < lower.size() && lower[head + 5] != '>' &&
         lower[head + 5] != ' ' && lower[head + 5] != '\t' && lower[head + 5] != '\r' &&
         lower[head + 5] != '\n') {
    head = lower.find("<head", head + 5);
  }
  std::size_t at = 0;
  if (head != std::string::npos) {
    const std::size_t close = lower.find('>', head);
    if (close != std::string::npos) at = close + 1;
  }
  templateText.insert(at, kPolicy);
  return templateText;
}

std::string ErrorWithDetail(const TCaptionText& text, const std::string& detail) {
  return IoCaption(text) + "\r\n" + detail;
}

}  // namespace

// The folder beside an exported page that holds its attachments, and a file name for each
// attachment: cleaned as page titles are, and made unique without regard to case.
struct TExportedAttachments {
  std::string Folder;
  std::vector<TAttachment> Files;
  std::map<std::int64_t, std::string> Names;  // by attachment id
};

static TExportedAttachments ExportedAttachments(const TWikiSession& session, const TDocument& page,
                                                const std::string& pageFile) {
  TExportedAttachments exported;
  exported.Files = session.Attachments().ListOf(page.Id());
  if (exported.Files.empty()) return exported;
  const std::size_t dot = pageFile.rfind('.');
  exported.Folder = (dot == std::string::npos ? pageFile : pageFile.substr(0, dot)) + ".files";
  std::set<std::string> taken;
  for (const TAttachment& attachment : exported.Files) {
    std::string name = CleanExportFileName(attachment.Name);
    if (name.empty() || name == "." || name == "..") name = "file";
    const std::size_t extension = name.rfind('.');
    const std::string stem =
        extension == std::string::npos || extension == 0 ? name : name.substr(0, extension);
    const std::string suffix = stem.size() == name.size() ? std::string() : name.substr(extension);
    for (long long n = 2; taken.count(unicode::foldCase(name)); ++n)
      name = stem + "_" + std::to_string(n) + suffix;
    taken.insert(unicode::foldCase(name));
    exported.Names.emplace(attachment.Id, std::move(name));
  }
  return exported;
}

TExportSettings TExportSettings::Load(const TWikiSession& session) {
  RequireOpen(session);
  const TExportPreferences stored = session.Preferences().Export();
  TExportSettings settings;
  settings.Folder = stored.Folder;
  settings.Target = stored.Target == 1 ? TExportTarget::SelectedPages : TExportTarget::AllPages;
  settings.Format = stored.Type == 1 ? TExportFormat::Html : TExportFormat::Text;
  settings.CopyFolder = stored.CopyFolder;
  settings.EnablePageLink = stored.EnablePageLink;
  settings.ExtensionMarkdown = stored.ExtensionMarkdown;
  settings.ExtensionPukiwiki = stored.ExtensionPukiwiki;
  settings.ExtensionText = stored.ExtensionText;
  return settings;
}

void TExportSettings::Store(TWikiSession& session) const {
  RequireOpen(session);
  const TExportPreferences stored = session.Preferences().Export();
  TExportPreferences shown = stored;
  shown.Folder = Folder;
  shown.Target = static_cast<int>(Target);
  shown.Type = static_cast<int>(Format);
  shown.CopyFolder = CopyFolder;
  shown.EnablePageLink = EnablePageLink;
  session.Preferences().Store(stored, shown);
}

void TExportSettings::StoreExtensions(TWikiSession& session) const {
  RequireOpen(session);
  const TExportPreferences stored = session.Preferences().Export();
  TExportPreferences shown = stored;
  shown.ExtensionMarkdown = ExtensionMarkdown;
  shown.ExtensionPukiwiki = ExtensionPukiwiki;
  shown.ExtensionText = ExtensionText;
  session.Preferences().Store(stored, shown);
}

const std::string& TExportSettings::ExtensionOf(TNotation notation) const {
  if (notation == TNotation::Markdown) return ExtensionMarkdown;
  if (notation == TNotation::Pukiwiki) return ExtensionPukiwiki;
  return ExtensionText;
}

TExportSettings TExportSettings::WithValidExtensions(std::vector<std::string>& warnings) const {
  TExportSettings valid = *this;
  const TExportSettings defaults;
  for (auto [key, extension, fallback] :
       {std::tuple{"ExtensionMarkdown", &valid.ExtensionMarkdown, &defaults.ExtensionMarkdown},
        std::tuple{"ExtensionPukiwiki", &valid.ExtensionPukiwiki, &defaults.ExtensionPukiwiki},
        std::tuple{"ExtensionText", &valid.ExtensionText, &defaults.ExtensionText}}) {
    if (IsValidExportExtension(*extension)) continue;
    warnings.push_back(IoCaption(kExportBadExtension, key, Printable(*extension)));
    *extension = *fallback;
  }
  return valid;
}

TFileExporter::TFileExporter(TWikiSession& session) : FSession(session) {}

TFileExporter::~TFileExporter() = default;

std::string TFileExporter::CleanFileName(const std::string& title) { return CleanExportFileName(title); }

std::string TFileExporter::LinkTarget(const std::string& fileName) { return html::EncodePageTitle(fileName); }

std::string TFileExporter::WithCrLfLines(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      out.append(text, start, std::string::npos);
      out += "\r\n";
      break;
    }
    out.append(text, start, end - start);
    out += "\r\n";
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return out;
}

std::map<std::string, std::string> TFileExporter::FileNames(const TExportSettings& settings,
                                                            TExportFormat format) const {
  std::map<std::string, std::string> names;
  std::set<std::string> taken;
  std::vector<std::string> ignored;
  const TExportSettings valid = settings.WithValidExtensions(ignored);
  for (const auto& page : FSession.Pages()) {
    const std::string& extension =
        format == TExportFormat::Html ? std::string(".html") : valid.ExtensionOf(page->Notation());
    std::string name = ExportFileName(page->Title(), extension);
    const std::string base = name.substr(0, name.size() - extension.size());
    for (long long n = 2; taken.count(unicode::foldCase(name)); ++n)
      name = base + "_" + std::to_string(n) + extension;
    taken.insert(unicode::foldCase(name));
    names.emplace(page->Title(), std::move(name));
  }
  return names;
}

std::string TFileExporter::IncludedPage(const std::string& title) {
  TDocument* page = FSession.Pages().FindByTitle(title);
  if (!page) return {};
  std::unique_ptr<TWikiConverter>& converter = FConverters[static_cast<int>(page->Notation()) * 4 + 2];
  if (!converter) {
    converter = CreateConverter(page->Notation());
    converter->SetPageList(&FLinkTable);
    converter->SetPlugins(&FSession.Plugins());
    converter->SetGiveIdToHeader(false);
  }
  return converter->WikiToHtml(page->Content());
}

std::string TFileExporter::RenderPage(const std::string& templateText, TDocument& page,
                                      const TExportRequest& request,
                                      const TExportedAttachments* attachments) {
  TTemplateContext context;
  context.DesignName = request.DesignName;
  context.Language = request.Language;
  context.Nonce = FNonce;
  context.Page = &page;
  context.Main = [&] {
    const bool links = request.Settings.EnablePageLink;
    std::unique_ptr<TWikiConverter>& converter =
        FConverters[static_cast<int>(page.Notation()) * 4 + (links ? 1 : 0)];
    if (!converter) {
      converter = CreateConverter(page.Notation());
      converter->SetPageList(links ? &FLinkTable : nullptr);
      converter->SetPlugins(&FSession.Plugins());
      converter->SetGiveIdToHeader(true);
    }
    const std::string html = converter->WikiToHtml(page.Content());
    if (!attachments || attachments->Files.empty()) return ResolveAttachmentLinks(html, {}, {});
    return ResolveAttachmentLinks(html,
                                  {LinkTarget(attachments->Folder) + "/",
                                   [&](const TAttachment& file) { return attachments->Names.at(file.Id); }},
                                  attachments->Files);
  };
  context.Include = [&](const std::string& title) { return IncludedPage(title); };
  return FillTemplate(templateText, context);
}

void TFileExporter::WriteAttachments(const fs::path& destination, const TExportedAttachments& attachments) {
  if (attachments.Files.empty()) return;
  const std::optional<fs::path> folder = ResolveInside(destination, attachments.Folder);
  if (!folder) throw std::runtime_error(IoCaption(kExportOutside, attachments.Folder));
  fs::create_directories(*folder);
  for (const TAttachment& attachment : attachments.Files) {
    const std::string& name = attachments.Names.at(attachment.Id);
    const std::optional<fs::path> file = ResolveInside(*folder, name);
    if (!file) throw std::runtime_error(IoCaption(kExportOutside, attachments.Folder + "/" + name));
    ReplaceFile(*file, FSession.Attachments().ContentOf(attachment), FWriteBytes);
  }
}

TExportResult TFileExporter::Export(const TExportRequest& request, const TIoProgress& progress) {
  RequireOpen(FSession);
  TExportResult result;
  auto fail = [&](TExportStatus status, std::string message) {
    result.Status = status;
    result.Message = std::move(message);
    return result;
  };
  const TExportSettings settings = request.Settings.WithValidExtensions(result.Warnings);
  if (settings.Folder.empty()) return fail(TExportStatus::InputFolder, IoCaption(kInputExportFolder));
  const fs::path destination = settings.Folder;
  std::error_code error;
  if (!fs::is_directory(destination, error))
    return fail(TExportStatus::FolderNotFound, IoCaption(kExportFolderNotFound, settings.Folder));

  std::vector<TDocument*> pages;
  if (settings.Target == TExportTarget::AllPages) {
    for (const auto& page : FSession.Pages()) pages.push_back(page.get());
  } else {
    const std::set<std::string> selected(request.SelectedTitles.begin(), request.SelectedTitles.end());
    for (const auto& page : FSession.Pages())
      if (selected.count(page->Title())) pages.push_back(page.get());
  }
  if (pages.empty()) {
    // Nothing is written, not even the style sheets, but the choices are kept.
    RememberChoices(FSession, request, settings, result.Warnings);
    return fail(TExportStatus::NothingSelected, IoCaption(kExportNothingSelected));
  }

  const bool html = settings.Format == TExportFormat::Html;
  const std::map<std::string, std::string> names = FileNames(settings, settings.Format);
  std::string templateText;
  FConverters.clear();
  FLinkTable.clear();
  if (html) {
    const fs::path templateFile = request.TemplateFolder / "export.html";
    if (!fs::is_regular_file(templateFile, error))
      return fail(TExportStatus::TemplateNotFound,
                  ErrorWithDetail(kExportTemplateNotFound, templateFile.string()));
    try {
      templateText = ReadFileBytes(templateFile.string());
    } catch (const std::exception& e) {
      return fail(TExportStatus::TemplateNotFound, ErrorWithDetail(kExportTemplateNotFound, e.what()));
    }
    if (templateText.rfind("\xEF\xBB\xBF", 0) == 0) templateText.erase(0, 3);
    templateText = WithScriptPolicy(std::move(templateText));
    FNonce = NewGuid();
    for (const auto& [title, name] : names) FLinkTable.emplace(title, LinkTarget(name));
    try {
      const fs::path design = request.DesignsFolder / request.DesignName;
      if (ResolveInside(request.DesignsFolder, request.DesignName) && fs::is_directory(design, error)) {
        fs::create_directories(destination / "css");
        CopyTree(design, destination / "css" / request.DesignName, destination, FWriteBytes);
      }
      if (settings.CopyFolder) {
        const fs::path wikiFolder =
            FSession.Path().parent_path().empty() ? fs::path(".") : FSession.Path().parent_path();
        std::vector<fs::path> folders;
        for (const fs::directory_entry& entry : fs::directory_iterator(wikiFolder))
          if (entry.is_directory()) folders.push_back(entry.path());
        std::sort(folders.begin(), folders.end());
        for (const fs::path& folder : folders) {
          if (IsWithin(destination, folder) || IsWithin(destination / folder.filename(), folder)) continue;
          CopyTree(folder, destination / folder.filename(), destination, FWriteBytes);
        }
      }
    } catch (const std::exception& e) {
      return fail(TExportStatus::CopyFolderError, ErrorWithDetail(kCopyFolderError, e.what()));
    }
  }

  for (std::size_t i = 0; i < pages.size(); ++i) {
    TDocument& page = *pages[i];
    const std::string& name = names.at(page.Title());
    const std::optional<fs::path> inside = ResolveInside(destination, name);
    if (!inside)
      return fail(TExportStatus::WriteError,
                  ErrorWithDetail(kExportWriteError, IoCaption(kExportOutside, name)));
    const fs::path file = destination / name;
    if (progress && progress(i, pages.size(), file.string()) == TIoStep::Cancel) {
      RememberChoices(FSession, request, settings, result.Warnings);
      return fail(TExportStatus::Cancelled,
                  IoCaption(kExportCancelled, static_cast<long long>(result.Files.size())));
    }
    try {
      const TExportedAttachments attachments =
          html ? ExportedAttachments(FSession, page, name) : TExportedAttachments();
      const std::string text = html ? RenderPage(templateText, page, request, &attachments) : page.Content();
      ReplaceFile(*inside, WithCrLfLines(text), FWriteBytes);
      WriteAttachments(destination, attachments);
    } catch (const std::exception& e) {
      return fail(TExportStatus::WriteError, ErrorWithDetail(kExportWriteError, e.what()));
    }
    result.Files.push_back(file);
  }
  if (progress) progress(pages.size(), pages.size(), std::string());
  RememberChoices(FSession, request, settings, result.Warnings);
  result.Status = TExportStatus::Exported;
  result.Message = IoCaption(kExportFiles);
  return result;
}

}  // namespace brisko
