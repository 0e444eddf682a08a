#pragma once

#include <functional>
#include <string>

namespace brisko {

class TDocument;

// What the tags of a page's template answer, for the page view and the exporter alike:
// <#CSSName>, <#Lang>, <#Title> (escaped), <#Nonce>, <#Main> (the page's body in its content
// block) and <#Include title>; any other tag gives nothing. Without a page only <#CSSName> is
// answered.
struct TTemplateContext {
  std::string DesignName;
  std::string Language;
  std::string Nonce;
  const TDocument* Page = nullptr;
  // The page's body as HTML, asked for only when the template has <#Main>.
  std::function<std::string()> Main;
  // The named page's body as HTML; unset, <#Include> gives nothing.
  std::function<std::string(const std::string& title)> Include;
};

std::string FillTemplate(const std::string& templateText, const TTemplateContext& context);

}  // namespace brisko
