#pragma once

#include <filesystem>

#include "io/peers/PeerImport.h"

namespace brisko {

// A CherryTree document (".ctb", an SQLite file), read without being changed: every node is a page
// titled by the names of the nodes above it ("Projects/Brisko"), written in the tree's order. Rich
// text becomes the Markdown style, with the node's code boxes, tables and images where they stood;
// plain and code nodes become code blocks; images and embedded files become attachments.
class TCherryTreeImporter {
 public:
  explicit TCherryTreeImporter(TWikiSession& session) : FSession(session) {}
  // An SQLite file with the tables of nodes and of their places in the tree.
  static bool IsCherryTree(const std::filesystem::path& file);
  TPeerReport Import(const std::filesystem::path& file, TPageExists exists, const TIoProgress& progress = {});

 private:
  TWikiSession& FSession;
};

}  // namespace brisko
