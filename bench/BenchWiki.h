#pragma once

// A generated wiki for the benchmarks: `count` pages with sort orders 10, 20, ... and short texts.

#include <filesystem>
#include <string>

#include "storage/Document.h"
#include "storage/Statement.h"
#include "storage/WikiFile.h"

namespace brisko::bench {

inline void MakeBenchWiki(const std::filesystem::path& path, int count) {
  std::filesystem::remove(path);
  TWikiFile wiki;
  wiki.Make(path);
  TConnection& connection = wiki.Connection();
  wiki.Transaction([&] {
    TStatement page(connection,
                    "INSERT INTO documents(title, sort_order, read_only, deletion_protection, notation) "
                    "VALUES(:Title, :SortOrder, 0, 0, 1);");
    TStatement text(connection, "INSERT INTO contents(id, content) VALUES(last_insert_rowid(), :Content);");
    for (int i = 0; i < count; ++i) {
      page.Bind("Title", "Page " + std::to_string(i) + " of the generated wiki");
      page.Bind("SortOrder", (i + 1) * 10);
      page.Step();
      page.Reset();
      text.Bind("Content", "# Page " + std::to_string(i) + "\n\nSome text of the page.\n");
      text.Step();
      text.Reset();
    }
  });
  connection.Close();
}

}  // namespace brisko::bench
