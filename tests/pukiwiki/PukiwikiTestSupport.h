#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "conversion/WikiPlugin.h"
#include "conversion/pukiwiki/PukiwikiConverter.h"

namespace brisko::test {

// One row of a conversion table: the page text and the exact HTML (CR LF line breaks).
struct TConversionCase {
  const char* name;
  std::string input;
  std::string expected;
};

inline std::ostream& operator<<(std::ostream& out, const TConversionCase& c) { return out << c.name; }

inline std::string CaseName(const testing::TestParamInfo<TConversionCase>& info) { return info.param.name; }

// An embedded plugin with the given templates, as a definition file would describe it.
inline std::unique_ptr<TWikiPlugin> EmbeddedPlugin(const std::string& name, const std::string& formats,
                                                   bool parseMultiline) {
  auto plugin = std::make_unique<TWikiPlugin>();
  plugin->SetJsonString(R"({"FFormatVersion":1,"FPlugin":{"FName":")" + name +
                        R"("},"FProcess":{"FKind":"embedded","FFormat":)" + formats +
                        R"(,"FParseMultiline":)" + (parseMultiline ? "true" : "false") + "}}");
  return plugin;
}

// A converter with heading ids on, as the page view uses it.
inline std::string ConvertPage(const std::string& text, const TPageList* pages = nullptr,
                               const TWikiPlugins* plugins = nullptr) {
  TPukiwikiConverter converter;
  converter.SetGiveIdToHeader(true);
  converter.SetPageList(pages);
  converter.SetPlugins(plugins);
  return converter.WikiToHtml(text);
}

}  // namespace brisko::test
