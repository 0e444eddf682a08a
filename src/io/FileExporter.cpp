#include "io/FileExporter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <stdexcept>

#include "conversion/HtmlEscape.h"
#include "io/IoMessages.h"
#include "storage/Document.h"
#include "util/Guid.h"
#include "util/TextFile.h"
#include "util/Unicode.h"
#include "wiki/ConverterFactory.h"
#include "wiki/TemplateContext.h"
#include "wiki/WikiSession.h"

namespace brisko {

namespace fs = std::filesystem;

namespace {

void RequireOpen(const TWikiSession& session) {
  if (!session.IsOpen()) throw std::logic_error("No wiki is open.");
}

bool IsForbiddenInFileName(unsigned char c) {
  return c <= 0x1F || c == 0x7F || c == '*' || c == ':' || c == '\\' || c == '/' || c == '?' || c == '"' ||
         c == '<' || c == '>' || c == '|';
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

// Copies a folder with its whole content over `target`, replacing files. A target inside the
// source (or the source itself) would copy the folder into itself without end: it is skipped.
void CopyTree(const fs::path& source, const fs::path& target) {
  if (IsWithin(target, source)) return;
  fs::create_directories(target);
  fs::copy(
      source, target,
      fs::copy_options::recursive | fs::copy_options::overwrite_existing | fs::copy_options::copy_symlinks);
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("Cannot write file \"" + path.string() + "\". " + std::strerror(errno));
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("Cannot write file \"" + path.string() + "\". " + std::strerror(errno));
}

// Exported pages obey the page view's script policy: only the template's scripts that carry the
// run's nonce may run. A template that sets no policy of its own gets that one.
std::string WithScriptPolicy(std::string templateText) {
  if (unicode::asciiLower(templateText).find("content-security-policy") != std::string::npos)
    return templateText;
  static const std::string kPolicy =
      "<meta http-equiv=\"Content-Security-Policy\" content=\"script-src 'nonce-<#Nonce>'; object-src "
      "'none'\">";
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

TFileExporter::TFileExporter(TWikiSession& session) : FSession(session) {}

TFileExporter::~TFileExporter() = default;

std::string TFileExporter::CleanFileName(const std::string& title) {
  std::string name = title;
  for (char& c : name) {
    if (IsForbiddenInFileName(static_cast<unsigned char>(c))) c = ' ';
  }
  const std::size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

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
  for (const auto& page : FSession.Pages()) {
    std::string base = CleanFileName(page->Title());
    if (base.empty()) base = "page";
    const std::string& extension =
        format == TExportFormat::Html ? std::string(".html") : settings.ExtensionOf(page->Notation());
    std::string name = base + extension;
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
                                      const TExportRequest& request) {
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
    return converter->WikiToHtml(page.Content());
  };
  context.Include = [&](const std::string& title) { return IncludedPage(title); };
  return FillTemplate(templateText, context);
}

TExportResult TFileExporter::Export(const TExportRequest& request, const TIoProgress& progress) {
  RequireOpen(FSession);
  TExportResult result;
  auto fail = [&](TExportStatus status, std::string message) {
    result.Status = status;
    result.Message = std::move(message);
    return result;
  };
  const TExportSettings& settings = request.Settings;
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
    settings.Store(FSession);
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
      if (!request.DesignName.empty() && fs::is_directory(design, error)) {
        fs::create_directories(destination / "css");
        CopyTree(design, destination / "css" / request.DesignName);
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
          CopyTree(folder, destination / folder.filename());
        }
      }
    } catch (const std::exception& e) {
      return fail(TExportStatus::CopyFolderError, ErrorWithDetail(kCopyFolderError, e.what()));
    }
  }

  for (std::size_t i = 0; i < pages.size(); ++i) {
    TDocument& page = *pages[i];
    const fs::path file = destination / names.at(page.Title());
    if (progress && progress(i, pages.size(), file.string()) == TIoStep::Cancel) {
      settings.Store(FSession);
      return fail(TExportStatus::Cancelled,
                  IoCaption(kExportCancelled, static_cast<long long>(result.Files.size())));
    }
    try {
      const std::string text = html ? RenderPage(templateText, page, request) : page.Content();
      WriteFile(file, WithCrLfLines(text));
    } catch (const std::exception& e) {
      return fail(TExportStatus::WriteError, ErrorWithDetail(kExportWriteError, e.what()));
    }
    result.Files.push_back(file);
  }
  if (progress) progress(pages.size(), pages.size(), std::string());
  settings.Store(FSession);
  result.Status = TExportStatus::Exported;
  result.Message = IoCaption(kExportFiles);
  return result;
}

}  // namespace brisko
