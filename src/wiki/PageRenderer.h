#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "conversion/WikiConverter.h"
#include "conversion/WikiPlugin.h"
#include "storage/Notation.h"

namespace brisko {

class TDocument;
class TDocumentList;
class TSessionAttachments;

// The template file of a render does not exist.
class ETemplateNotFound : public std::runtime_error {
 public:
  explicit ETemplateNotFound(const std::filesystem::path& path)
      : std::runtime_error(path.string()), path_(path) {}
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// What one render needs besides the template.
struct TRenderInput {
  TDocument* Page = nullptr;             // none: every tag but CSSName is empty
  const TDocumentList* Pages = nullptr;  // for Include
  std::string DesignName;                // CSSName
  std::string Language = "ja";           // Lang
  std::string Nonce;                     // Nonce
};

struct TRenderOutput {
  std::string Document;
  // The converted page with its headings when the template has a Main tag.
  std::optional<TConversion> Main;
};

// Renders pages into a template's "main.html". It keeps one converter, reused while the
// notation stays the same, and hands it the link map and plugins it was given (by reference).
class TPageRenderer {
 public:
  TPageRenderer(const TPageList& pageList, const TWikiPlugins& plugins);
  ~TPageRenderer();

  // The converter for `notation`, made anew only when the notation changed.
  TWikiConverter& EnsureConverter(TNotation notation);
  // The converter of the last conversion, or null.
  TWikiConverter* Converter() const { return FConverter.get(); }
  std::optional<TNotation> ConverterType() const { return FConverterType; }
  // A new converter for `notation` with the link map and plugins, ids on headings as asked.
  std::unique_ptr<TWikiConverter> CreateWikiConverter(TNotation notation, bool giveIdToHeader) const;
  // The heading at `index` of the last conversion, or null when out of range.
  const THeaderItem* GetHeaderItem(int index) const;
  // The headings of the last conversion.
  const std::vector<THeaderItem>& Headings() const { return FHeadings; }

  // From now on the references of the page rendered last to its attachments point at
  // `base` + page id + "/" + name (see ResolveAttachmentLinks), in its renders and conversions.
  void ResolveAttachmentsWith(const TSessionAttachments* attachments, std::string base);
  // Converts `text` with the converter of `notation` (headings get ids).
  TConversion Convert(TNotation notation, const std::string& text);
  // The headings `text` has in `notation`, as a page conversion would find them. The scan
  // has converters of its own, so it never disturbs the last conversion's state.
  std::vector<THeaderItem> ScanHeadings(TNotation notation, const std::string& text);
  // The whole document from the template file; raises ETemplateNotFound when it is missing.
  TRenderOutput RenderTemplate(const std::filesystem::path& templateFile, const TRenderInput& input);
  // The HTML of the first page titled exactly `title` (headings without ids), or empty.
  // Included pages share one converter per notation, kept apart from the main page's.
  std::string GetPageHtml(const TDocumentList& pages, const std::string& title);

 private:
  const TPageList& FPageList;
  const TWikiPlugins& FPlugins;
  std::unique_ptr<TWikiConverter> FConverter;
  std::optional<TNotation> FConverterType;
  std::vector<THeaderItem> FHeadings;
  std::array<std::unique_ptr<TWikiConverter>, 3> FIncludeConverters;  // by notation
  std::array<std::unique_ptr<TWikiConverter>, 3> FScanConverters;     // by notation
  const TSessionAttachments* FAttachments = nullptr;
  std::string FAttachmentBase;
  std::int32_t FAttachmentPage = 0;
};

}  // namespace brisko
