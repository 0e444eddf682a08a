// Writes ustar archives byte by byte, so that tests can make the members no tool would.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace brisko::testing {

inline std::string TarHeader(const std::string& name, std::size_t size, char type = '0') {
  std::string header(512, '\0');
  auto put = [&](std::size_t at, const std::string& text) { header.replace(at, text.size(), text); };
  char number[16];
  put(0, name.substr(0, 100));
  put(100, "0000644");
  put(108, "0000000");
  put(116, "0000000");
  std::snprintf(number, sizeof number, "%011llo", static_cast<unsigned long long>(size));
  put(124, number);
  put(136, "00000000000");
  put(148, "        ");
  header[156] = type;
  put(257, "ustar");
  put(263, "00");
  unsigned sum = 0;
  for (unsigned char c : header) sum += c;
  std::snprintf(number, sizeof number, "%06o", sum);
  put(148, number);
  header[154] = '\0';
  return header;
}

inline std::string TarMember(const std::string& name, const std::string& bytes, char type = '0') {
  return TarHeader(name, bytes.size(), type) + bytes + std::string((512 - bytes.size() % 512) % 512, '\0');
}

inline std::string TarEnd() { return std::string(1024, '\0'); }

// Every file below `folder`, named by its path inside it, as a JEX archive holds an export.
inline std::string TarOfFolder(const std::filesystem::path& folder) {
  std::string tar;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    tar += TarMember(entry.path().lexically_relative(folder).generic_string(),
                     std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  }
  return tar + TarEnd();
}

}  // namespace brisko::testing
