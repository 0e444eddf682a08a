// libFuzzer target for the shared conversion pieces: plain-text pages, templates, plugin
// definitions and plugin calls. The first byte picks the piece; nothing may crash or hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "conversion/TemplateProcessor.h"
#include "conversion/TextConverter.h"
#include "conversion/WikiPlugin.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0: {
      brisko::TTextConverter converter;
      const std::string first = converter.WikiToHtml(text);
      if (converter.WikiToHtml(text) != first) std::abort();
      break;
    }
    case 1:
      brisko::ProcessTemplate(text, [](const std::string& name, const std::vector<std::string>& params) {
        return name + std::to_string(params.size());
      });
      break;
    case 2: {
      brisko::TWikiPlugin plugin;
      plugin.SetJsonString(text);
      plugin.Execute("a,\"b,c\"", "body");
      plugin.ExecuteMultiline("", "lines");
      break;
    }
    default: {
      // Template and argument string, split at the first NUL.
      const std::size_t split = text.find('\0');
      const std::string format = text.substr(0, split);
      const std::string arguments = split == std::string::npos ? std::string() : text.substr(split + 1);
      brisko::TWikiPlugin::EmbedData(format, brisko::TWikiPlugin::SplitArguments(arguments));
      break;
    }
  }
  return 0;
}
