#pragma once

// A generated Markdown vault for the import benchmark: `notes` notes in folders of 100, each
// linking to three others and a missing one, one in every notes/images embedding its own image,
// the images (distinct bytes of 20 KB) in one attachments folder, a front matter on every tenth.

#include <filesystem>
#include <fstream>
#include <string>

namespace brisko::bench {

inline void MakeBenchVault(const std::filesystem::path& root, int notes, int images) {
  namespace fs = std::filesystem;
  fs::remove_all(root);
  fs::create_directories(root / ".obsidian");
  fs::create_directories(root / "attachments");
  std::ofstream(root / ".obsidian" / "app.json") << "{}";
  std::string image(20 * 1024, '\0');
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>((i * 131) % 251);
  for (int i = 0; i < images; ++i) {
    const std::string number = std::to_string(i);
    image.replace(8, number.size(), number);
    std::ofstream(root / "attachments" / ("image " + number + ".png"), std::ios::binary) << image;
  }
  const int every = images > 0 ? notes / images : 0;
  for (int i = 0; i < notes; ++i) {
    const fs::path folder = root / ("Area " + std::to_string(i / 100));
    if (i % 100 == 0) fs::create_directories(folder);
    std::string text;
    if (i % 10 == 0) text += "---\ntags: [generated, note" + std::to_string(i) + "]\n---\n";
    text += "# Note " + std::to_string(i) + "\n\n";
    for (int p = 0; p < 6; ++p)
      text +=
          "Some text of the note with **bold** and *italic* words, a `code span` and a list:\n- one\n- "
          "two\n\n";
    text += "See [[Note " + std::to_string((i + 1) % notes) + "]], [[Note " +
            std::to_string((i * 7 + 3) % notes) + "|an alias]], [[Note " +
            std::to_string((i * 13 + 5) % notes) + "#Heading]] and [[Missing " + std::to_string(i) + "]].\n";
    if (every > 0 && i % every == 0 && i / every < images)
      text += "\n![[image " + std::to_string(i / every) + ".png|300]]\n";
    text += "\n```\n[[not a link]]\n```\n";
    std::ofstream(folder / ("Note " + std::to_string(i) + ".md"), std::ios::binary) << text;
  }
}

}  // namespace brisko::bench
