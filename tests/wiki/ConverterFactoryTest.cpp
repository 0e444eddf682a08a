#include <gtest/gtest.h>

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

}  // namespace
}  // namespace brisko
