// libFuzzer target: any bytes read as a tar archive are refused with ETarRefused or give members
// whose names stay inside the folder they would be unpacked to and whose bytes lie in the file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "io/peers/TarReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("brisko-fuzz-tar-" + std::to_string(getpid()));
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  try {
    const brisko::TTarReader reader(file);
    for (const brisko::TTarMember& member : reader.Members()) {
      const std::string& name = member.Name;
      if (name.empty() || name.front() == '/' || name.back() == '/' || name.find("//") != std::string::npos ||
          name.find('\\') != std::string::npos)
        std::abort();
      for (const auto& part : std::filesystem::path(name))
        if (part == ".." || part == ".") std::abort();
      if (member.Offset > size || member.Size > size - member.Offset) std::abort();
      if (reader.Read(member, member.Size).size() != member.Size) std::abort();
    }
  } catch (const brisko::ETarRefused&) {
  }
  return 0;
}
