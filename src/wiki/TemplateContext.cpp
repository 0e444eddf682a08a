#include "wiki/TemplateContext.h"

#include <vector>

#include "conversion/HtmlEscape.h"
#include "conversion/TemplateProcessor.h"
#include "storage/Document.h"

namespace brisko {

std::string FillTemplate(const std::string& templateText, const TTemplateContext& context) {
  return ProcessTemplate(templateText, [&](const std::string& tag, const std::vector<std::string>& params) {
    if (tag == "CSSName") return context.DesignName;
    if (!context.Page) return std::string();
    if (tag == "Lang") return context.Language;
    if (tag == "Title") return html::Escape(context.Page->Title());
    if (tag == "Nonce") return context.Nonce;
    if (tag == "Main") return "<div id=\"content\">\r\n" + (context.Main ? context.Main() : std::string()) + "</div>\r\n";
    if (tag == "Include") return params.empty() || !context.Include ? std::string() : context.Include(params.front());
    return std::string();
  });
}

}  // namespace brisko
