/*
 * Runs template text through ProcessTemplate with a callback that echoes each tag, so the result
 * shows how a tag was cut into name and parameters. The in-memory cases cover quoting and openers
 * that stay literal, a long input covers the cost of unclosed openers, and a temporary file covers
 * the loading path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "conversion/TemplateProcessor.h"

namespace brisko {
namespace {

// Answers each tag with its name and parameters in brackets, or nothing for "Unknown".
std::string Echo(const std::string& name, const std::vector<std::string>& params) {
  if (name == "Unknown") return "";
  std::string out = "[" + name;
  for (const std::string& param : params) out += "|" + param;
  return out + "]";
}

// A tag ends at the nearest ">", so in "<#A <#B>" the second opener is just a parameter of A. The
// name must follow "<#" directly, hence "<# Title>" stays as written.
TEST(TemplateProcessorTest, Tags) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"plain <b>text</b>", "plain <b>text</b>"},
      {"<#Title>", "[Title]"},
      {"a<#CSSName>b<#Lang>c", "a[CSSName]b[Lang]c"},
      {"<#Include Home>", "[Include|Home]"},
      {"<#Include  \"My page\"\tx\r\n>", "[Include|My page|x]"},
      {"<#Include \"say \"\"hi\"\"\">", "[Include|say \"hi\"]"},
      {"<#Include \"\">", "[Include|]"},
      {"<#Include \"open>", "[Include|open]"},
      {"<#Unknown a b>x", "x"},
      {"<#title>", "[title]"},
      {"<# Title>", "<# Title>"},
      {"<#>", "<#>"},
      {"<#Title", "<#Title"},
      {"<#<#Title>", "<#[Title]"},
      {"<#A <#B>", "[A|<#B]"},
      {"x <# y <#Z>", "x <# y [Z]"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ProcessTemplate(text, Echo), expected) << text;
}

// Searching for ">" again from each of the 200000 openers would take quadratic time.
TEST(TemplateProcessorTest, ManyOpenersWithoutCloserStayLinear) {
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "<#a ";
  EXPECT_EQ(ProcessTemplate(text, Echo), text);
}

TEST(TemplateProcessorTest, FileDropsByteOrderMarkAndReportsMissingFile) {
  auto path = std::filesystem::temp_directory_path() / "brisko-template-test.html";
  {
    // The inner scope closes the stream, so the bytes are flushed before they are read back.
    std::ofstream out(path, std::ios::binary);
    out << "\xEF\xBB\xBF<p><#Main></p>";
  }
  EXPECT_EQ(ProcessTemplateFile(path, Echo), "<p>[Main]</p>");
  std::filesystem::remove(path);
  EXPECT_THROW(ProcessTemplateFile(path, Echo), std::runtime_error);
}

}  // namespace
}  // namespace brisko
