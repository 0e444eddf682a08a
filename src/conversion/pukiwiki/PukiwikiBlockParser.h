#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/WikiNode.h"
#include "conversion/pukiwiki/PukiwikiLines.h"

namespace brisko {

class TPukiwikiConverter;

// One run of the line loop over a source text: each line goes to the first rule that takes it,
// building blocks under the current node, from the parent on.
class TPukiwikiBlockParser {
 public:
  // The source is read in place and must outlive the run.
  TPukiwikiBlockParser(TPukiwikiConverter& converter, TWikiNode* parent, std::string_view source);
  void Run();

 private:
  // Each rule returns whether it took the line; rules that read further lines leave FIndex
  // at the last line they consumed.
  bool EndQuote(std::string_view line);
  bool Quote(std::string_view line);
  void ExplicitParagraph(std::string_view line);
  void HorizontalRule();
  bool ListItem(std::string_view line);
  bool Definition(std::string_view line);
  void Preformatted(std::string_view line);
  void Heading(std::string_view line);
  void CommaTable();
  bool Table(std::string_view line);
  bool AlignedBlock(std::string_view line);
  bool BlockPlugin(std::string_view line);
  void PlainText(std::string_view line);

  // Whether a new block under `target` would nest deeper than the parser allows.
  static bool TooDeep(const TWikiNode* target);
  static std::int32_t Level(std::string_view line, char marker);
  // Index of the first line at or after `from` that begins with "}}", or npos.
  std::size_t FindBodyEnd(std::size_t from);

  TPukiwikiConverter& FConverter;
  TWikiNode* FParent;
  TWikiNode* FCurrent;
  TPukiwikiLines FLines;
  std::size_t FIndex = 0;
  std::size_t FBodyEndFrom = 0;
  std::size_t FBodyEnd = 0;
  bool FBodyEndKnown = false;
};

}  // namespace brisko
