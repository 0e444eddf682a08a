#include "io/IoTestSupport.h"
#include "io/TarTestSupport.h"
#include "io/peers/JoplinImporter.h"
#include "io/peers/TarReader.h"

namespace brisko::testing {
namespace {

class TarReaderTest : public IoTest {};

// An archive that could write or read outside where it is unpacked, or that is damaged, is
// refused as a whole before anything is imported.
TEST_F(TarReaderTest, ArchivesThatCouldLeaveTheirFolderAreRefusedWhole) {
  const std::string note =
      TarMember("n.md", "Note\n\nbody\n\nid: 0123456789abcdef0123456789abcdef\ntype_: 1");
  std::string badChecksum = note + TarEnd();
  badChecksum[0] = 'm';
  struct Case {
    std::string name, bytes, message;
  };
  const std::vector<Case> cases = {
      {"parent", note + TarMember("../x.md", "x") + TarEnd(), "受け付けません"},
      {"deeper parent", note + TarMember("a/../../x.md", "x") + TarEnd(), "受け付けません"},
      {"absolute", note + TarMember("/etc/x.md", "x") + TarEnd(), "受け付けません"},
      {"symbolic link", note + TarMember("resources/l.png", "", '2') + TarEnd(), "受け付けません"},
      {"hard link", note + TarMember("l.md", "", '1') + TarEnd(), "受け付けません"},
      {"device", note + TarMember("dev", "", '3') + TarEnd(), "受け付けません"},
      {"backslash", note + TarMember("..\\x.md", "x") + TarEnd(), "受け付けません"},
      {"checksum", badChecksum, "壊れている"},
      {"cut short", note.substr(0, 700), "壊れている"},
      {"size past the end", TarHeader("n.md", 5000) + std::string(512, 'x'), "壊れている"},
      {"not a tar", std::string(2048, 'x'), "壊れている"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = Write("bad.jex", c.bytes);
    try {
      TTarReader reader(path);
      ADD_FAILURE() << "read";
    } catch (const ETarRefused& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_THROW(TJoplinImporter(session_).Import(path, TPageExists::Overwrite), ETarRefused);
    EXPECT_EQ(Titles(), std::vector<std::string>{});
  }
}

TEST_F(TarReaderTest, MembersAreReadByTheirCleanNames) {
  // A POSIX extended header names the next member; a global one names none.
  const std::string longName = std::string(120, 'a') + ".md";
  const std::string record = "133 path=" + longName + "\n";
  ASSERT_EQ(record.size(), 133u);
  const std::string bytes = TarMember("./resources/", "", '5') + TarMember("./resources/x.png", "png") +
                            TarMember("global", "19 path=ignored.md\n", 'g') +
                            TarMember("PaxHeader", record, 'x') + TarMember("short.md", "long") +
                            TarMember("big.md", std::string(600, 'b'));
  // The end-of-archive blocks may be missing.
  const auto path = Write("ok.tar", bytes);
  EXPECT_TRUE(TTarReader::IsTar(path));
  const TTarReader reader(path);
  std::vector<std::string> names;
  for (const TTarMember& member : reader.Members()) names.push_back(member.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"resources/x.png", longName, "big.md"}));
  EXPECT_EQ(reader.Read(reader.Members()[0], 3), "png");
  EXPECT_EQ(reader.Read(reader.Members()[1], 100), "long");
  EXPECT_EQ(reader.Read(reader.Members()[2], 600), std::string(600, 'b'));
  EXPECT_THROW(reader.Read(reader.Members()[2], 599), ETarRefused);
  EXPECT_FALSE(TTarReader::IsTar(Write("notes.txt", "text")));
}

}  // namespace
}  // namespace brisko::testing
