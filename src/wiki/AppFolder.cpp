/*
 * Locates the resource folder by testing for "template", first beside the executable, then in the
 * installed layout.
 */
#include "wiki/AppFolder.h"

namespace brisko {

namespace fs = std::filesystem;

fs::path FindAppFolder(const fs::path& executableFolder) {
  std::error_code error;
  if (fs::is_directory(executableFolder / "template", error)) return executableFolder;
  // For example, "/usr/bin" leads to "/usr/share/brisko".
  const fs::path installed = (executableFolder / ".." / "share" / "brisko").lexically_normal();
  if (fs::is_directory(installed / "template", error)) return installed;
  return executableFolder;
}

fs::path ExecutableFolder() {
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  // If the link cannot be read, the current directory stands in.
  return error ? fs::current_path(error) : exe.parent_path();
}

fs::path AppFolder() { return FindAppFolder(ExecutableFolder()); }

}  // namespace brisko
