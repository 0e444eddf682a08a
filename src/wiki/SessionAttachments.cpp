#include "wiki/SessionAttachments.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "storage/Document.h"
#include "storage/WikiFile.h"
#include "wiki/AttachmentReferences.h"
#include "wiki/WikiSession.h"

namespace brisko {

TAttachments TSessionAttachments::Files() const { return TAttachments(FSession.File()); }

std::vector<TAttachment> TSessionAttachments::List(int index) const {
  return Files().List(FSession.PageAt(index).Id());
}

std::vector<TAttachment> TSessionAttachments::ListOf(std::int32_t pageId) const {
  return Files().List(pageId);
}

std::optional<TAttachment> TSessionAttachments::FindOf(std::int32_t pageId, const std::string& name) const {
  return Files().Find(pageId, name);
}

std::string TSessionAttachments::ContentOf(const TAttachment& attachment) const {
  return Files().Content(attachment);
}

std::string TSessionAttachments::Content(int index, const std::string& name) const {
  const auto attachment = Files().Find(FSession.PageAt(index).Id(), name);
  if (!attachment)
    throw EAttachmentRefused(TAttachmentRefusal::NotFound, name,
                             "The page has no attachment named \"" + name + "\".");
  return Files().Content(*attachment);
}

TAttachment TSessionAttachments::Attach(int index, const std::string& name, std::string_view bytes) {
  const TWikiSession::TCommandCheck check(FSession);
  return Files().Attach(FSession.PageAt(index).Id(), name, bytes);
}

TAttachment TSessionAttachments::AttachFile(int index, const std::filesystem::path& path,
                                            const std::string& name) {
  const std::string finalName = name.empty() ? path.filename().string() : name;
  TAttachments::CheckName(finalName);
  FSession.PageAt(index);
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (!error && size > static_cast<std::uintmax_t>(TAttachments::kMaxSize))
    throw EAttachmentRefused(TAttachmentRefusal::TooLarge,
                             std::to_string(TAttachments::kMaxSize / (1024 * 1024)),
                             "The file is larger than the limit of " +
                                 std::to_string(TAttachments::kMaxSize / (1024 * 1024)) + " MB.");
  std::ifstream in(path, std::ios::binary);
  if (error || !in || std::filesystem::is_directory(path))
    throw std::runtime_error("Cannot read the file: " + path.string());
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(size));
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("Cannot read the file: " + path.string());
  return Attach(index, finalName, bytes);
}

std::string TSessionAttachments::FreeName(int index, const std::string& wanted) const {
  const std::int32_t pageId = FSession.PageAt(index).Id();
  if (!Files().Find(pageId, wanted)) return wanted;
  const std::size_t dot = wanted.rfind('.');
  const bool extension = dot != std::string::npos && dot > 0;
  const std::string stem = extension ? wanted.substr(0, dot) : wanted;
  const std::string suffix = extension ? wanted.substr(dot) : std::string();
  for (int number = 2;; ++number) {
    std::string name = stem + " (" + std::to_string(number) + ")" + suffix;
    if (!Files().Find(pageId, name)) return name;
  }
}

TAttachmentRename TSessionAttachments::Rename(int index, const std::string& name,
                                              const std::string& newName) {
  const TWikiSession::TCommandCheck check(FSession);
  TDocument& page = FSession.PageAt(index);
  TAttachments::CheckName(newName);
  TAttachmentRename result;
  result.PageReadOnly = page.ReadOnly();
  std::optional<std::string> text;
  if (!page.ReadOnly()) {
    const std::string rewritten = RewriteAttachmentReferences(page.Content(), page.Notation(), name, newName);
    if (rewritten != page.Content()) text = rewritten;
  }
  FSession.File().Transaction([&] {
    Files().Rename(page.Id(), name, newName);
    if (text) {
      TPageChanges changes;
      changes.Content = *text;
      FSession.ChangePage(index, changes);
    }
  });
  result.ReferencesRewritten = text.has_value();
  result.Attachment = *Files().Find(page.Id(), newName);
  return result;
}

void TSessionAttachments::Delete(int index, const std::string& name) {
  const TWikiSession::TCommandCheck check(FSession);
  Files().Delete(FSession.PageAt(index).Id(), name);
}

std::vector<TAttachment> TSessionAttachments::Deleted(int index) const {
  return Files().Deleted(FSession.PageAt(index).Id());
}

TAttachment TSessionAttachments::Restore(int index, std::int64_t attachmentId, const std::string& newName) {
  const TWikiSession::TCommandCheck check(FSession);
  const std::int32_t pageId = FSession.PageAt(index).Id();
  bool ofThisPage = false;
  for (const TAttachment& deleted : Files().Deleted(pageId))
    ofThisPage = ofThisPage || deleted.Id == attachmentId;
  if (!ofThisPage)
    throw EAttachmentRefused(TAttachmentRefusal::NotFound, std::to_string(attachmentId),
                             "The page has no deleted attachment " + std::to_string(attachmentId) + ".");
  return Files().Restore(attachmentId, newName);
}

std::int64_t TSessionAttachments::CleanUp() {
  const TWikiSession::TCommandCheck check(FSession);
  return Files().CleanUp();
}

}  // namespace brisko
