#include "wiki/PageRenderer.h"

#include <fstream>
#include <sstream>

#include "storage/Document.h"
#include "wiki/AttachmentLinks.h"
#include "wiki/ConverterFactory.h"
#include "wiki/SessionAttachments.h"
#include "wiki/TemplateContext.h"

namespace brisko {

namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ETemplateNotFound(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TPageRenderer::TPageRenderer(const TPageList& pageList, const TWikiPlugins& plugins)
    : FPageList(pageList), FPlugins(plugins) {}

TPageRenderer::~TPageRenderer() = default;

std::unique_ptr<TWikiConverter> TPageRenderer::CreateWikiConverter(TNotation notation,
                                                                   bool giveIdToHeader) const {
  std::unique_ptr<TWikiConverter> converter = CreateConverter(notation);
  converter->SetPageList(&FPageList);
  converter->SetPlugins(&FPlugins);
  converter->SetGiveIdToHeader(giveIdToHeader);
  return converter;
}

TWikiConverter& TPageRenderer::EnsureConverter(TNotation notation) {
  if (!FConverter || FConverterType != notation) {
    FConverter.reset();
    FConverter = CreateWikiConverter(notation, true);
    FConverterType = notation;
  }
  return *FConverter;
}

const THeaderItem* TPageRenderer::GetHeaderItem(int index) const {
  if (index < 0) return nullptr;
  return index < static_cast<int>(FHeadings.size()) ? &FHeadings[static_cast<std::size_t>(index)] : nullptr;
}

void TPageRenderer::ResolveAttachmentsWith(const TSessionAttachments* attachments, std::string base) {
  FAttachments = attachments;
  FAttachmentBase = std::move(base);
}

TConversion TPageRenderer::Convert(TNotation notation, const std::string& text) {
  TConversion conversion = EnsureConverter(notation).Convert(text);
  if (FAttachments && FAttachmentPage > 0)
    conversion.Html =
        ResolveAttachmentLinks(conversion.Html, {FAttachmentBase + std::to_string(FAttachmentPage) + "/", {}},
                               FAttachments->ListOf(FAttachmentPage));
  FHeadings = conversion.Headings;
  return conversion;
}

std::vector<THeaderItem> TPageRenderer::ScanHeadings(TNotation notation, const std::string& text) {
  std::unique_ptr<TWikiConverter>& converter = FScanConverters.at(static_cast<std::size_t>(notation));
  if (!converter) converter = CreateWikiConverter(notation, true);
  return converter->ScanHeadings(text);
}

std::string TPageRenderer::GetPageHtml(const TDocumentList& pages, const std::string& title) {
  TDocument* page = pages.FindByTitle(title);
  if (!page) return {};
  std::unique_ptr<TWikiConverter>& converter =
      FIncludeConverters.at(static_cast<std::size_t>(page->Notation()));
  if (!converter) converter = CreateWikiConverter(page->Notation(), false);
  return converter->WikiToHtml(page->Content());
}

TRenderOutput TPageRenderer::RenderTemplate(const std::filesystem::path& templateFile,
                                            const TRenderInput& input) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(templateFile, error)) throw ETemplateNotFound(templateFile);
  const std::string text = ReadFile(templateFile);
  TRenderOutput output;
  TTemplateContext context;
  context.DesignName = input.DesignName;
  context.Language = input.Language;
  context.Nonce = input.Nonce;
  context.Page = input.Page;
  FAttachmentPage = input.Page ? input.Page->Id() : 0;
  context.Main = [&] {
    output.Main = Convert(input.Page->Notation(), input.Page->Content());
    return output.Main->Html;
  };
  if (input.Pages)
    context.Include = [&](const std::string& title) { return GetPageHtml(*input.Pages, title); };
  output.Document = FillTemplate(text, context);
  return output;
}

}  // namespace brisko
