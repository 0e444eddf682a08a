// libFuzzer target for plugins: a definition, then (after a NUL) the arguments of a call, then
// (after another NUL) its body. Loading, inline and block calls and template filling must not
// crash, whatever the definition says.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/WikiPlugin.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  auto next = [&input] {
    const std::size_t split = input.find('\0');
    std::string part(input.substr(0, split));
    input = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
    return part;
  };
  const std::string definition = next();
  const std::string arguments = next();
  const std::string body = next();
  brisko::TWikiPlugin plugin;
  plugin.SetJsonString(definition);
  plugin.Execute(arguments, body);
  plugin.ExecuteMultiline(arguments, body);
  // The definition text as a template of its own, filled from the arguments.
  brisko::TWikiPlugin::EmbedData(definition, brisko::TWikiPlugin::SplitArguments(arguments));
  return 0;
}
