#include "cli/CliTestSupport.h"

namespace {

using namespace clitest;

const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0data", 6);
const std::string kPngHash = "f93423e9317809710db21ed6c96b7b34bb60595374b767895aa89a2c7f08cba0";
const std::string kHelloHash = "5891b5b522d5df086d0ff0b110fbd9d21bb4fc7163af34d08286a2e846f6be03";

class AttachmentsCliTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    wiki_ = (dir_ / "a.wiki").string();
    Ok({"new", wiki_});
    Ok({"add", wiki_, "Page"}, "![](shot.png)\n");
    WriteFile(dir_ / "shot.png", kPng);
    WriteFile(dir_ / "hello.txt", "hello\n");
  }
  std::string Ok(const std::vector<std::string>& args, const std::string& input = "") {
    Result r = Run(args, input);
    EXPECT_EQ(r.code, 0) << args[0] << ": " << r.err;
    return r.out;
  }
  std::string Path(const std::string& name) { return (dir_ / name).string(); }
  std::string wiki_;
};

TEST_F(AttachmentsCliTest, AttachListExtractAndDetach) {
  Ok({"attach", wiki_, "Page", Path("shot.png"), Path("hello.txt")});
  Ok({"attach", wiki_, "Page", Path("hello.txt"), "--name", "copy of hello.txt"});
  EXPECT_EQ(Ok({"attachments", wiki_, "Page"}), "copy of hello.txt\t6\ttext/plain\t" + kHelloHash +
                                                    "\nhello.txt\t6\ttext/plain\t" + kHelloHash +
                                                    "\nshot.png\t14\timage/png\t" + kPngHash + "\n");
  EXPECT_EQ(Ok({"extract", wiki_, "Page", "shot.png"}), kPng);
  Ok({"extract", wiki_, "Page", "shot.png", Path("out.png")});
  EXPECT_EQ(ReadFile(dir_ / "out.png"), kPng);
  fs::create_directories(dir_ / "folder");
  Ok({"extract", wiki_, "Page", "hello.txt", Path("folder")});
  EXPECT_EQ(ReadFile(dir_ / "folder" / "hello.txt"), "hello\n");

  Ok({"detach", wiki_, "Page", "hello.txt"});
  EXPECT_EQ(Ok({"attachments", wiki_, "Page"}), "copy of hello.txt\t6\ttext/plain\t" + kHelloHash +
                                                    "\nshot.png\t14\timage/png\t" + kPngHash + "\n");
  // The page itself is as it was.
  EXPECT_EQ(Ok({"show", wiki_, "Page"}), "![](shot.png)\n");
}

TEST_F(AttachmentsCliTest, RefusalsSayWhyAndChangeNothing) {
  Ok({"attach", wiki_, "Page", Path("hello.txt")});
  fs::create_directories(dir_ / "folder");
  WriteFile(dir_ / "existing", "keep");
  const struct {
    std::vector<std::string> Args;
    int Code;
    std::string Error;
  } cases[] = {
      {{"attach", wiki_, "Page", Path("shot.png"), Path("hello.txt")},
       1,
       "brisko-cli: The page \"Page\" already has an attachment named \"hello.txt\".\n"},
      {{"attach", wiki_, "Page", Path("shot.png"), "--name", "../x.png"},
       1,
       "brisko-cli: The attachment name \"../x.png\" cannot be used (no folder separators, \"..\", control "
       "characters or spaces at either end; at most 255 bytes).\n"},
      {{"attach", wiki_, "Page", Path("shot.png"), Path("hello.txt"), "--name", "x"},
       2,
       "brisko-cli: --name needs exactly one PATH\nusage: brisko-cli attach FILE TITLE PATH... [--name "
       "NAME]\n"},
      {{"attach", wiki_, "Page", Path("missing.png")},
       1,
       "brisko-cli: cannot read '" + Path("missing.png") + "'\n"},
      {{"attach", wiki_, "Page", Path("folder")}, 1, "brisko-cli: cannot read '" + Path("folder") + "'\n"},
      {{"attach", wiki_, "Nowhere", Path("shot.png")}, 1, "brisko-cli: no page named \"Nowhere\"\n"},
      {{"detach", wiki_, "Page", "shot.png"},
       1,
       "brisko-cli: the page \"Page\" has no attachment \"shot.png\"\n"},
      {{"extract", wiki_, "Page", "hello.txt", Path("existing")},
       1,
       "brisko-cli: file already exists: " + Path("existing") + "\n"},
      {{"extract", wiki_, "Page", "hello.txt", Path("no/such/folder/x")},
       1,
       "brisko-cli: cannot write '" + Path("no/such/folder/x") + "'\n"},
  };
  for (const auto& item : cases) {
    const Result r = Run(item.Args);
    EXPECT_EQ(r.code, item.Code) << item.Args[0] << " " << item.Args.back();
    EXPECT_EQ(r.err, item.Error);
  }
  // shot.png came before the refused name in the first case; all or none, so it is not there.
  EXPECT_EQ(Ok({"attachments", wiki_, "Page"}), "hello.txt\t6\ttext/plain\t" + kHelloHash + "\n");
  EXPECT_EQ(ReadFile(dir_ / "existing"), "keep");
}

TEST_F(AttachmentsCliTest, AFileOverTheLimitIsRefusedInJapaneseToo) {
  // Sparse: the size is refused before a byte is read.
  {
    std::ofstream big(dir_ / "big.bin", std::ios::binary);
    big.seekp(100 * 1024 * 1024);
    big.put('x');
  }
  locale_ = "ja_JP.UTF-8";
  const Result r = Run({"attach", wiki_, "Page", Path("big.bin")});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err,
            "brisko-cli: ファイル「" + Path("big.bin") + "」は添付できる大きさ 100 MB を超えています。\n");
  EXPECT_EQ(Ok({"attachments", wiki_, "Page"}), "");
}

TEST_F(AttachmentsCliTest, CleanUpFreesWhatNoAttachmentUsesOnce) {
  Ok({"attach", wiki_, "Page", Path("shot.png"), Path("hello.txt")});
  Ok({"attach", wiki_, "Page", Path("hello.txt"), "--name", "again.txt"});
  // Nothing deleted yet; then one of two names of the same content, which stays.
  EXPECT_EQ(Ok({"cleanup", wiki_}), "0 bytes freed\n");
  Ok({"detach", wiki_, "Page", "hello.txt"});
  EXPECT_EQ(Ok({"cleanup", wiki_}), "0 bytes freed\n");
  Ok({"detach", wiki_, "Page", "shot.png"});
  Ok({"detach", wiki_, "Page", "again.txt"});
  EXPECT_EQ(Ok({"cleanup", wiki_}), "20 bytes freed\n");
  EXPECT_EQ(Ok({"cleanup", wiki_}), "0 bytes freed\n");
  EXPECT_EQ(Ok({"attachments", wiki_, "Page"}), "");
  locale_ = "ja_JP.UTF-8";
  EXPECT_EQ(Ok({"cleanup", wiki_}), "0 バイトを解放しました\n");
  const Result missing = Run({"cleanup", Path("none.wiki")});
  EXPECT_EQ(missing.code, 1);
}

}  // namespace
