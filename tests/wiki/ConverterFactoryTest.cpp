#include <gtest/gtest.h>

#include <iterator>
#include <set>

#include "conversion/TextConverter.h"
#include "conversion/markdown/MarkdownConverter.h"
#include "conversion/pukiwiki/PukiwikiConverter.h"
#include "wiki/ConverterFactory.h"
#include "wiki/Notation.h"

namespace brisko {
namespace {

TEST(ConverterFactoryTest, EveryNotationHasItsConverter) {
  EXPECT_NE(dynamic_cast<TTextConverter*>(CreateConverter(TNotation::Text).get()), nullptr);
  EXPECT_NE(dynamic_cast<TMarkdownConverter*>(CreateConverter(TNotation::Markdown).get()), nullptr);
  EXPECT_NE(dynamic_cast<TPukiwikiConverter*>(CreateConverter(TNotation::Pukiwiki).get()), nullptr);
}

TEST(ConverterFactoryTest, RefusesUnknownNotation) {
  EXPECT_THROW(CreateConverter(static_cast<TNotation>(7)), std::invalid_argument);
}

TEST(NotationNameTest, NamesGoBothWays) {
  for (TNotation notation : {TNotation::Text, TNotation::Markdown, TNotation::Pukiwiki}) {
    EXPECT_EQ(NotationFromName(NotationName(notation)), notation);
  }
  EXPECT_EQ(NotationName(TNotation::Pukiwiki), "pukiwiki");
  EXPECT_EQ(NotationFromName("Markdown"), std::nullopt);
}

// Each layer reads its encoding from the table: one notation per stored number, name, position,
// script constant and script name.
TEST(NotationTableTest, EveryColumnTellsTheNotationsApart) {
  std::set<int> stored, positions, constants;
  std::set<std::string_view> names, scriptNames;
  for (const TNotationInfo& info : kNotations) {
    EXPECT_EQ(NotationFromOrdinal(static_cast<int>(info.Notation)), info.Notation);
    EXPECT_EQ(FindNotation(info.Notation), &info);
    stored.insert(static_cast<int>(info.Notation));
    positions.insert(info.DropDownIndex);
    constants.insert(info.ScriptConstant);
    names.insert(info.Name);
    scriptNames.insert(info.ScriptName);
    EXPECT_NE(info.CreateConverter(), nullptr) << info.Name;
  }
  const std::size_t count = std::size(kNotations);
  EXPECT_EQ(stored, (std::set<int>{0, 1, 2}));
  EXPECT_EQ(positions, (std::set<int>{0, 1, 2}));
  EXPECT_EQ(constants.size(), count);
  EXPECT_EQ(names.size(), count);
  EXPECT_EQ(scriptNames.size(), count);
  EXPECT_EQ(FindNotation(static_cast<TNotation>(7)), nullptr);
}

}  // namespace
}  // namespace brisko
