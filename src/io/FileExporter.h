#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "conversion/WikiConverter.h"
#include "io/IoProgress.h"
#include "io/ReplaceFile.h"
#include "storage/Notation.h"

namespace brisko {

class TDocument;
class TWikiSession;
struct TExportedAttachments;

enum class TExportFormat { Text = 0, Html = 1 };
enum class TExportTarget { AllPages = 0, SelectedPages = 1 };

// The export choices remembered in the open wiki's settings.
struct TExportSettings {
  std::string Folder;
  TExportTarget Target = TExportTarget::AllPages;
  TExportFormat Format = TExportFormat::Text;
  bool CopyFolder = true;
  bool EnablePageLink = true;
  // Extensions of text files per notation, as typed (a missing dot is not added). The export
  // takes ".txt" with a warning for one that could name a file elsewhere.
  std::string ExtensionMarkdown = ".txt";
  std::string ExtensionPukiwiki = ".txt";
  std::string ExtensionText = ".txt";

  // The settings of the open wiki (defaults where none are stored).
  static TExportSettings Load(const TWikiSession& session);
  // Stores folder, target, format and the two switches, in one transaction.
  void Store(TWikiSession& session) const;
  // Stores the three extensions, in one transaction.
  void StoreExtensions(TWikiSession& session) const;
  // The extension of a text file for a page of `notation`.
  const std::string& ExtensionOf(TNotation notation) const;
  // These settings with every invalid extension replaced by ".txt"; a warning for each lands in
  // `warnings`, naming the setting.
  TExportSettings WithValidExtensions(std::vector<std::string>& warnings) const;
};

struct TExportRequest {
  TExportSettings Settings;
  // With TExportTarget::SelectedPages: the titles of the pages to export (written in sort order).
  std::vector<std::string> SelectedTitles;
  // The current template folder ("export.html" in it), the folder of designs ("css" of the
  // application folder) and the current design's name.
  std::filesystem::path TemplateFolder;
  std::filesystem::path DesignsFolder;
  std::string DesignName;
  std::string Language = "ja";
  // Whether the choices are stored in the wiki afterwards (never into a wiki that is read-only).
  bool RememberChoices = true;
};

enum class TExportStatus {
  Exported,
  NothingSelected,
  Cancelled,
  InputFolder,
  FolderNotFound,
  TemplateNotFound,
  CopyFolderError,
  WriteError,
};

struct TExportResult {
  TExportStatus Status = TExportStatus::Exported;
  // The text to show: an error for the error statuses, else information.
  std::string Message;
  // The page files written, in order.
  std::vector<std::filesystem::path> Files;
  // Settings that were not used as stored, and choices that could not be stored.
  std::vector<std::string> Warnings;
  bool IsError() const { return Status >= TExportStatus::InputFolder; }
};

// Writes pages of the open wiki as text files or as stand-alone HTML files through the
// template's "export.html", with page links turned into links between the exported files.
class TFileExporter {
 public:
  explicit TFileExporter(TWikiSession& session);
  ~TFileExporter();

  // See CleanExportFileName.
  static std::string CleanFileName(const std::string& title);
  // A file name relative to the exported page, percent-encoded so that a browser reads it back.
  static std::string LinkTarget(const std::string& fileName);
  // Text split into lines, each followed by CR LF (the last one too; empty text stays empty).
  static std::string WithCrLfLines(const std::string& text);

  // The file name of every page of the wiki (by title) for `format`: cleaned titles, "page" for
  // one that cleans to nothing (or to "." or ".." with its extension), and "_2", "_3", ... before the
  // extension where names would coincide (compared without regard to case), the earlier page in sort order
  // keeping the name.
  std::map<std::string, std::string> FileNames(const TExportSettings& settings, TExportFormat format) const;

  TExportResult Export(const TExportRequest& request, const TIoProgress& progress = {});

  // Tests make page files fail to write through this.
  void SetWriteBytes(TWriteBytes write) { FWriteBytes = std::move(write); }

 private:
  std::string RenderPage(const std::string& templateText, TDocument& page, const TExportRequest& request,
                         const TExportedAttachments* attachments);
  // Writes the page's attachments into their folder beside its file, each checked to stay inside.
  void WriteAttachments(const std::filesystem::path& destination, const TExportedAttachments& attachments);
  std::string IncludedPage(const std::string& title);

  TWikiSession& FSession;
  TPageList FLinkTable;
  std::string FNonce;
  std::map<int, std::unique_ptr<TWikiConverter>> FConverters;
  TWriteBytes FWriteBytes;
};

}  // namespace brisko
