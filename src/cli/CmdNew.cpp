#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "cli/Command.h"
#include "storage/Document.h"

namespace brisko::cli {
namespace {

int RunNew(const std::vector<std::string>& argv) {
  Args args(argv, {}, {});
  args.requireAtMost(1);
  const std::string& path = args.positional(0, "FILE");
  // Creating the file exclusively refuses an existing one even if it appears meanwhile.
  std::FILE* file = std::fopen(path.c_str(), "wx");
  if (!file) {
    if (errno == EEXIST) throw std::runtime_error("file already exists: " + path);
    throw std::runtime_error("cannot create " + path + ": " + std::strerror(errno));
  }
  std::fclose(file);
  try {
    TDocument().Make(path);
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    throw;
  }
  TDataBaseCommon::Connection().Close();
  return 0;
}

const Registrar kRegistrar({"new", "FILE", "makes a new, empty wiki file; refuses an existing file", RunNew});

}  // namespace
}  // namespace brisko::cli
