#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/Attachments.h"

namespace brisko {

class TWikiSession;

// What renaming an attachment changed.
struct TAttachmentRename {
  TAttachment Attachment;            // as it is now
  bool ReferencesRewritten = false;  // the page's text changed
  bool PageReadOnly = false;         // the page is read-only, so its text was left as it is
};

// The files attached to the session's pages (see TAttachments). The page commands of the session
// keep them with their page: a copy of a page gets copies of its files, a renamed page keeps them,
// a deleted page keeps them beside it and a page made again from the deleted one gets them back.
class TSessionAttachments {
 public:
  explicit TSessionAttachments(TWikiSession& session) : FSession(session) {}
  TSessionAttachments(const TSessionAttachments&) = delete;
  TSessionAttachments& operator=(const TSessionAttachments&) = delete;

  std::vector<TAttachment> List(int index) const;
  std::vector<TAttachment> ListOf(std::int32_t pageId) const;
  // Of a page by id (the view asks for the page it shows).
  std::optional<TAttachment> FindOf(std::int32_t pageId, const std::string& name) const;
  std::string ContentOf(const TAttachment& attachment) const;
  // The bytes of the page's attachment `name`; EAttachmentRefused (NotFound) when there is none.
  std::string Content(int index, const std::string& name) const;

  TAttachment Attach(int index, const std::string& name, std::string_view bytes);
  // Attaches the file at `path` as `name`, or under its own file name; a file over the limit is
  // refused before it is read. std::runtime_error when it cannot be read.
  TAttachment AttachFile(int index, const std::filesystem::path& path, const std::string& name = {});
  // `wanted`, or when the page has that name already "stem (2).ext", "stem (3).ext", ...
  std::string FreeName(int index, const std::string& wanted) const;
  // Renames the attachment and, unless the page is read-only, points the page's references to it
  // at the new name, both in one transaction.
  TAttachmentRename Rename(int index, const std::string& name, const std::string& newName);
  void Delete(int index, const std::string& name);
  std::vector<TAttachment> Deleted(int index) const;
  // Attaches one of the page's deleted attachments again, named `newName` or else its old name.
  TAttachment Restore(int index, std::int64_t attachmentId, const std::string& newName = {});
  // See TAttachments::CleanUp.
  std::int64_t CleanUp();

 private:
  TAttachments Files() const;

  TWikiSession& FSession;
};

}  // namespace brisko
