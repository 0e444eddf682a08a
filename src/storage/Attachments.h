#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace brisko {

class TWikiFile;

// One file attached to a page, without its bytes.
struct TAttachment {
  std::int64_t Id = 0;  // stable for the row's life, also while it is deleted
  std::int32_t PageId = 0;
  std::string Name;
  std::string Hash;  // SHA-256 of the bytes, hexadecimal
  std::string Type;  // MIME type
  std::int64_t Size = 0;
  std::string CreatedAt, UpdatedAt;  // UTC "YYYY-MM-DD HH:MM:SS"
  std::string DeletedAt;             // empty while attached
};

// Why an attachment command was refused. `Subject` is the name or the size limit the message
// names.
enum class TAttachmentRefusal { NameEmpty, NameInvalid, NameTaken, TooLarge, NotFound };

class EAttachmentRefused : public std::runtime_error {
 public:
  EAttachmentRefused(TAttachmentRefusal kind, const std::string& subject, const std::string& message)
      : std::runtime_error(message), kind_(kind), subject_(subject) {}
  TAttachmentRefusal kind() const { return kind_; }
  const std::string& subject() const { return subject_; }

 private:
  TAttachmentRefusal kind_;
  std::string subject_;
};

// Files kept inside the wiki file, in added tables like the page history: `attachment_content`
// holds each distinct content once, by its SHA-256, and `attachments` each page's files by name.
// The tables are made by the first attach; readers that know only the page tables never see them
// and still read and change pages. Rows are keyed by page id, which a rename keeps and which is
// never given to another page, so an attachment follows its page through renames, and the files
// of a deleted page stay beside it, as its last text does, until the page is made again.
//
// Deleting an attachment only marks it; "clean up" removes for good what is marked, the files of
// pages that no longer exist and then every content no row refers to.
class TAttachments {
 public:
  explicit TAttachments(TWikiFile& file) : FFile(file) {}

  // The largest file that can be attached: 100 MiB.
  static constexpr std::int64_t kMaxSize = 100 * 1024 * 1024;

  // Raises EAttachmentRefused unless `name` can be a file name on every system the wiki goes to:
  // not empty, UTF-8, at most 255 bytes, no "/" or "\", no "..", no control character, not
  // starting or ending with white space.
  static void CheckName(const std::string& name);
  // The MIME type of a file by its first bytes, else by its name's extension.
  static std::string TypeOf(std::string_view name, std::string_view bytes);

  // Attaches `bytes` to the page as `name`; a name the page already uses is refused, as is a file
  // over kMaxSize.
  TAttachment Attach(std::int32_t pageId, const std::string& name, std::string_view bytes);
  // The page's attachments (those not deleted), by name.
  std::vector<TAttachment> List(std::int32_t pageId) const;
  std::optional<TAttachment> Find(std::int32_t pageId, const std::string& name) const;
  // The attachment's bytes.
  std::string Content(const TAttachment& attachment) const;
  void Rename(std::int32_t pageId, const std::string& name, const std::string& newName);
  // Marks the attachment deleted; Restore brings it back.
  void Delete(std::int32_t pageId, const std::string& name);
  // The page's deleted attachments, most recently deleted first.
  std::vector<TAttachment> Deleted(std::int32_t pageId) const;
  // Attaches a deleted attachment again, named `newName` or else its old name.
  TAttachment Restore(std::int64_t attachmentId, const std::string& newName = {});
  // Gives the page `toPageId` the attachments of `fromPageId` (a copy of the page).
  void CopyPage(std::int32_t fromPageId, std::int32_t toPageId);
  // Moves every row of `fromPageId`, deleted ones too, to `toPageId` (a deleted page made again).
  void MovePage(std::int32_t fromPageId, std::int32_t toPageId);
  // Removes deleted attachments, those of pages that no longer exist and the content no
  // attachment refers to any more. Returns the bytes of content removed.
  std::int64_t CleanUp();

 private:
  void EnsureTables();
  bool TablesExist() const;
  std::vector<TAttachment> Select(const std::string& where, std::int64_t key) const;
  void CheckFree(std::int32_t pageId, const std::string& name) const;

  TWikiFile& FFile;
};

}  // namespace brisko
