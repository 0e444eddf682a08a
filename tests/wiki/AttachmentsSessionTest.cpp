/*
 * Tests attachments from the text that names them to the session that stores them. One group works
 * on strings alone: rewriting references after a rename, writing new references and turning
 * relative links in finished HTML into attachment addresses. The session group runs on a wiki with
 * two pages and checks that files follow their page through copying, renaming, deletion and
 * restoring. The two meet in Rename, which changes the stored name and the references in the page
 * text together.
 */
#include "wiki/AttachmentLinks.h"
#include "wiki/AttachmentReferences.h"
#include "wiki/SessionAttachments.h"
#include "wiki/SessionWiki.h"

namespace brisko::testing {
namespace {

// The eight-byte PNG signature and five bytes of filler, 13 bytes in all. The length is given
// because the literal is used as raw bytes.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "image";

TEST(AttachmentReferencesTest, RewritesEveryReferenceInItsNotationAndNothingElse) {
  // The new name has a space so that each form shows its own escaping: a bare Markdown address
  // gets b%20c.png, while one in angle brackets and a Pukiwiki ref take the name as it is. Only a
  // whole address matches, so a.pngx stays, and so does the link text [a.png]. In Pukiwiki, lines
  // starting with a blank or with // are left alone, and #ref counts only at the start of a line.
  // Plain text has no references at all.
  const struct {
    TNotation Notation;
    std::string Text, Expected;
  } cases[] = {
      {TNotation::Markdown, "![](a.png) [x](a.png \"t\") [y](<a.png>) ![](a.pngx) [a.png](b.png)",
       "![](b%20c.png) [x](b%20c.png \"t\") [y](<b c.png>) ![](a.pngx) [a.png](b.png)"},
      {TNotation::Markdown, "[r]: a.png\n  [s]: <a.png> \"t\"\n", "[r]: b%20c.png\n  [s]: <b c.png> \"t\"\n"},
      // Percent-escapes and backslash escapes name the same file.
      {TNotation::Markdown, "![](a%2Epng) ![](a\\.png)", "![](b%20c.png) ![](b%20c.png)"},
      // Code stays as it is.
      {TNotation::Markdown,
       "`![](a.png)` ``x ![](a.png)``\n```\n![](a.png)\n```\n    ![](a.png)\n![](a.png)\r\n",
       "`![](a.png)` ``x ![](a.png)``\n```\n![](a.png)\n```\n    ![](a.png)\n![](b%20c.png)\r\n"},
      {TNotation::Pukiwiki,
       "#ref(a.png)\n#ref( a.png ,left)\ntext &ref(a.png); &ref(a.png,50%); &ref(x.png);\n",
       "#ref(b c.png)\n#ref( b c.png ,left)\ntext &ref(b c.png); &ref(b c.png,50%); &ref(x.png);\n"},
      {TNotation::Pukiwiki, " &ref(a.png);\n// &ref(a.png);\nx #ref(a.png)\n![](a.png)",
       " &ref(a.png);\n// &ref(a.png);\nx #ref(a.png)\n![](a.png)"},
      {TNotation::Text, "![](a.png) &ref(a.png);", "![](a.png) &ref(a.png);"},
  };
  for (const auto& item : cases)
    EXPECT_EQ(RewriteAttachmentReferences(item.Text, item.Notation, "a.png", "b c.png"), item.Expected)
        << item.Text;
}

TEST(AttachmentReferencesTest, InsertedReferencesNameTheFileBack) {
  EXPECT_EQ(AttachmentReference(TNotation::Markdown, "shot 1.png", true), "![](shot%201.png)");
  // Link text and address are escaped by different rules: the underscore gets a backslash in the
  // text, while the address has its blank and parentheses percent-encoded so that they can't end
  // the link early.
  EXPECT_EQ(AttachmentReference(TNotation::Markdown, "a_b (1).pdf", false),
            "[a\\_b (1).pdf](a_b%20%281%29.pdf)");
  EXPECT_EQ(AttachmentReference(TNotation::Pukiwiki, "x.png", true), "&ref(x.png);");
  // Characters that mean something in an address must survive the round trip. A bare # or ? would
  // cut the name short, and a bare % would look like the start of an escape.
  for (const std::string name : {"shot 1.png", "a(b)%c#d?.png", "日本語.png"})
    EXPECT_EQ(DecodeMarkdownAddress(MarkdownAttachmentAddress(name)), name);
}

class AttachmentsSessionTest : public ::testing::Test {
 protected:
  // Page 0 is titled A and already names photo.png and doc.pdf, though no file is attached yet;
  // each test attaches what it needs. Page 1 holds only "other".
  void SetUp() override {
    MakeSessionWiki(folder_.path() / "w.wiki", {"![](photo.png) and [doc](doc.pdf)", "other"});
    session_.Open(folder_.path() / "w.wiki");
  }
  std::vector<std::string> Names(int index) {
    std::vector<std::string> names;
    for (const TAttachment& attachment : session_.Attachments().List(index)) names.push_back(attachment.Name);
    return names;
  }
  TempFolder folder_;
  TWikiSession session_;
};

TEST_F(AttachmentsSessionTest, RenameRewritesTheReferencesOfThePageUnlessItIsReadOnly) {
  session_.Attachments().Attach(0, "photo.png", kPng);
  const TAttachmentRename renamed = session_.Attachments().Rename(0, "photo.png", "cat.png");
  EXPECT_TRUE(renamed.ReferencesRewritten);
  EXPECT_EQ(renamed.Attachment.Name, "cat.png");
  // Only the renamed file's reference changes; doc.pdf stays.
  EXPECT_EQ(session_.PageByTitle("A")->Content(), "![](cat.png) and [doc](doc.pdf)");
  // The replaced text is kept like that of any save.
  EXPECT_EQ(VersionTexts(session_, session_.Pages()[0].Id()),
            (std::vector<std::string>{"![](photo.png) and [doc](doc.pdf)"}));

  TPageChanges readOnly;
  readOnly.ReadOnly = true;
  session_.ChangePage(0, readOnly);
  // A read-only page does not block the rename, only the change of its text. The file becomes
  // dog.png while the text goes on naming cat.png, and the two flags let a caller tell the user
  // so.
  const TAttachmentRename kept = session_.Attachments().Rename(0, "cat.png", "dog.png");
  EXPECT_FALSE(kept.ReferencesRewritten);
  EXPECT_TRUE(kept.PageReadOnly);
  EXPECT_EQ(Names(0), (std::vector<std::string>{"dog.png"}));
  EXPECT_EQ(session_.PageByTitle("A")->Content(), "![](cat.png) and [doc](doc.pdf)");
}

TEST_F(AttachmentsSessionTest, AFailedRenameLeavesTextAndNames) {
  session_.Attachments().Attach(0, "photo.png", kPng);
  session_.Attachments().Attach(0, "cat.png", "c");
  // The name cat.png is taken, so the rename is refused as a whole: neither file nor text may have
  // changed halfway.
  EXPECT_THROW(session_.Attachments().Rename(0, "photo.png", "cat.png"), EAttachmentRefused);
  // Names come back sorted, not in the order of attaching: photo.png went in first.
  EXPECT_EQ(Names(0), (std::vector<std::string>{"cat.png", "photo.png"}));
  // Checked by title and by index, so that both ways to the page show the old text.
  EXPECT_EQ(session_.PageByTitle("A")->Content(), "![](photo.png) and [doc](doc.pdf)");
  EXPECT_EQ(session_.Pages()[0].Content(), "![](photo.png) and [doc](doc.pdf)");
}

TEST_F(AttachmentsSessionTest, AttachmentsFollowCopyRenameDeleteAndRestoreOfThePage) {
  session_.Attachments().Attach(0, "photo.png", kPng);
  // CopyPage takes no index; it copies the current page.
  session_.SetCurrentIndex(0);
  const int copy = session_.CopyPage("A copy");
  EXPECT_EQ(Names(copy), (std::vector<std::string>{"photo.png"}));
  session_.RenamePage(0, "Renamed");
  EXPECT_EQ(Names(session_.IndexOfTitle("Renamed")), (std::vector<std::string>{"photo.png"}));

  // Kept before the deletion because restoring asks for the old id, and the restored page gets a
  // new one.
  const std::int32_t oldId = session_.Pages()[0].Id();
  session_.DeletePage(0);
  const int restored = session_.History().RestoreDeletedPage(oldId);
  EXPECT_NE(session_.Pages()[static_cast<std::size_t>(restored)].Id(), oldId);
  EXPECT_EQ(Names(restored), (std::vector<std::string>{"photo.png"}));
  EXPECT_EQ(session_.Attachments().Content(restored, "photo.png"), kPng);
  // The copy's file is its own, and both share one stored content.
  session_.Attachments().Delete(restored, "photo.png");
  EXPECT_EQ(Names(session_.IndexOfTitle("A copy")), (std::vector<std::string>{"photo.png"}));
  // The original, the copy and the restored page all used the same bytes, so one row is enough. It
  // must outlast the deletion above, as the copy still needs it.
  EXPECT_EQ(QueryOutside(folder_.path() / "w.wiki", "SELECT count(*) FROM attachment_content"), "1");
}

TEST_F(AttachmentsSessionTest, DeleteRestoreAndCleanUp) {
  session_.Attachments().Attach(0, "photo.png", kPng);
  session_.Attachments().Delete(0, "photo.png");
  EXPECT_TRUE(Names(0).empty());
  const auto deleted = session_.Attachments().Deleted(0);
  // Must stop here on failure, since deleted[0] is used below.
  ASSERT_EQ(deleted.size(), 1u);
  // Another page's deleted file is not this page's to restore.
  EXPECT_THROW(session_.Attachments().Restore(1, deleted[0].Id), EAttachmentRefused);
  session_.Attachments().Restore(0, deleted[0].Id);
  EXPECT_EQ(Names(0), (std::vector<std::string>{"photo.png"}));
  session_.Attachments().Delete(0, "photo.png");
  // Returns the bytes freed. The file was deleted twice, but its content was stored once, so the
  // result is 13 and not 26. After this there is nothing left to restore.
  EXPECT_EQ(session_.Attachments().CleanUp(), static_cast<std::int64_t>(kPng.size()));
  EXPECT_TRUE(session_.Attachments().Deleted(0).empty());
}

TEST_F(AttachmentsSessionTest, AttachFileAndFreeNames) {
  const auto path = folder_.path() / "shot.png";
  WriteBytes(path, kPng);
  EXPECT_EQ(session_.Attachments().AttachFile(1, path).Name, "shot.png");
  // FreeName only proposes a name and reserves nothing: the next answer moves on to (3) only
  // because (2) is attached in between.
  EXPECT_EQ(session_.Attachments().FreeName(1, "shot.png"), "shot (2).png");
  session_.Attachments().AttachFile(1, path, "shot (2).png");
  EXPECT_EQ(session_.Attachments().FreeName(1, "shot.png"), "shot (3).png");
  EXPECT_EQ(session_.Attachments().FreeName(1, "new.png"), "new.png");
  EXPECT_THROW(session_.Attachments().AttachFile(1, folder_.path() / "missing.png"), std::runtime_error);
  // A folder is refused like a missing file, and the list below shows that neither attempt left an
  // entry behind.
  EXPECT_THROW(session_.Attachments().AttachFile(1, folder_.path()), std::runtime_error);
  // "shot (2).png" sorts first because a blank comes before a dot.
  EXPECT_EQ(Names(1), (std::vector<std::string>{"shot (2).png", "shot.png"}));
}

}  // namespace
}  // namespace brisko::testing

namespace brisko::testing {
namespace {

TEST(AttachmentLinksTest, RelativeReferencesToThePagesFilesPointAtTheirAddress) {
  // The type decides how a ref is shown: an image becomes an img element, while the PDF becomes a
  // link with its name as the text.
  std::vector<TAttachment> files(3);
  files[0].Name = "photo 1.png";
  files[0].Type = "image/png";
  files[1].Name = "doc.pdf";
  files[1].Type = "application/pdf";
  files[2].Name = "a&b.png";
  files[2].Type = "image/png";
  const TAttachmentAddress address{"brisko://attachment/1/7/", {}};
  // An address is decoded before it is compared with the names, then encoded anew. In the third
  // case a&amp;b.png becomes a&b.png, which matches the third file, and is written as a%26b.png.
  // Only src, href and data-attachment are looked at, so a file name in the title of an abbr stays
  // as it is.
  const struct {
    std::string Html, Expected;
  } cases[] = {
      {"<p><img alt=\"\" src=\"photo%201.png\" /> <a href=\"doc.pdf\">d</a></p>",
       "<p><img alt=\"\" src=\"brisko://attachment/1/7/photo%201.png\" /> <a "
       "href=\"brisko://attachment/1/7/doc.pdf\">d</a></p>"},
      // Absolute, rooted, fragment and unknown addresses stay.
      {"<a href=\"https://x/doc.pdf\">a</a><a href=\"/doc.pdf\">b</a><a href=\"#doc.pdf\">c</a><img "
       "src=\"x.png\" />",
       "<a href=\"https://x/doc.pdf\">a</a><a href=\"/doc.pdf\">b</a><a href=\"#doc.pdf\">c</a><img "
       "src=\"x.png\" />"},
      {"<img src=\"a&amp;b.png\" />", "<img src=\"brisko://attachment/1/7/a%26b.png\" />"},
      // The ref plugin: an image, a link for another file, text for a name the page lacks.
      {"<img class=\"attachment-ref\" data-attachment=\"photo 1.png\" alt=\"photo 1.png\" />",
       "<img class=\"attachment\" src=\"brisko://attachment/1/7/photo%201.png\" alt=\"photo 1.png\" />"},
      {"<p><img class=\"attachment-ref\" data-attachment=\"doc.pdf\" alt=\"doc.pdf\" /></p>",
       "<p><a class=\"attachment\" href=\"brisko://attachment/1/7/doc.pdf\">doc.pdf</a></p>"},
      {"<img class=\"attachment-ref\" data-attachment=\"&lt;none&gt;\" alt=\"&lt;none&gt;\" />",
       "<span class=\"attachment-missing\">&lt;none&gt;</span>"},
      {"<p>text <abbr title=\"doc.pdf\">x</abbr></p>", "<p>text <abbr title=\"doc.pdf\">x</abbr></p>"},
  };
  for (const auto& item : cases) EXPECT_EQ(ResolveAttachmentLinks(item.Html, address, files), item.Expected);
  // A page without files keeps its HTML, but a ref to nothing still shows as missing.
  EXPECT_EQ(ResolveAttachmentLinks("<img src=\"photo.png\" />", address, {}), "<img src=\"photo.png\" />");
  // There is no class here, so data-attachment alone marks the element as a ref, and its value
  // becomes the text shown.
  EXPECT_EQ(ResolveAttachmentLinks("<img data-attachment=\"x\" />", address, {}),
            "<span class=\"attachment-missing\">x</span>");
}

}  // namespace
}  // namespace brisko::testing
