#include <gtest/gtest.h>

#include "app/rules/ViewMessage.h"
#include "app/rules/ViewPolicy.h"

using namespace brisko;

namespace {

const std::string kFixed =
    "<meta http-equiv=\"Content-Security-Policy\" content=\"" + std::string(kViewFixedPolicy) + "\">";

TEST(ViewPolicyTest, FindsATemplatesOwnPolicy) {
  const struct {
    const char* text;
    bool has;
  } cases[] = {
      {"<head><meta http-equiv=\"Content-Security-Policy\" content=\"x\"></head>", true},
      {"<HEAD><META HTTP-EQUIV = 'content-security-policy' CONTENT=x>", true},
      {"<meta http-equiv=Content-Security-Policy content=x>", true},
      {"<!-- content-security-policy --><meta charset=\"utf-8\">", false},
      {"<meta name=\"content-security-policy\" content=\"x\">", false},
      {"<metadata http-equiv=\"content-security-policy\">", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(HasContentPolicy(c.text), c.has) << c.text;
}

TEST(ViewPolicyTest, PutsThePoliciesFirstInTheHead) {
  const std::string withDefault =
      kFixed + "<meta http-equiv=\"Content-Security-Policy\" content=\"" + DefaultViewPolicy("N") + "\">";
  const struct {
    const char* document;
    bool templateHasPolicy;
    std::string expected;
  } cases[] = {
      {"<!DOCTYPE html><html><head lang=x><title>t</title></head>", true,
       "<!DOCTYPE html><html><head lang=x>" + kFixed + "<title>t</title></head>"},
      {"<!DOCTYPE html><html><header></header><head><b>", false,
       "<!DOCTYPE html><html><header></header><head>" + withDefault + "<b>"},
      {"<!doctype html>\r\n<HTML lang=ja><body>x", true,
       "<!doctype html>\r\n<HTML lang=ja>" + kFixed + "<body>x"},
      {"<!DOCTYPE html><p>x", true, "<!DOCTYPE html>" + kFixed + "<p>x"},
      {"plain", false, withDefault + "plain"},
      {"", true, kFixed},
  };
  for (const auto& c : cases) EXPECT_EQ(WithViewPolicy(c.document, c.templateHasPolicy, "N"), c.expected);
  EXPECT_NE(DefaultViewPolicy("N").find("script-src 'nonce-N';"), std::string::npos);
  EXPECT_NE(DefaultViewPolicy("N").find(kViewFixedPolicy), std::string::npos);
}

TEST(ViewMessageTest, TakesOnlyTheBridgesShapes) {
  using K = TViewMessageKind;
  const struct {
    std::string json;
    std::optional<TViewMessage> message;
  } cases[] = {
      {R"({"type":"pageLink","href":"wikipage://A%20b"})", TViewMessage{K::PageLink, "wikipage://A%20b"}},
      {R"({"href":"WikiPage://x","type":"pageLink"})", TViewMessage{K::PageLink, "WikiPage://x"}},
      {R"({"type":"webLink","url":"https://example.invalid/a?b=1"})",
       TViewMessage{K::WebLink, "https://example.invalid/a?b=1"}},
      {R"({"type":"webLink","url":"MAILTO:a@example.invalid"})",
       TViewMessage{K::WebLink, "MAILTO:a@example.invalid"}},
      {R"({"type":"webMessage","message":"{\"code\":\"a\\nb\"}"})", TViewMessage{K::Clipboard, "a\r\nb\r\n"}},
      // Malformed: not JSON, not an object, unknown or missing type, extra or wrong members.
      {"", std::nullopt},
      {"{\"type\":\"pageLink\",\"href\":\"wikipage://a\"", std::nullopt},
      {R"(["pageLink","wikipage://a"])", std::nullopt},
      {R"({"type":"openFile","path":"/etc/passwd"})", std::nullopt},
      {R"({"href":"wikipage://a"})", std::nullopt},
      {R"({"type":"pageLink","href":"wikipage://a","url":"https://x"})", std::nullopt},
      {R"({"type":"pageLink","href":7})", std::nullopt},
      {R"({"type":"pageLink","href":"https://example.invalid"})", std::nullopt},
      {R"({"type":"pageLink","href":"wikipage://a\nb"})", std::nullopt},
      {R"j({"type":"webLink","url":"javascript:alert(1)"})j", std::nullopt},
      {R"({"type":"webLink","url":"file:///etc/passwd"})", std::nullopt},
      {R"({"type":"webLink","url":"https://a b"})", std::nullopt},
      {R"({"type":"webLink","url":"https://a\u0000b"})", std::nullopt},
      {R"({"type":"webMessage","message":{"code":"a"}})", std::nullopt},
      {R"({"type":"webMessage","message":"{\"other\":1}"})", std::nullopt},
      {R"({"type":"webMessage","message":"not json"})", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseViewMessage(c.json), c.message) << c.json;
  EXPECT_FALSE(
      ParseViewMessage(R"({"type":"webLink","url":"https://)" + std::string(kMaxViewLinkSize, 'a') + "\"}"));
}

}  // namespace
