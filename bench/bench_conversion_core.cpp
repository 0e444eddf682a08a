// Speed of the shared conversion pieces: the HTML writer over a page-sized tree and over
// hostile nesting, plain-text pages, repeated heading captions and template filling.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "conversion/Header.h"
#include "conversion/TemplateProcessor.h"
#include "conversion/TextConverter.h"
#include "conversion/WikiNode.h"
#include "conversion/WikiPlugin.h"

namespace {

using namespace brisko;

// About 50 KB of HTML: sections of a heading, a paragraph with inline nodes, a list and a table.
std::unique_ptr<TWikiNode> PageTree() {
  auto root = MakeNode(TNodeType::Raw);
  for (int s = 0; s < 100; ++s) {
    TWikiNode* heading = root->AddChild(MakeNode(TNodeType::Heading2, "Section", true));
    heading->SetAttribute("id", "Section-" + std::to_string(s));
    TWikiNode* p = root->AddChild(MakeNode(TNodeType::Paragraph));
    p->AddChild(MakeNode(TNodeType::Text, "Some text with ", true));
    TWikiNode* a = p->AddChild(MakeNode(TNodeType::Anchor));
    a->SetAttribute("href", "wikipage://Other page & more");
    a->AddChild(MakeNode(TNodeType::Text, "a link", true));
    p->AddChild(MakeNode(TNodeType::Strong))->AddChild(MakeNode(TNodeType::Text, " and strong text.", true));
    TWikiNode* list = root->AddChild(MakeNode(TNodeType::UnorderedList));
    for (int i = 0; i < 5; ++i) {
      TWikiNode* item = list->AddChild(MakeNode(TNodeType::ListItem));
      item->AddChild(MakeNode(TNodeType::Text, "item", true));
      if (i == 2)
        item->AddChild(MakeNode(TNodeType::UnorderedList))
            ->AddChild(MakeNode(TNodeType::ListItem, "sub", true));
    }
    TWikiNode* body = root->AddChild(MakeNode(TNodeType::Table))->AddChild(MakeNode(TNodeType::TableBody));
    for (int r = 0; r < 3; ++r) {
      TWikiNode* row = body->AddChild(MakeNode(TNodeType::TableRow));
      for (int c = 0; c < 3; ++c) row->AddChild(MakeNode(TNodeType::TableDataCell, "cell", true));
    }
  }
  return root;
}

void BM_RenderPage(benchmark::State& state) {
  auto root = PageTree();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string html = RenderNode(*root);
    bytes = html.size();
    benchmark::DoNotOptimize(html);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_RenderPage);

// Loose lists nested to the given depth: every level joins a break; must stay linear.
void BM_RenderDeepLooseLists(benchmark::State& state) {
  auto root = MakeNode(TNodeType::UnorderedList);
  TWikiNode* list = root.get();
  for (int i = 0; i < state.range(0); ++i) {
    list->IsLooseList = true;
    list = list->AddChild(MakeNode(TNodeType::ListItem))->AddChild(MakeNode(TNodeType::UnorderedList));
  }
  for (auto _ : state) benchmark::DoNotOptimize(RenderNode(*root));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RenderDeepLooseLists)->Range(1 << 10, 1 << 16)->Complexity();

void BM_PlainTextPage(benchmark::State& state) {
  std::string page;
  while (page.size() < 50 * 1024)
    page += "A line with <markup> & a link http://example.com/a?b=1&c=2 in it.\r\n";
  TTextConverter converter;
  for (auto _ : state) benchmark::DoNotOptimize(converter.WikiToHtml(page));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_PlainTextPage);

// Each repeat of a caption makes a longer id (the n-th repeat's id is about 5n bytes long, so
// the ids alone grow quadratically); adding must cost no more than writing those ids.
void BM_RepeatedHeadingCaptions(benchmark::State& state) {
  for (auto _ : state) {
    THeader header;
    for (int i = 0; i < state.range(0); ++i) header.Add({"Notes", "", 2, i});
    benchmark::DoNotOptimize(header.HeaderList().back().Id);
  }
}
BENCHMARK(BM_RepeatedHeadingCaptions)->Range(1 << 8, 1 << 12);

void BM_TemplateAndPlugin(benchmark::State& state) {
  std::string text;
  while (text.size() < 20 * 1024) text += "<div><#Title> <#Include \"Side bar\"> text text text</div>\r\n";
  const std::vector<std::string> items{"body", "red", "blue"};
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        ProcessTemplate(text, [](const std::string& name, const std::vector<std::string>&) { return name; }));
    benchmark::DoNotOptimize(
        TWikiPlugin::EmbedData("<span style=\"color:{1};background:{2}\">{0}</span>", items));
  }
}
BENCHMARK(BM_TemplateAndPlugin);

}  // namespace
