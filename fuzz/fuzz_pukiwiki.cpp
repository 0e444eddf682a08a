// libFuzzer target: any page text converts without a crash, and twice to the same HTML.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "conversion/WikiPlugin.h"
#include "conversion/pukiwiki/PukiwikiConverter.h"

namespace {

const brisko::TWikiPlugins& Plugins() {
  static const brisko::TWikiPlugins plugins = [] {
    brisko::TWikiPlugins set;
    auto inline_ = std::make_unique<brisko::TWikiPlugin>();
    inline_->SetJsonString(
        R"({"FFormatVersion":1,"FPlugin":{"FName":"p"},"FProcess":{"FKind":"embedded","FFormat":["{0}","{1}{0}","{2}{1}{0}"],"FParseMultiline":false}})");
    set["p"] = std::move(inline_);
    auto block = std::make_unique<brisko::TWikiPlugin>();
    block->SetJsonString(
        R"({"FFormatVersion":1,"FPlugin":{"FName":"b"},"FProcess":{"FKind":"embedded","FFormat":["","<div>{1}</div>","<div>{1}{2}</div>"],"FParseMultiline":true}})");
    set["b"] = std::move(block);
    return set;
  }();
  return plugins;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const brisko::TPageList pages{{"Home", "wikipage://Home"}, {"a b", "wikipage://a%20b"}};
  // One converter for every input, as the main window reuses one: each conversion starts afresh.
  static brisko::TPukiwikiConverter converter;
  converter.SetGiveIdToHeader(true);
  converter.SetPageList(&pages);
  converter.SetPlugins(&Plugins());
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string first = converter.WikiToHtml(text);
  if (converter.WikiToHtml(text) != first) std::abort();
  converter.SetHeader(text);
  return 0;
}
