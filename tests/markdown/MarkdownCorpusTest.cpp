// The converter's output recorded on a seeded corpus of generated pages (as digests) and on
// the examples of the CommonMark text (in full): any change of bytes fails here.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "MarkdownCorpus.h"
#include "MarkdownTestSupport.h"

namespace brisko::test {
namespace {

constexpr std::uint32_t kCorpusSeed = 20261214;

std::uint64_t Digest(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

std::string ReadData(const char* name) {
  std::ifstream in(std::string(BRISKO_TEST_DATA_DIR "/markdown/") + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One converter for all pages, as the window uses it: nothing of a page may leak into the next.
struct TCorpusConverter {
  TPageList Pages{{"Home", "wikipage://Home"}, {"a", "wikipage://a"}, {"Doc", "wikipage://Doc"}};
  TMarkdownConverter Converter;
  TCorpusConverter() {
    Converter.SetPageList(&Pages);
    Converter.SetGiveIdToHeader(true);
  }
};

TEST(MarkdownCorpus, GeneratedPagesKeepTheirRecordedOutput) {
  std::istringstream digests(ReadData("corpus_digests.txt"));
  TMarkdownCorpus corpus(kCorpusSeed);
  TCorpusConverter converter;
  std::string expected;
  int index = 0;
  for (; digests >> expected; ++index) {
    std::string page = corpus.Page(index);
    std::string html = converter.Converter.WikiToHtml(page);
    char actual[17];
    std::snprintf(actual, sizeof actual, "%016llx", static_cast<unsigned long long>(Digest(html)));
    ASSERT_EQ(actual, expected) << "page " << index << ":\n" << page << "\n--- gives:\n" << html;
  }
  EXPECT_GT(index, 1000);
}

// Records: "@@ <input bytes> <output bytes>\n", the input, the output.
TEST(MarkdownCorpus, CommonMarkExamplesKeepTheirRecordedOutput) {
  const std::string data = ReadData("commonmark_examples.txt");
  TCorpusConverter converter;
  std::size_t pos = 0;
  int count = 0;
  while (pos < data.size()) {
    std::size_t header = data.find('\n', pos);
    ASSERT_NE(header, std::string::npos);
    std::size_t inputSize = 0, outputSize = 0;
    ASSERT_EQ(std::sscanf(data.c_str() + pos, "@@ %zu %zu", &inputSize, &outputSize), 2);
    std::string input = data.substr(header + 1, inputSize);
    std::string output = data.substr(header + 1 + inputSize, outputSize);
    pos = header + 1 + inputSize + outputSize;
    ASSERT_EQ(converter.Converter.WikiToHtml(input), output) << "example " << count << ":\n" << input;
    ++count;
  }
  EXPECT_GT(count, 600);
}

}  // namespace
}  // namespace brisko::test
