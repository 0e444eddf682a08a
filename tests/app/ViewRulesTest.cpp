#include <gtest/gtest.h>

#include <algorithm>

#include "app/rules/NotationIndex.h"
#include "app/rules/ViewScripts.h"
#include "app/rules/WebMessage.h"

namespace brisko {
namespace {

TEST(ViewScriptsTest, ContentUpdateKeepsTheText) {
  EXPECT_EQ(ContentUpdateScript("<p>a\\b \"q\"</p>\r\n<p>x</p>\ny", false),
            "document.getElementById(\"content\").innerHTML = \"<p>a\\\\b \\\"q\\\"</p>\\n<p>x</p>\\ny\";");
  EXPECT_TRUE(ContentUpdateScript("", true).ends_with("window.scrollTo(0, document.body.scrollHeight); "));
}

TEST(ViewScriptsTest, NonceIsAnUpperCaseGuid) {
  const std::string nonce = NewNonce();
  ASSERT_EQ(nonce.size(), 36u);
  EXPECT_TRUE(std::none_of(nonce.begin(), nonce.end(), [](char c) { return c >= 'a' && c <= 'z'; }));
  EXPECT_EQ(nonce[8], '-');
  EXPECT_NE(NewNonce(), nonce);
}

TEST(WebMessageTest, GivesClipboardText) {
  const struct {
    const char* json;
    std::optional<std::string> text;
  } cases[] = {
      {R"({"code":"a\nb\r\nc\rd"})", "a\r\nb\r\nc\r\nd\r\n"},
      {R"({"code":"a\r\n"})", "a\r\n"},
      {R"({"code":""})", ""},
      {R"({"other":"x"})", std::nullopt},
      {R"({"code":3})", std::nullopt},
      {"{code", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ClipboardTextOfWebMessage(c.json), c.text) << c.json;
}

TEST(NotationIndexTest, DropDownOrderIsMarkdownPukiwikiText) {
  const TNotation order[] = {TNotation::Markdown, TNotation::Pukiwiki, TNotation::Text};
  for (int index = 0; index < 3; ++index) {
    EXPECT_EQ(NotationFromIndex(index), order[index]);
    EXPECT_EQ(IndexFromNotation(order[index]), index);
  }
  EXPECT_THROW(NotationFromIndex(3), std::out_of_range);
  EXPECT_THROW(NotationFromIndex(-1), std::out_of_range);
  EXPECT_THROW(IndexFromNotation(static_cast<TNotation>(9)), std::out_of_range);
}

}  // namespace
}  // namespace brisko
