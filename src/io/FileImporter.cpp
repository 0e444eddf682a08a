#include "io/FileImporter.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "io/IoMessages.h"
#include "storage/Document.h"
#include "storage/WikiSettings.h"
#include "util/TextFile.h"
#include "util/Unicode.h"
#include "wiki/WikiSession.h"

namespace brisko {

namespace fs = std::filesystem;

TPageExists PageExistsFromInt(int value) {
  if (value == 1) return TPageExists::Skip;
  if (value == 2) return TPageExists::Rename;
  return TPageExists::Overwrite;
}

TImportChoices TImportChoices::Load(const TWikiSettings& settings) {
  TImportChoices choices;
  const int notation = settings.ImportNotation();
  if (notation >= 0 && notation <= 2) choices.Notation = static_cast<TNotation>(notation);
  choices.Exists = PageExistsFromInt(settings.ImportExistsPage());
  return choices;
}

void TImportChoices::Store(TWikiSettings& settings) const {
  settings.SetImportNotation(static_cast<int>(Notation));
  settings.SetImportExistsPage(static_cast<int>(Exists));
}

std::string TImportResult::Message() const {
  std::string message = Error       ? IoCaption(kImportFailed, FailedFile) + "\r\n" + *Error
                        : Cancelled ? IoCaption(kImportCancelled, static_cast<long long>(Written()))
                                    : IoCaption(kImportFiles);
  if (SkippedFiles > 0)
    message += "\r\n" + IoCaption(kImportSkippedFiles, static_cast<long long>(SkippedFiles));
  return message;
}

std::string TFileImporter::TitleOf(const std::string& path) {
  std::string name = fs::path(path).filename().string();
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

namespace {

bool PathLess(const std::string& a, const std::string& b) {
  const int order = unicode::compareIgnoreCaseLocale(a, b);
  return order != 0 ? order < 0 : a < b;
}

// Folders whose names start with a dot (".git", ".cache") hold no notes; they are not entered.
bool IsHiddenName(const fs::path& name) { return !name.empty() && name.string().front() == '.'; }

void CollectFolder(const fs::path& folder, std::vector<TImportFile>& files) {
  fs::recursive_directory_iterator it(folder, fs::directory_options::none), end;
  for (; it != end; ++it) {
    const fs::directory_entry& entry = *it;
    if (entry.is_directory()) {
      if (IsHiddenName(entry.path().filename())) it.disable_recursion_pending();
      continue;
    }
    if (!entry.is_regular_file()) continue;
    const fs::path relative = entry.path().lexically_relative(folder);
    std::string title = TFileImporter::TitleOf(entry.path().string());
    if (!title.empty()) {
      const std::string parent = relative.parent_path().generic_string();
      if (!parent.empty()) title = parent + "/" + title;
    }
    files.push_back({entry.path().string(), title});
  }
}

// The open wiki and the files SQLite keeps beside it while writing.
bool IsWikiFile(const fs::path& file, const fs::path& wiki) {
  std::error_code error;
  const fs::path parent = fs::weakly_canonical(file.parent_path(), error);
  if (error || parent != fs::weakly_canonical(wiki.parent_path(), error)) return false;
  const std::string name = file.filename().string(), wikiName = wiki.filename().string();
  for (const char* suffix : {"", "-journal", "-wal", "-shm"})
    if (name == wikiName + suffix) return true;
  return false;
}

}  // namespace

void TFileImporter::SortPaths(std::vector<std::string>& paths) {
  std::sort(paths.begin(), paths.end(), PathLess);
}

std::vector<TImportFile> TFileImporter::CollectFiles(const std::vector<std::string>& paths, bool recursive) {
  std::vector<TImportFile> files;
  for (const std::string& path : paths) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (!fs::exists(status)) throw std::runtime_error("File not found: " + path);
    if (fs::is_directory(status)) {
      if (!recursive) throw std::runtime_error("A folder is imported only with --recursive: " + path);
      CollectFolder(path, files);
    } else {
      files.push_back({path, TitleOf(path)});
    }
  }
  std::stable_sort(files.begin(), files.end(),
                   [](const TImportFile& a, const TImportFile& b) { return PathLess(a.Path, b.Path); });
  return files;
}

std::string TFileImporter::FreeTitle(const std::string& title) const {
  for (long long n = 2;; ++n) {
    std::string candidate = title + "_" + std::to_string(n);
    if (FSession.IndexOfTitle(candidate) < 0) return candidate;
  }
}

TImportResult TFileImporter::Import(const std::vector<TImportFile>& files, const TImportOptions& options,
                                    const TIoProgress& progress) {
  TImportResult result;
  // Whether a title is taken goes by the file as it is now, not by the list read before.
  FSession.Outside().ReloadIfChanged();
  for (std::size_t i = 0; i < files.size(); ++i) {
    const TImportFile& file = files[i];
    if (progress && progress(i, files.size(), file.Path) == TIoStep::Cancel) {
      result.Cancelled = true;
      break;
    }
    auto leaveOut = [&](const TCaptionText& why) {
      result.Notes.push_back(IoCaption(why, file.Path));
      ++result.Skipped;
      ++result.SkippedFiles;
    };
    if (file.Title.empty()) {
      leaveOut(kImportEmptyTitle);
      continue;
    }
    if (IsWikiFile(file.Path, FSession.Path())) {
      leaveOut(kImportWikiItself);
      continue;
    }
    try {
      const TImportedText read = ReadImportedTextFile(file.Path);
      if (read.Problem != TTextProblem::None) {
        leaveOut(read.Problem == TTextProblem::NotRegularFile ? kImportNotRegular
                 : read.Problem == TTextProblem::TooLarge     ? kImportTooLarge
                                                              : kImportBinary);
        continue;
      }
      if (read.Guessed) result.Notes.push_back(IoCaption(kImportGuessedEncoding, read.Encoding, file.Path));
      const std::string& text = read.Text;
      result.Imported = true;
      const int existing = FSession.IndexOfTitle(file.Title);
      if (existing < 0) {
        FSession.AppendPage(file.Title, options.Notation, text);
        ++result.Created;
      } else if (options.Exists == TPageExists::Skip) {
        ++result.Skipped;
      } else if (options.Exists == TPageExists::Rename) {
        FSession.AppendPage(FreeTitle(file.Title), options.Notation, text);
        ++result.Created;
      } else if (FSession.Pages()[static_cast<std::size_t>(existing)].ReadOnly()) {
        ++result.Skipped;
      } else {
        TPageChanges changes;
        changes.Notation = options.Notation;
        changes.Content = text;
        FSession.ChangePage(existing, changes);
        if (file.Title == options.CurrentPage) result.UpdatedCurrentPage = true;
        ++result.Overwritten;
      }
    } catch (const std::exception& e) {
      result.Error = e.what();
      result.FailedFile = file.Path;
      break;
    }
  }
  if (progress && !result.Cancelled && !result.Error) progress(files.size(), files.size(), std::string());
  return result;
}

}  // namespace brisko
