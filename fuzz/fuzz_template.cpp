// libFuzzer target: any template text is filled without crashing; the tags the processor finds
// are answered with their name and parameters, so every answer path is taken.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/TemplateProcessor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  brisko::ProcessTemplate(text, [](const std::string& name, const std::vector<std::string>& params) {
    std::string answer = name;
    for (const std::string& param : params) answer += "|" + param;
    return answer;
  });
  return 0;
}
