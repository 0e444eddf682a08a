#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/HtmlEscape.h"
#include "conversion/WikiNode.h"
#include "util/Unicode.h"

namespace brisko {

namespace {

enum class OpenBreak : std::uint8_t { Never, Always, UnlessFirstChildText, InLooseListWithChildren };
enum class Vanish : std::uint8_t { Never, WhenEmpty, WithoutChildren };

struct KindInfo {
  std::string_view open;  // empty: no opening tag and no attributes
  std::string_view close;
  bool lead;  // CR LF first when the parent is a DescriptionDetail or a ListItem
  OpenBreak openBreak;
  Vanish vanish;
};

constexpr KindInfo kKinds[kNodeTypeCount] = {
    {"", "", false, OpenBreak::Never, Vanish::Never},                                // Raw
    {"<a", "</a>", false, OpenBreak::Never, Vanish::Never},                          // Anchor
    {"<blockquote", "</blockquote>\r\n", true, OpenBreak::Always, Vanish::Never},    // BlockQuote
    {"", "<br />\r\n", false, OpenBreak::Never, Vanish::Never},                      // Break
    {"<code", "</code>", false, OpenBreak::Never, Vanish::Never},                    // Code
    {"<del", "</del>", false, OpenBreak::Never, Vanish::Never},                      // Delete
    {"<dd", "</dd>\r\n", false, OpenBreak::Never, Vanish::WhenEmpty},                // DescriptionDetail
    {"<dl", "</dl>\r\n", true, OpenBreak::Always, Vanish::Never},                    // DescriptionList
    {"<dt", "</dt>\r\n", false, OpenBreak::Never, Vanish::Never},                    // DescriptionTerm
    {"<div", "</div>\r\n", false, OpenBreak::UnlessFirstChildText, Vanish::Never},   // Division
    {"<em", "</em>", false, OpenBreak::Never, Vanish::Never},                        // Emphasis
    {"<h1", "</h1>\r\n", false, OpenBreak::Never, Vanish::Never},                    // Heading1
    {"<h2", "</h2>\r\n", false, OpenBreak::Never, Vanish::Never},                    // Heading2
    {"<h3", "</h3>\r\n", false, OpenBreak::Never, Vanish::Never},                    // Heading3
    {"<h4", "</h4>\r\n", false, OpenBreak::Never, Vanish::Never},                    // Heading4
    {"<h5", "</h5>\r\n", false, OpenBreak::Never, Vanish::Never},                    // Heading5
    {"<h6", "</h6>\r\n", false, OpenBreak::Never, Vanish::Never},                    // Heading6
    {"", "<hr />\r\n", false, OpenBreak::Never, Vanish::Never},                      // HorizontalRule
    {"<img", "", false, OpenBreak::Never, Vanish::Never},                            // Image
    {"<input", "", false, OpenBreak::Never, Vanish::Never},                          // Input
    {"<ins", "</ins>", false, OpenBreak::Never, Vanish::Never},                      // Insert
    {"<li", "</li>\r\n", false, OpenBreak::InLooseListWithChildren, Vanish::Never},  // ListItem
    {"<ol", "</ol>\r\n", true, OpenBreak::Always, Vanish::Never},                    // OrderedList
    {"<p", "</p>\r\n", false, OpenBreak::Never, Vanish::Never},                      // Paragraph
    {"<pre", "</pre>\r\n", true, OpenBreak::Never, Vanish::WhenEmpty},               // PreformattedText
    {"<section", "</section>\r\n", false, OpenBreak::Always, Vanish::Never},         // Section
    {"<strong", "</strong>", false, OpenBreak::Never, Vanish::Never},                // Strong
    {"<sup", "</sup>", false, OpenBreak::Never, Vanish::Never},                      // Superscript
    {"<table", "</table>\r\n", true, OpenBreak::Always, Vanish::Never},              // Table
    {"<tbody", "</tbody>\r\n", false, OpenBreak::Always, Vanish::WithoutChildren},   // TableBody
    {"<td", "</td>\r\n", false, OpenBreak::Never, Vanish::Never},                    // TableDataCell
    {"<tfoot", "</tfoot>\r\n", false, OpenBreak::Always, Vanish::WithoutChildren},   // TableFooter
    {"<thead", "</thead>\r\n", false, OpenBreak::Always, Vanish::WithoutChildren},   // TableHeader
    {"<th", "</th>\r\n", false, OpenBreak::Never, Vanish::Never},                    // TableHeaderCell
    {"<tr", "</tr>\r\n", false, OpenBreak::Always, Vanish::Never},                   // TableRow
    {"", "", false, OpenBreak::Never, Vanish::Never},                                // Text
    {"<ul", "</ul>\r\n", true, OpenBreak::Always, Vanish::Never},                    // UnorderedList
};

const KindInfo& InfoOf(const TWikiNode& node) {
  auto ordinal = static_cast<unsigned>(node.NodeType);
  if (ordinal >= static_cast<unsigned>(kNodeTypeCount)) {
    throw std::runtime_error("Invalid node type. [" + std::to_string(ordinal) + "]");
  }
  return kKinds[ordinal];
}

bool Vanishes(const TWikiNode& node, const KindInfo& info) {
  switch (info.vanish) {
    case Vanish::WhenEmpty:
      return !node.HasChildNodes() && node.Value.empty();
    case Vanish::WithoutChildren:
      return !node.HasChildNodes();
    case Vanish::Never:
      break;
  }
  return false;
}

bool BreaksAfterOpening(const TWikiNode& node, const KindInfo& info) {
  switch (info.openBreak) {
    case OpenBreak::Always:
      return true;
    case OpenBreak::UnlessFirstChildText: {
      const TWikiNode* first = node.FirstChild();
      return !(first && first->NodeType == TNodeType::Text);
    }
    case OpenBreak::InLooseListWithChildren:
      return node.ParentNode && node.ParentNode->IsLooseList && node.HasChildNodes();
    case OpenBreak::Never:
      break;
  }
  return false;
}

// Keys whose values are written as URLs, in any letter case.
bool IsUrlKey(std::string_view key) {
  if (key.size() == 4) return unicode::equalsIgnoreAsciiCase(key, "href");
  return key.size() == 3 && unicode::equalsIgnoreAsciiCase(key, "src");
}

bool HasLead(const TWikiNode& node, const KindInfo& info) {
  if (!info.lead || !node.ParentNode) return false;
  TNodeType parent = node.ParentNode->NodeType;
  return parent == TNodeType::DescriptionDetail || parent == TNodeType::ListItem;
}

}  // namespace

// Writes the whole tree into one buffer without recursion. Each node's rendering is the
// range from its frame's start; the joining rule (a child that begins with CR after output
// ending in LF drops that CR LF) is applied when a node writes its first character, which is
// where its rendering is known to begin with CR.
class THtmlWriter {
 public:
  THtmlWriter(const TWikiNode& root, std::size_t expectedSize) {
    out_.reserve(expectedSize);
    AdviseHugePages(out_.data(), out_.capacity());
    Open(root);
  }

  void WriteChild(const TWikiNode& child) {
    if (stack_.empty()) return;  // the root vanished
    if (IsPlainLeaf(child)) {
      out_ += child.Value;
      return;
    }
    const std::size_t depth = stack_.size();
    if (Open(child)) Drain(depth);
  }

  void Enter(const TWikiNode& node) {
    if (!stack_.empty() && !Open(node)) ++vanished_;
  }

  void Leave() {
    if (vanished_ > 0) {
      --vanished_;
    } else if (stack_.size() > 1) {
      Close();
    }
  }

  std::string Finish() {
    Drain(0);
    return std::move(out_);
  }

  std::string& Output() { return out_; }

  void SetTextWriter(THtmlStream::TTextWriter writer, void* context) {
    textWriter_ = writer;
    textContext_ = context;
  }

 private:
  // Most nodes are leaves of text, which write their value and nothing else; only a value
  // that starts with CR needs a frame of its own for the joining rule.
  bool IsPlainLeaf(const TWikiNode& node) const {
    return node.ChildCount() == 0 && (node.NodeType == TNodeType::Text || node.NodeType == TNodeType::Raw) &&
           (node.Value.empty() || node.Value.front() != '\r') && (node.Processed || !textWriter_);
  }

  // Runs until only `depth` frames are left open.
  void Drain(std::size_t depth) {
    while (stack_.size() > depth) {
      Frame& top = stack_.back();
      if (top.next < top.node->ChildCount()) {
        const TWikiNode& child = *top.node->Child(top.next++);
        if (IsPlainLeaf(child)) {
          out_ += child.Value;
          continue;
        }
        Open(child);
      } else {
        Close();
      }
    }
  }

 private:
  struct Frame {
    const TWikiNode* node;
    const KindInfo* info;
    std::size_t start;
    std::size_t next = 0;
  };

  bool Open(const TWikiNode& node) {
    const KindInfo& info = InfoOf(node);
    if (Vanishes(node, info)) return false;
    stack_.push_back({&node, &info, out_.size()});
    if (HasLead(node, info)) Write("\r\n");
    if (!info.open.empty()) {
      Write(info.open);
      for (const auto& [key, value] : node.Attributes) {
        out_ += ' ';
        out_ += key;
        out_ += "=\"";
        if (IsUrlKey(key)) {
          html::AppendUrlAttribute(out_, value);
        } else {
          html::AppendQuotedAttribute(out_, value);
        }
        out_ += '"';
      }
      out_ += node.NodeType == TNodeType::Image ? " />" : ">";
    }
    if (BreaksAfterOpening(node, info)) Write("\r\n");
    return true;
  }

  void Close() {
    const Frame& top = stack_.back();
    Write(top.node->Value);
    if (textWriter_ && !top.node->Processed && !WriteText(*top.node)) {
      out_.resize(top.start);
      stack_.pop_back();
      return;
    }
    Write(top.info->close);
    stack_.pop_back();
  }

  // The text writer's HTML, under the joining rule as if given to Write.
  bool WriteText(const TWikiNode& node) {
    const std::size_t at = out_.size();
    const bool written = textWriter_(textContext_, node, out_);
    if (out_.size() > at && out_[at] == '\r' && at == stack_.back().start) {
      std::string text = out_.substr(at);
      out_.resize(at);
      Write(text);
    }
    return written;
  }

  void Write(std::string_view text) {
    if (text.empty()) return;
    if (text.front() == '\r' && out_.size() == stack_.back().start) JoinAtFirstCarriageReturn();
    out_ += text;
  }

  // Every open frame that has written nothing yet begins with this CR; the nearest one that
  // has output is the parent whose trailing CR LF is dropped.
  void JoinAtFirstCarriageReturn() {
    std::size_t size = out_.size();
    std::size_t i = stack_.size() - 1;
    while (i > 0 && stack_[i - 1].start == size) --i;
    if (i == 0) return;
    const Frame& parent = stack_[i - 1];
    if (out_.back() != '\n') return;
    std::size_t drop = std::min<std::size_t>(2, size - parent.start);
    out_.resize(size - drop);
    for (std::size_t j = i; j < stack_.size(); ++j) stack_[j].start = out_.size();
  }

  std::string out_;
  std::vector<Frame> stack_;
  THtmlStream::TTextWriter textWriter_ = nullptr;
  void* textContext_ = nullptr;
  std::size_t vanished_ = 0;  // entered nodes that wrote nothing, innermost first
};

std::string RenderNode(const TWikiNode& node, std::size_t expectedSize) {
  return THtmlWriter(node, expectedSize).Finish();
}

THtmlStream::THtmlStream(const TWikiNode& root, std::size_t expectedSize)
    : FWriter(std::make_unique<THtmlWriter>(root, expectedSize)) {}

THtmlStream::~THtmlStream() = default;

void THtmlStream::WriteChild(const TWikiNode& child) { FWriter->WriteChild(child); }

void THtmlStream::Enter(const TWikiNode& node) { FWriter->Enter(node); }

void THtmlStream::Leave() { FWriter->Leave(); }

std::string THtmlStream::Finish() { return FWriter->Finish(); }

std::string& THtmlStream::Output() { return FWriter->Output(); }

void THtmlStream::SetTextWriter(TTextWriter writer, void* context) {
  FWriter->SetTextWriter(writer, context);
}

}  // namespace brisko
