#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brisko {

// Where each top-level node of `html` (parsed as an element's content) begins and ends: elements,
// comments and runs of text. None when the parser might build other nodes than the markup shows
// (a stray end tag, a doctype), so that only a whole replacement is safe.
struct TNodeSpan {
  std::size_t Begin;
  std::size_t End;
};
std::optional<std::vector<TNodeSpan>> TopLevelNodes(std::string_view html);

// The run of top-level nodes that differs between two versions of the content.
struct TContentPatch {
  std::size_t First = 0;     // index of the first node replaced
  std::size_t Removed = 0;   // nodes of the old version taken out
  std::size_t Inserted = 0;  // nodes of the new version put in
  std::string Html;          // the markup of the nodes put in
};
TContentPatch DiffNodes(std::string_view before, const std::vector<TNodeSpan>& beforeNodes,
                        std::string_view after, const std::vector<TNodeSpan>& afterNodes);

// The script that applies `patch` to the element "content" holding `oldCount` nodes, after taking out
// its first node when `dropFirst` (the line break a loaded page starts with). It answers false and
// changes nothing when the element is not as expected (the caller then replaces it whole).
std::string ContentPatchScript(const TContentPatch& patch, std::size_t oldCount, bool dropFirst,
                               bool scrollToBottom);

}  // namespace brisko
