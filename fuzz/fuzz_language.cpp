// libFuzzer target: any language file loads without crashing, and its captions fill formats.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "language/Caption.h"
#include "language/Language.h"

// Writes the input as the language file of id "xx", loads it, and formats captions from it,
// aborting if "xx" does not become the current language.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Static, so one folder is made per process and each input overwrites the same file.
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "brisko-fuzz-language-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return std::filesystem::path(pattern);
  }();
  {
    // The enclosing block closes the file, flushing it before the load.
    std::ofstream file(folder / "xx_Fuzz.txt", std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  brisko::TLanguage language(folder.string());
  language.Load("xx");
  if (language.CurrentId() != "xx") std::abort();
  brisko::SetCaptionLanguage(&language);
  brisko::FormatCaption(brisko::GetCaption("MainForm.Caption", "%s"), "value");
  brisko::FormatCaption(language.GetValue("a"), "%s");
  // Clears the pointer before the local language it refers to is destroyed.
  brisko::SetCaptionLanguage(nullptr);
  return 0;
}
