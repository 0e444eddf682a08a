/*
 * Checks, against a real wiki database, how files attached to pages are stored, named, deleted,
 * restored and typed, and checks the SHA-256 helper whose digest serves as an attachment's hash.
 * Tests build pages through the fixture, change attachments through short-lived store objects,
 * then compare the listed names with the number of stored content rows. Names belong to a page
 * while content is shared by equal bytes, so the two are checked separately. Deletion keeps a file
 * restorable, and its bytes stay until a clean-up finds nothing referring to them.
 */
#include "storage/Attachments.h"

#include <sqlite3.h>

#include "storage/Sha256.h"
#include "storage/TempWiki.h"

namespace brisko::testing {
namespace {

// The lengths are explicit because the second literal starts with NUL bytes: built from a plain C
// string it would be empty. The result is 8 + 8 + 6 = 22 bytes.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\rIHDR", 8) + "pixels";

class AttachmentsTest : public WikiTest {
 protected:
  // Builds a new object over the same wiki at each call, so a check can't lean on members of the
  // object that made the change.
  TAttachments Files() { return TAttachments(wiki_); }
  // Keeps the order List returns, and the tests compare it exactly: names come sorted, not in
  // order of attaching, and deleted files are left out.
  std::vector<std::string> Names(std::int32_t pageId) {
    std::vector<std::string> names;
    for (const TAttachment& attachment : Files().List(pageId)) names.push_back(attachment.Name);
    return names;
  }
  // Turns a refusal into a value to compare. Another exception type passes through and fails the
  // test by itself. If nothing is thrown, the recorded failure counts even where the caller
  // expects NotFound, which is returned here just to have a value.
  TAttachmentRefusal RefusalOf(const std::function<void()>& command) {
    try {
      command();
    } catch (const EAttachmentRefused& refused) {
      return refused.kind();
    }
    ADD_FAILURE() << "not refused";
    return TAttachmentRefusal::NotFound;
  }
  // Call it after the first Attach: a wiki without attachments doesn't have this table yet.
  long long ContentRows() { return QueryInt("SELECT count(*) FROM attachment_content"); }
};

TEST(Sha256Test, KnownDigests) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // 56 bytes: the length no longer fits the first padding block.
  EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  // 1,000,000 bytes are exactly 15,625 blocks of 64, so the padding needs a whole block of its
  // own, after many rounds of carried state.
  EXPECT_EQ(Sha256Hex(std::string(1000000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST_F(AttachmentsTest, AttachListAndReadBackWithoutTouchingAWikiThatHasNone) {
  const std::int32_t page = AddPage("Page", 10);
  EXPECT_TRUE(Files().List(page).empty());
  EXPECT_EQ(Files().CleanUp(), 0);
  // Listing and cleaning up must not create the attachment tables; the first Attach does.
  EXPECT_EQ(QueryInt("SELECT count(*) FROM sqlite_master WHERE name LIKE 'attachment%'"), 0);

  const std::string binary("a\0b\xff", 4);
  Files().Attach(page, "photo.png", kPng);
  const TAttachment notes = Files().Attach(page, "notes.bin", binary);
  EXPECT_EQ(Names(page), (std::vector<std::string>{"notes.bin", "photo.png"}));
  const auto photo = Files().Find(page, "photo.png");
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->Type, "image/png");
  EXPECT_EQ(photo->Size, static_cast<std::int64_t>(kPng.size()));
  EXPECT_EQ(photo->Hash, Sha256Hex(kPng));
  // 19 characters is the length of a time written as YYYY-MM-DD HH:MM:SS.
  EXPECT_EQ(photo->CreatedAt.size(), 19u);
  EXPECT_TRUE(photo->DeletedAt.empty());
  EXPECT_EQ(Files().Content(*photo), kPng);
  EXPECT_EQ(Files().Content(notes), binary);
  EXPECT_EQ(notes.Type, "application/octet-stream");
  // Adding the attachment tables must leave the wiki's data version at 1.
  EXPECT_EQ(Schema().DataVersion(), 1);
}

TEST_F(AttachmentsTest, SameContentIsStoredOnce) {
  const std::int32_t first = AddPage("First", 10);
  const std::int32_t second = AddPage("Second", 20);
  Files().Attach(first, "a.png", kPng);
  Files().Attach(first, "b.png", kPng);
  Files().Attach(second, "c.png", kPng);
  // Three names on two pages, one row: sharing works across pages as well as within one.
  EXPECT_EQ(ContentRows(), 1);
  Files().Attach(second, "d.txt", "other");
  EXPECT_EQ(ContentRows(), 2);
}

TEST_F(AttachmentsTest, RefusalsChangeNothing) {
  const std::int32_t page = AddPage("Page", 10);
  Files().Attach(page, "a.txt", "a");
  const struct {
    std::string Name;
    TAttachmentRefusal Kind;
  } cases[] = {
      {"", TAttachmentRefusal::NameEmpty},
      {"a.txt", TAttachmentRefusal::NameTaken},
      {"../x", TAttachmentRefusal::NameInvalid},
      {"..", TAttachmentRefusal::NameInvalid},
      {".", TAttachmentRefusal::NameInvalid},
      {"dir/x", TAttachmentRefusal::NameInvalid},
      {"dir\\x", TAttachmentRefusal::NameInvalid},
      {"tab\tx", TAttachmentRefusal::NameInvalid},
      {"line\nx", TAttachmentRefusal::NameInvalid},
      {std::string("nul\0x", 5), TAttachmentRefusal::NameInvalid},
      {"\xff.png", TAttachmentRefusal::NameInvalid},
      {" lead", TAttachmentRefusal::NameInvalid},
      {std::string(256, 'n'), TAttachmentRefusal::NameInvalid},
  };
  // The page already holds a.txt, which is what makes the second row a taken name. The NUL case
  // has an explicit length of 5, or it would shrink to the valid name "nul".
  for (const auto& item : cases)
    EXPECT_EQ(RefusalOf([&] { Files().Attach(page, item.Name, "x"); }), item.Kind) << item.Name;
  EXPECT_EQ(RefusalOf([&] { Files().Rename(page, "a.txt", "b/c"); }), TAttachmentRefusal::NameInvalid);
  EXPECT_EQ(RefusalOf([&] { Files().Rename(page, "missing", "b"); }), TAttachmentRefusal::NotFound);
  EXPECT_EQ(RefusalOf([&] { Files().Delete(page, "missing"); }), TAttachmentRefusal::NotFound);
  EXPECT_EQ(RefusalOf([&] { Files().Attach(page, "big", std::string(TAttachments::kMaxSize + 1, 'x')); }),
            TAttachmentRefusal::TooLarge);
  EXPECT_EQ(Names(page), (std::vector<std::string>{"a.txt"}));
  // The one row is that of a.txt: the refused calls left no content behind, though they carried
  // other bytes.
  EXPECT_EQ(ContentRows(), 1);
  // Names that look odd but are plain file names.
  for (const std::string name : {"日本語 の 名前.pdf", ".hidden", "a.b.c", "x-(1).png"})
    Files().Attach(page, name, "x");
  EXPECT_EQ(Names(page).size(), 5u);
}

TEST_F(AttachmentsTest, RenameDeleteAndRestore) {
  const std::int32_t page = AddPage("Page", 10);
  Files().Attach(page, "a.png", kPng);
  Files().Attach(page, "b.txt", "b");
  EXPECT_EQ(RefusalOf([&] { Files().Rename(page, "a.png", "b.txt"); }), TAttachmentRefusal::NameTaken);
  Files().Rename(page, "a.png", "photo.png");
  EXPECT_EQ(Names(page), (std::vector<std::string>{"b.txt", "photo.png"}));

  Files().Delete(page, "photo.png");
  EXPECT_EQ(Names(page), (std::vector<std::string>{"b.txt"}));
  const auto deleted = Files().Deleted(page);
  ASSERT_EQ(deleted.size(), 1u);
  EXPECT_EQ(deleted[0].Name, "photo.png");
  EXPECT_FALSE(deleted[0].DeletedAt.empty());
  // The name is free again; restoring into it needs another name.
  Files().Attach(page, "photo.png", "new");
  // Without a second argument Restore goes back to the original name, now held by the new file.
  EXPECT_EQ(RefusalOf([&] { Files().Restore(deleted[0].Id); }), TAttachmentRefusal::NameTaken);
  const TAttachment restored = Files().Restore(deleted[0].Id, "old photo.png");
  EXPECT_EQ(Files().Content(restored), kPng);
  EXPECT_TRUE(Files().Deleted(page).empty());
  EXPECT_EQ(Names(page), (std::vector<std::string>{"b.txt", "old photo.png", "photo.png"}));
}

TEST_F(AttachmentsTest, CopyAndMoveFollowThePage) {
  const std::int32_t page = AddPage("Page", 10);
  const std::int32_t copy = AddPage("Copy", 20);
  Files().Attach(page, "a.png", kPng);
  Files().Attach(page, "gone.txt", "g");
  Files().Delete(page, "gone.txt");
  Files().CopyPage(page, copy);
  EXPECT_EQ(Names(copy), (std::vector<std::string>{"a.png"}));
  EXPECT_TRUE(Files().Deleted(copy).empty());
  // One row is the shared image, the other the bytes of gone.txt, which stay while its deleted
  // entry can be restored.
  EXPECT_EQ(ContentRows(), 2);
  // Each copy is its own: renaming one leaves the other.
  Files().Rename(copy, "a.png", "b.png");
  EXPECT_EQ(Names(page), (std::vector<std::string>{"a.png"}));

  // Moving takes deleted entries along, unlike copying. No page 99 was added: the move works on
  // ids alone.
  Files().MovePage(page, 99);
  EXPECT_TRUE(Files().List(page).empty());
  EXPECT_EQ(Names(99), (std::vector<std::string>{"a.png"}));
  EXPECT_EQ(Files().Deleted(99).size(), 1u);
}

TEST_F(AttachmentsTest, CleanUpRemovesWhatNothingRefersToAndSaysHowMuch) {
  const std::int32_t kept = AddPage("Kept", 10);
  const std::int32_t removed = AddPage("Removed", 20);
  Files().Attach(kept, "shared.png", kPng);
  Files().Attach(removed, "shared.png", kPng);
  Files().Attach(removed, "only.txt", "12345");
  Files().Attach(kept, "deleted.txt", "1234567");
  Files().Delete(kept, "deleted.txt");
  wiki_.Transaction([&] { Store().DeleteByIdWithContent(removed); });
  // A deleted page's files wait beside it.
  EXPECT_EQ(Names(removed), (std::vector<std::string>{"only.txt", "shared.png"}));

  // The result is in bytes: 5 of only.txt, whose page is gone, and 7 of deleted.txt. The image
  // isn't counted because the kept page still uses it.
  EXPECT_EQ(Files().CleanUp(), 5 + 7);
  EXPECT_EQ(ContentRows(), 1);
  EXPECT_EQ(Names(kept), (std::vector<std::string>{"shared.png"}));
  EXPECT_TRUE(Files().List(removed).empty());
  EXPECT_EQ(Files().Content(*Files().Find(kept, "shared.png")), kPng);
  EXPECT_EQ(Files().CleanUp(), 0);
}

TEST_F(AttachmentsTest, TypesByMagicBytesThenByName) {
  const struct {
    std::string Name, Bytes, Type;
  } cases[] = {
      {"noext", kPng, "image/png"},
      {"photo.txt", "\xff\xd8\xff\xe0", "image/jpeg"},
      {"anim", "GIF89a...", "image/gif"},
      {"x", std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), "image/webp"},
      {"short", "RIFF", "application/octet-stream"},
      {"doc", "%PDF-1.7", "application/pdf"},
      {"Drawing.SVG", "<svg/>", "image/svg+xml"},
      {"read.me.md", "# hi", "text/markdown"},
      {"data", "plain", "application/octet-stream"},
  };
  // Content wins over the name: photo.txt with JPEG bytes is image/jpeg. Otherwise the last
  // extension decides, in either case of letters. The bare "RIFF" is too short to hold the WEBP
  // mark and must fall back to the general type.
  for (const auto& item : cases)
    EXPECT_EQ(TAttachments::TypeOf(item.Name, item.Bytes), item.Type) << item.Name;
}

// Another program that knows only the page tables reads, changes, adds and deletes pages of a wiki
// with attachments, with plain statements; the attachments are still there for their pages.
TEST_F(AttachmentsTest, AReaderOfThePageTablesOnlyStillWorks) {
  const std::int32_t page = AddPage("Page", 10, "see ![](photo.png)");
  Files().Attach(page, "photo.png", kPng);
  wiki_.Close();

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  auto run = [&](const std::string& sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (error ? error : "");
    sqlite3_free(error);
  };
  std::string text;
  sqlite3_exec(
      db, "SELECT c.content FROM documents d JOIN contents c ON c.id = d.id WHERE d.title = 'Page'",
      [](void* out, int, char** values, char**) {
        *static_cast<std::string*>(out) = values[0];
        // Zero lets SQLite go on; another value would abort the query.
        return 0;
      },
      &text, nullptr);
  // Also catches a failed query, whose return code isn't checked: the text would still be empty.
  EXPECT_EQ(text, "see ![](photo.png)");
  run("UPDATE contents SET content = 'changed', updated_at = CURRENT_TIMESTAMP WHERE id = " +
      std::to_string(page));
  // Both inserts run on one connection, so last_insert_rowid() gives the new document's id and
  // ties the content to it.
  run("INSERT INTO documents (title, sort_order, notation) VALUES ('Other', 20, 1);"
      "INSERT INTO contents (id, content) VALUES (last_insert_rowid(), 'new');");
  run("UPDATE documents SET title = 'Renamed' WHERE id = " + std::to_string(page));
  sqlite3_close(db);

  wiki_.Open(file_);
  EXPECT_EQ(Names(page), (std::vector<std::string>{"photo.png"}));
  EXPECT_EQ(Store().FindByExactTitle("Renamed")->Content(), "changed");
  const std::int32_t other = Store().FindByExactTitle("Other")->Id();
  EXPECT_TRUE(Files().List(other).empty());
  Files().Attach(other, "photo.png", kPng);
  // The image attached to the outsider's page reuses the row stored before the wiki was closed.
  EXPECT_EQ(ContentRows(), 1);
}

}  // namespace
}  // namespace brisko::testing
