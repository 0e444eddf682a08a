/*
 * Checks PukiWiki table conversion at two levels. The page cases push wiki text through
 * ConvertPage and compare the whole HTML string, so a missing CR LF or a reordered section fails
 * the test. The other tests drive TTableCellDecoration directly, feeding it cell text and reading
 * back the style, alignment and remaining text. Most expected pages are nested from small
 * builders, cells into Row, rows into Body, sections into Table, while the "Simple" case spells
 * out its HTML in full and so does not depend on them.
 */
#include <gtest/gtest.h>

#include "PukiwikiTestSupport.h"
#include "conversion/pukiwiki/TableCellDecoration.h"

namespace brisko::test {
namespace {

// Sections go in as given, so a caller has to pass them in output order: thead, tfoot, then tbody.
std::string Table(const std::string& sections) { return "<table>\r\n" + sections + "</table>\r\n"; }
std::string Body(const std::string& rows) { return "<tbody>\r\n" + rows + "</tbody>\r\n"; }
// Cells must bring their own CR LF. Row("") yields an empty tr, which is the expected output for a
// row whose only cell is swallowed by a rowspan.
std::string Row(const std::string& cells) { return "<tr>\r\n" + cells + "</tr>\r\n"; }

class PukiwikiTable : public testing::TestWithParam<TConversionCase> {};

// ConvertPage builds a new converter for each case, here without a page list or plugins, so no
// state carries over between cases.
TEST_P(PukiwikiTable, ConvertsToExactHtml) { EXPECT_EQ(ConvertPage(GetParam().input), GetParam().expected); }

// A letter after the last bar picks the section, and the footer is expected before the body
// although it comes last in the source. A "~" cell extends the cell above: two of them under "a"
// give rowspan 3 and two empty rows. That link beats the section letter, so "|~|c|h" stays in the
// body with the row it continues. A ">" cell merges into the cell on its right, and with no such
// cell, or no row above for "~", the marker is dropped. In "|~~x|" the first tilde makes a header
// cell and the second is text.
INSTANTIATE_TEST_SUITE_P(
    Rows, PukiwikiTable,
    testing::Values(
        TConversionCase{
            "Simple", "|a|b|",
            "<table>\r\n<tbody>\r\n<tr>\r\n<td>a</td>\r\n<td>b</td>\r\n</tr>\r\n</tbody>\r\n</table>\r\n"},
        TConversionCase{"HeaderBodyFooter", "|~Name|~Value|h\n|x|1|\n|sum|3|f",
                        Table("<thead>\r\n" + Row("<th>Name</th>\r\n<th>Value</th>\r\n") + "</thead>\r\n" +
                              "<tfoot>\r\n" + Row("<td>sum</td>\r\n<td>3</td>\r\n") + "</tfoot>\r\n" +
                              Body(Row("<td>x</td>\r\n<td>1</td>\r\n")))},
        TConversionCase{"UpperCaseLetters", "|a|H\n|b|F",
                        Table("<thead>\r\n" + Row("<td>a</td>\r\n") + "</thead>\r\n<tfoot>\r\n" +
                              Row("<td>b</td>\r\n") + "</tfoot>\r\n")},
        TConversionCase{"ColumnSpan", "|>|a|", Table(Body(Row("<td colspan=\"2\">a</td>\r\n")))},
        TConversionCase{"SpanLeftOverDropped", "|a|>|", Table(Body(Row("<td>a</td>\r\n")))},
        TConversionCase{
            "RowSpanStaysInSection", "|a|b|\n|~|c|h",
            Table(Body(Row("<td rowspan=\"2\">a</td>\r\n<td>b</td>\r\n") + Row("<td>c</td>\r\n")))},
        TConversionCase{"LongRowSpan", "|a|\n|~|\n|~|",
                        Table(Body(Row("<td rowspan=\"3\">a</td>\r\n") + Row("") + Row("")))},
        TConversionCase{"RowSpanFromFirstRowDropped", "|~|a|", Table(Body(Row("<td>a</td>\r\n")))},
        TConversionCase{"HeaderCellTildeRemoved", "|~~x|", Table(Body(Row("<th>~x</th>\r\n")))},
        TConversionCase{"TextAfterTableIsParagraph", "|a|\ntext",
                        Table(Body(Row("<td>a</td>\r\n"))) + "<p>text</p>\r\n"},
        TConversionCase{
            "OtherBarCountEndsTable", "|a|\n|b|c|",
            Table(Body(Row("<td>a</td>\r\n"))) + Table(Body(Row("<td>b</td>\r\n<td>c</td>\r\n")))},
        TConversionCase{"CommentBetweenRows", "|a|\n// x\n|b|",
                        Table(Body(Row("<td>a</td>\r\n") + Row("<td>b</td>\r\n")))},
        TConversionCase{"BlankAfterLastBarIsText", "|a| ", "<p>|a|</p>\r\n"},
        TConversionCase{"CellsTrimmedAndParsed", "| ''b'' |",
                        Table(Body(Row("<td><strong>b</strong></td>\r\n")))},
        TConversionCase{
            "InsideListItem", "- a\n|x|",
            "<ul class=\"list1\">\r\n<li>a\r\n" + Table(Body(Row("<td>x</td>\r\n"))) + "</li>\r\n</ul>\r\n"}),
    CaseName);

// A row ending in "c" prints nothing and sets the column styles for the rows below it until the
// next such row. Cell prefixes add to the column style, so SIZE(10) from the column and COLOR(red)
// from the cell both appear. A table made only of format rows gives an empty string, not an empty
// table element.
INSTANTIATE_TEST_SUITE_P(
    Decorations, PukiwikiTable,
    testing::Values(
        TConversionCase{"ColumnFormats", "|CENTER:|RIGHT:|c\n|x|y|",
                        Table(Body(Row("<td style=\"text-align:center;\">x</td>\r\n"
                                       "<td style=\"text-align:right;\">y</td>\r\n")))},
        TConversionCase{"LaterFormatRowReplaces", "|CENTER:|c\n|x|\n|RIGHT:|c\n|y|",
                        Table(Body(Row("<td style=\"text-align:center;\">x</td>\r\n") +
                                   Row("<td style=\"text-align:right;\">y</td>\r\n")))},
        TConversionCase{
            "ChainedPrefixes", "|BGCOLOR(#ccc):BOLD: x |",
            Table(Body(Row("<td style=\"background-color:#ccc; font-weight:bold;\">x</td>\r\n")))},
        TConversionCase{"CellOverColumnFormat", "|SIZE(10):|c\n|COLOR(red):y|",
                        Table(Body(Row("<td style=\"color:red; font-size:10px;\">y</td>\r\n")))},
        TConversionCase{"LowerCaseIsText", "|center:x|", Table(Body(Row("<td>center:x</td>\r\n")))},
        TConversionCase{"FormatRowsOnly", "|CENTER:|c", ""}),
    CaseName);

TEST(TableCellDecoration, StyleListsDeclarationsInFixedOrder) {
  TTableCellDecoration decoration;
  // The prefixes are written in exactly the reverse of the expected style order, so a Style that
  // merely echoed the input order would fail.
  decoration.SetCellText("CENTER:BOLD:SIZE(12):COLOR(red):BGCOLOR(#ccc):text");
  EXPECT_EQ(decoration.Style(),
            "background-color:#ccc; color:red; font-size:12px; font-weight:bold; text-align:center;");
  EXPECT_EQ(decoration.Text(), "text");
  // CellText keeps the prefixes that Text has stripped.
  EXPECT_EQ(decoration.CellText(), "CENTER:BOLD:SIZE(12):COLOR(red):BGCOLOR(#ccc):text");
}

TEST(TableCellDecoration, LaterPrefixWinsAndUnknownStaysText) {
  TTableCellDecoration decoration;
  // LEFT and RIGHT are both consumed and the second overwrites the first. COLOR(x y) is not
  // accepted as a prefix, so reading stops there and the rest stays as text.
  decoration.SetCellText("LEFT:RIGHT:COLOR(x y):z");
  EXPECT_EQ(decoration.Align(), "right");
  EXPECT_EQ(decoration.Text(), "COLOR(x y):z");
  EXPECT_EQ(decoration.Style(), "text-align:right;");
}

TEST(TableCellDecoration, SetCellTextClearsOverrideKeeps) {
  TTableCellDecoration format;
  format.SetCellText("BOLD:");
  TTableCellDecoration cell = format;
  // Overriding starts from the copied format, so bold survives beside the new alignment;
  // SetCellText below starts from nothing and drops both.
  cell.SetCellTextToOverride("CENTER:a");
  EXPECT_EQ(cell.Style(), "font-weight:bold; text-align:center;");
  cell.SetCellText("b");
  EXPECT_EQ(cell.Style(), "");
  EXPECT_EQ(cell.Text(), "b");
}

}  // namespace
}  // namespace brisko::test
