#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "conversion/WikiPlugin.h"

namespace brisko {
namespace {

const std::filesystem::path kPlugins = std::filesystem::path(BRISKO_TEST_DATA_DIR) / "conversion" / "plugins";

TWikiPlugin Embedded(const std::string& formats) {
  TWikiPlugin plugin;
  plugin.SetJsonString(
      R"({"FFormatVersion":1,"FPlugin":{"FName":"p"},"FProcess":{"FKind":"embedded","FFormat":[)" + formats +
      "]}}");
  return plugin;
}

TEST(TWikiPluginCall, FixedIgnoresArgumentsAndBody) {
  TWikiPlugin plugin;
  plugin.SetJsonString(
      R"({"FFormatVersion":1,"FPlugin":{"FName":"hr"},"FProcess":{"FKind":"fixed","FValue":"<hr>"}})");
  EXPECT_TRUE(plugin.ErrorMessage().empty());
  EXPECT_TRUE(plugin.Fixed());
  EXPECT_EQ(plugin.Execute("", ""), "<hr>");
  EXPECT_EQ(plugin.Execute("a,b", "<b>x</b>"), "<hr>");
  EXPECT_EQ(plugin.ExecuteMultiline("a", "body"), "<hr>");
}

TEST(TWikiPluginCall, TemplateChosenByArgumentCount) {
  TWikiPlugin plugin = Embedded(R"("A","B{1}","C{1}{2}")");
  EXPECT_FALSE(plugin.Fixed());
  EXPECT_EQ(plugin.Execute("", ""), "A");
  EXPECT_EQ(plugin.Execute("x", ""), "Bx");
  EXPECT_EQ(plugin.Execute("x,y", ""), "Cxy");
  EXPECT_EQ(plugin.Execute("x,y,z", ""), "Cxy");
}

TEST(TWikiPluginCall, InlineBodyIsItemZero) {
  EXPECT_EQ(Embedded(R"("[{0}]")").Execute("", "<strong>x</strong>"), "[<strong>x</strong>]");
}

TEST(TWikiPluginCall, BlockBodyIsLastItem) {
  TWikiPlugin plugin = Embedded(R"("0","1","2","{0}|{1}|{2}|{3}")");
  EXPECT_EQ(plugin.ExecuteMultiline("a,b", "line1\r\nline2"), "|a|b|line1\r\nline2");
  EXPECT_EQ(plugin.ExecuteMultiline("a,b", ""), "2");
  EXPECT_EQ(plugin.ExecuteMultiline("", ""), "0");
}

TEST(TWikiPluginCall, EmptyFormatTellsTheAuthor) {
  EXPECT_EQ(Embedded("").Execute("a", ""),
            "FFormat missing. An embedded plugin needs templates in \"FFormat\".");
}

struct DefinitionCase {
  const char* name;
  std::string json;
  std::string error;
};

class PluginDefinition : public testing::TestWithParam<DefinitionCase> {};

TEST_P(PluginDefinition, ErrorIsTheOutputOfEveryCall) {
  TWikiPlugin plugin;
  plugin.SetJsonString(GetParam().json);
  EXPECT_EQ(plugin.ErrorMessage(), GetParam().error);
  EXPECT_EQ(plugin.Execute("a", "b"), GetParam().error);
  EXPECT_EQ(plugin.ExecuteMultiline("a", "b"), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, PluginDefinition,
    testing::Values(
        DefinitionCase{"Version",
                       R"({"FFormatVersion":2,"FPlugin":{"FName":"v"},"FProcess":{"FKind":"fixed"}})",
                       "FormatVersion invalid.[2]"},
        DefinitionCase{"MissingVersion", R"({"FPlugin":{"FName":"v"},"FProcess":{"FKind":"fixed"}})",
                       "FormatVersion invalid.[0]"},
        DefinitionCase{"Kind", R"({"FFormatVersion":1,"FPlugin":{"FName":"k"},"FProcess":{"FKind":"macro"}})",
                       "Kind invalid.[macro]"},
        DefinitionCase{"KindReplacesVersion",
                       R"({"FFormatVersion":3,"FPlugin":{"FName":"k"},"FProcess":{"FKind":"Macro"}})",
                       "Kind invalid.[Macro]"},
        DefinitionCase{"NoPlugin", R"({"FFormatVersion":1,"FProcess":{"FKind":"fixed"}})",
                       "FPlugin missing. The definition needs an \"FPlugin\" object with \"FName\"."},
        DefinitionCase{"NoProcess", R"({"FFormatVersion":1,"FPlugin":{"FName":"n"}})",
                       "FProcess missing. The definition needs an \"FProcess\" object with \"FKind\"."},
        DefinitionCase{"WrongType",
                       R"({"FFormatVersion":1,"FPlugin":{"FName":5},"FProcess":{"FKind":"fixed"}})",
                       "\"FName\" must be a string."},
        DefinitionCase{"NotAnObject", "[1]", "A plugin definition must be a JSON object."}),
    [](const testing::TestParamInfo<DefinitionCase>& info) { return info.param.name; });

TEST(PluginDefinitionParse, KeysIgnoreCaseAndKindIgnoresCase) {
  TWikiPlugin plugin;
  plugin.SetJsonString(
      R"({"fformatVERSION":1,"fplugin":{"fname":"Big"},"FPROCESS":{"fkind":"EMBEDDED","fformat":["{1}"],"fparsemultiline":true}})");
  EXPECT_EQ(plugin.ErrorMessage(), "");
  EXPECT_EQ(plugin.Name(), "Big");
  EXPECT_TRUE(plugin.ParseMultiline());
  EXPECT_EQ(plugin.Execute("z", ""), "z");
}

TEST(PluginDefinitionParse, SyntaxErrorLeavesNoDefinition) {
  TWikiPlugin plugin;
  plugin.SetJsonString("{\"FFormatVersion\": 1,");
  EXPECT_NE(plugin.ErrorMessage().find("Invalid plugin definition: "), std::string::npos);
  EXPECT_EQ(plugin.Settings(), nullptr);
  EXPECT_EQ(plugin.Name(), "");
  EXPECT_TRUE(plugin.ParseMultiline());
  EXPECT_EQ(plugin.Execute("", ""), plugin.ErrorMessage());
}

TEST(PluginDefinitionParse, ReparseClearsPreviousError) {
  TWikiPlugin plugin;
  plugin.SetJsonString("nonsense");
  plugin.SetJsonString(
      R"({"FFormatVersion":1,"FPlugin":{"FName":"ok"},"FProcess":{"FKind":"fixed","FValue":"v"}})");
  EXPECT_EQ(plugin.Execute("", ""), "v");
}

struct SplitCase {
  std::string arguments;
  std::vector<std::string> items;
};

TEST(PluginArguments, SplitLikeCommaSeparatedRows) {
  const SplitCase cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a,", {"a", ""}},
      {",", {"", ""}},
      {"\"a,b\",c", {"a,b", "c"}},
      {" a , b ", {" a ", " b "}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"\"open,end", {"open,end"}},
      {"\"q\"rest,x", {"q", "rest", "x"}},
      {"\"\"", {""}},
  };
  for (const SplitCase& c : cases)
    EXPECT_EQ(TWikiPlugin::SplitArguments(c.arguments), c.items) << c.arguments;
}

TEST(PluginTemplate, PlaceholdersAndBackslashes) {
  const std::vector<std::string> items{"zero", "one"};
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"{1}", "one"},
      {"{0}{1}{2}", "zeroone"},
      {"\\{1}", "\\{1}"},
      {"\\\\{1}", "\\\\one"},
      {"{x}{}{", "{x}{}{"},
      {"{01}", "one"},
      {"{99999999999999999999}", ""},
      {"a\\", "a\\"},
      {"\\\\\\", "\\\\\\"},
      {"{{1}}", "{one}"},
  };
  for (const auto& [format, expected] : cases)
    EXPECT_EQ(TWikiPlugin::EmbedData(format, items), expected) << format;
}

TEST(PluginFolder, LoadsJsonFilesFirstNameWins) {
  TWikiPlugins plugins = LoadPlugins(kPlugins / "duplicates");
  ASSERT_EQ(plugins.size(), 1u);
  EXPECT_EQ(plugins.at("dup")->Execute("", ""), "first");
  EXPECT_EQ(std::filesystem::path(plugins.at("dup")->Filepath()).filename(), "a_first.json");
}

TEST(PluginFolder, ByteOrderMarkAndLowerCaseKeys) {
  TWikiPlugins plugins = LoadPlugins(kPlugins / "basic");
  ASSERT_EQ(plugins.size(), 2u);
  EXPECT_EQ(plugins.at("rule")->Execute("", ""), "<hr>");
  EXPECT_EQ(plugins.at("color")->Execute("red", "t"), "<span style=\"color:red\">t</span>");
}

TEST(PluginFolder, BrokenDefinitionsAreKeptWithTheirErrors) {
  TWikiPlugins plugins = LoadPlugins(kPlugins / "broken");
  ASSERT_EQ(plugins.size(), 2u);
  EXPECT_NE(plugins.at("")->ErrorMessage().find("Invalid plugin definition"), std::string::npos);
  EXPECT_EQ(plugins.at("macro")->Execute("", ""), "Kind invalid.[macro]");
}

TEST(PluginFolder, MissingFolderIsEmptyAndUnreadableFileIsAnError) {
  EXPECT_TRUE(LoadPlugins(kPlugins / "no-such-folder").empty());
  TWikiPlugin plugin;
  plugin.LoadFromFile(kPlugins / "no-such-file.json");
  EXPECT_NE(plugin.ErrorMessage().find("Cannot read the plugin file"), std::string::npos);
  EXPECT_EQ(plugin.Execute("", ""), plugin.ErrorMessage());
}

}  // namespace
}  // namespace brisko

namespace brisko {
namespace {

TEST(ShippedPlugins, AllLoadWithoutErrors) {
  TWikiPlugins plugins = LoadPlugins(std::filesystem::path(BRISKO_RESOURCES_DIR) / "plugin");
  for (const char* name : {"aname", "br", "clear", "color", "comment", "contents", "ref", "size"}) {
    ASSERT_EQ(plugins.count(name), 1u) << name;
    EXPECT_EQ(plugins.at(name)->ErrorMessage(), "") << name;
    EXPECT_NE(plugins.at(name)->Settings()->Plugin.Usage, "") << name;
  }
  EXPECT_EQ(plugins.at("color")->Execute("red", "x"), "<span style=\"color:red\">x</span>");
  EXPECT_EQ(plugins.at("br")->Execute("", ""), "<br />");
  // The view puts the page's file in; the name stays text wherever it lands.
  EXPECT_EQ(plugins.at("ref")->Execute("a\"<b>.png,left", ""),
            "<img class=\"attachment-ref\" data-attachment=\"a&quot;&lt;b&gt;.png\" "
            "alt=\"a&quot;&lt;b&gt;.png\" />");
  EXPECT_EQ(plugins.at("ref")->ExecuteMultiline("x.png", ""),
            "<img class=\"attachment-ref\" data-attachment=\"x.png\" alt=\"x.png\" />");
  EXPECT_EQ(plugins.at("aname")->ExecuteMultiline("top", ""), "<a id=\"top\" class=\"anchor_super\"></a>");
  EXPECT_EQ(
      plugins.at("contents")->ExecuteMultiline("A,B", ""),
      "<nav class=\"contents\"><ul><li><a href=\"#A\">A</a></li><li><a href=\"#B\">B</a></li></ul></nav>");
  EXPECT_NE(
      plugins.at("comment")->ExecuteMultiline("Title", "<p>body</p>").find("Title</div><p>body</p></div>"),
      std::string::npos);
}

}  // namespace
}  // namespace brisko
