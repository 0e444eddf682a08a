#pragma once

#include <filesystem>

#include "io/peers/PeerImport.h"

namespace brisko {

// A folder with "notebook.zim": page "Foo:Bar" is "Foo/Bar.txt" (spaces written as "_") and its
// files are in "Foo/Bar/". The wiki syntax becomes the Markdown style; "__highlight__" becomes
// "<u>…</u>", as the Markdown style has no highlight.
class TZimImporter {
 public:
  explicit TZimImporter(TWikiSession& session) : FSession(session) {}
  static bool IsNotebook(const std::filesystem::path& folder);
  TPeerReport Import(const std::filesystem::path& folder, TPageExists exists,
                     const TIoProgress& progress = {});

 private:
  TWikiSession& FSession;
};

}  // namespace brisko
