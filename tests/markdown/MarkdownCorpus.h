#pragma once

// A seeded generator of Markdown-style pages, biased to the notation's syntax: containers
// nested in any order, fences, HTML blocks, tables, definitions, footnotes, tabs, emphasis
// runs, links, autolinks, references and Japanese text. The recorded outputs of these pages
// guard rewrites of the converter against any change of its bytes.

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace brisko::test {

class TMarkdownCorpus {
 public:
  explicit TMarkdownCorpus(std::uint32_t seed) : random_(seed) {}

  // Pages alternate between fragment soup (inline-heavy) and line-structured documents.
  std::string Page(int index) { return index % 2 == 0 ? Soup() : Document(); }

 private:
  std::uint32_t Pick(std::uint32_t n) { return static_cast<std::uint32_t>(random_() % n); }
  template <std::size_t N>
  const char* Pick(const char* const (&items)[N]) {
    return items[Pick(static_cast<std::uint32_t>(N))];
  }

  std::string Soup() {
    static const std::string kAlphabet = "**__[[]]()<>!!``~~\\&#;|-+:.= \n\n\t\"'/hxa1^@{}?";
    static const char* const kWords[] = {"http://a.b/",
                                         "<!--",
                                         "-->",
                                         "<div>",
                                         "</div>",
                                         "<span a=\"1\">",
                                         "```",
                                         "[^1]",
                                         "[^1]: n\n",
                                         "[a]: /u 't'\n",
                                         "[[Home]]",
                                         "&amp;",
                                         "&#x41;",
                                         "    ",
                                         "> ",
                                         "- ",
                                         "1. ",
                                         "| a | b |\n|---|---|\n",
                                         "<?x?>",
                                         "<![CDATA[",
                                         "# ",
                                         "===\n",
                                         "日本語",
                                         "テキスト",
                                         "、",
                                         "。",
                                         "（",
                                         "）",
                                         "「",
                                         "」",
                                         "https://例え.jp/パス",
                                         "&copy;",
                                         "&NotEqualTilde;",
                                         "&bogus;",
                                         "<a@b.cc>",
                                         "<tel:1>",
                                         "www.x.y",
                                         "[a](b",
                                         "[a](<b",
                                         "[ (](",
                                         "*a **a ",
                                         "**",
                                         "***",
                                         "_a_",
                                         "~~s~~",
                                         "\t",
                                         "\r\n",
                                         "\r",
                                         "[x]: <y> \"z\"\n",
                                         "[[a|http://e.f]]",
                                         "[[Home|Home]]",
                                         "![i](s \"t\")",
                                         "[l][x]",
                                         "[x][]",
                                         "\\*",
                                         "\\\n",
                                         "  \n"};
    std::string page;
    std::size_t length = Pick(400);
    while (page.size() < length) {
      if (Pick(4) == 0)
        page += Pick(kWords);
      else
        page += kAlphabet[Pick(static_cast<std::uint32_t>(kAlphabet.size()))];
    }
    return page;
  }

  std::string Document() {
    static const char* const kPrefixes[] = {"> ",   ">",  "- ",  "* ",  "+ ",    "1. ", "2) ", "10. ", "  ",
                                            "    ", "\t", " > ", "-\t", "   - ", "",    "",    ""};
    std::string page;
    std::string containers;  // the prefix kept over several lines, so that blocks continue
    int lines = 1 + static_cast<int>(Pick(40));
    for (int i = 0; i < lines; ++i) {
      switch (Pick(6)) {
        case 0:
          containers.clear();
          for (std::uint32_t d = Pick(5); d > 0; --d) containers += Pick(kPrefixes);
          break;
        case 1:
          containers = containers.size() > 2 ? containers.substr(0, containers.size() - 2) : std::string();
          break;
        default:
          break;
      }
      if (Pick(7) == 0) {
        page += Pick(3) == 0 ? "   " : "";
        page += "\n";
        continue;
      }
      page += containers;
      page += Line();
      page += Pick(15) == 0 ? "\r\n" : "\n";
    }
    if (Pick(3) == 0 && !page.empty()) page.pop_back();
    return page;
  }

  std::string Line() {
    static const char* const kBlocks[] = {"# ",
                                          "## ",
                                          "###### ",
                                          "####### ",
                                          "#",
                                          "```",
                                          "```js",
                                          "~~~~",
                                          "``` a`b",
                                          "===",
                                          "---",
                                          "***",
                                          "- - -",
                                          "_ _ _",
                                          "<div>",
                                          "<div class=\"x\">",
                                          "</div>",
                                          "<pre>",
                                          "</pre>",
                                          "<script>",
                                          "</script>",
                                          "<!-- c",
                                          "-->",
                                          "<?php",
                                          "?>",
                                          "<!DOCTYPE html>",
                                          "<![CDATA[",
                                          "]]>",
                                          "<span>",
                                          "<x-y z>",
                                          "<b>t</b>",
                                          "[a]: /url",
                                          "[a]: /url \"title\"",
                                          "[B]:",
                                          "'title'",
                                          "[^n]: note",
                                          "[^n]:",
                                          "| a | b |",
                                          "|---|:-:|",
                                          "a | b",
                                          "--- | ---:",
                                          "| c |",
                                          "- [ ] task",
                                          "- [x] done",
                                          "1. [X] t",
                                          "[ ]",
                                          "    code",
                                          "\tcode"};
    std::string line;
    if (Pick(3) == 0) line += Pick(kBlocks);
    if (Pick(4) != 0) line += Pick(3) == 0 ? "" : " ";
    for (std::uint32_t k = Pick(6); k > 0; --k) line += Inline();
    return line;
  }

  std::string Inline() {
    static const char* const kInlines[] = {"word",
                                           "text ",
                                           "日本語の文章",
                                           "テスト",
                                           "。",
                                           "、",
                                           " ",
                                           "  ",
                                           "\t",
                                           "*em*",
                                           "**strong**",
                                           "_u_",
                                           "__uu__",
                                           "***both***",
                                           "*a **b** c*",
                                           "**a *b* c**",
                                           "* ",
                                           " *",
                                           "_",
                                           "__",
                                           "~~del~~",
                                           "~one~",
                                           "`code`",
                                           "``a ` b``",
                                           "`",
                                           "[link](/u)",
                                           "[link](/u \"t\")",
                                           "[link](</a b>)",
                                           "[a][a]",
                                           "[a][]",
                                           "[a]",
                                           "[B]",
                                           "[no]",
                                           "![img](/i.png)",
                                           "![a *b*](c)",
                                           "[a [b](c)](d)",
                                           "[^n]",
                                           "[^x]",
                                           "[[Home]]",
                                           "[[Start|Home]]",
                                           "[[Doc|https://d.e/]]",
                                           "[[Missing]]",
                                           "<http://a.b/c>",
                                           "<m@x.org>",
                                           "<span a='1'>",
                                           "</span>",
                                           "<!-- x -->",
                                           "<?p?>",
                                           "<script>",
                                           "http://x.y/z)",
                                           "https://a.b/(c)",
                                           "www.example.com",
                                           "&amp;",
                                           "&lt;",
                                           "&#65;",
                                           "&#x1F600;",
                                           "&#0;",
                                           "&unknown;",
                                           "&CounterClockwiseContourIntegral;",
                                           "\\*",
                                           "\\[",
                                           "\\",
                                           "\"q\"",
                                           "'",
                                           "<",
                                           ">",
                                           "&",
                                           "(",
                                           ")",
                                           "[",
                                           "]",
                                           "!",
                                           "|",
                                           "a\\|b",
                                           "\\\n",
                                           "  \n",
                                           "\x01"};
    return Pick(kInlines);
  }

  std::mt19937 random_;
};

}  // namespace brisko::test
