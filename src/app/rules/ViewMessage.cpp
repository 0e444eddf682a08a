#include "app/rules/ViewMessage.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "app/rules/WebMessage.h"
#include "util/Unicode.h"
#include "wiki/PageLink.h"

namespace brisko {

namespace {

bool HasControl(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         unicode::equalsIgnoreAsciiCase(text.substr(0, prefix.size()), prefix);
}

// The one string member `name` of a message that has only it besides "type".
const std::string* OnlyMember(const nlohmann::json& message, const char* name) {
  if (message.size() != 2) return nullptr;
  auto member = message.find(name);
  if (member == message.end() || !member->is_string()) return nullptr;
  return &member->get_ref<const std::string&>();
}

}  // namespace

bool IsWebAddress(std::string_view url) {
  if (url.size() > kMaxViewLinkSize || HasControl(url) || url.find(' ') != std::string_view::npos)
    return false;
  return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://") ||
         StartsWithNoCase(url, "mailto:");
}

std::optional<TViewMessage> ParseViewMessage(std::string_view json) {
  if (json.size() > kMaxViewMessageSize) return std::nullopt;
  const nlohmann::json message = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  if (!message.is_object()) return std::nullopt;
  auto type = message.find("type");
  if (type == message.end() || !type->is_string()) return std::nullopt;
  const std::string& kind = type->get_ref<const std::string&>();
  if (kind == "pageLink") {
    const std::string* href = OnlyMember(message, "href");
    if (!href || href->size() > kMaxViewLinkSize || HasControl(*href) || !TPageLink::IsPageLink(*href))
      return std::nullopt;
    return TViewMessage{TViewMessageKind::PageLink, *href};
  }
  if (kind == "webLink") {
    const std::string* url = OnlyMember(message, "url");
    if (!url || !IsWebAddress(*url)) return std::nullopt;
    return TViewMessage{TViewMessageKind::WebLink, *url};
  }
  if (kind == "webMessage") {
    const std::string* text = OnlyMember(message, "message");
    if (!text) return std::nullopt;
    std::optional<std::string> code = ClipboardTextOfWebMessage(*text);
    if (!code) return std::nullopt;
    return TViewMessage{TViewMessageKind::Clipboard, std::move(*code)};
  }
  return std::nullopt;
}

}  // namespace brisko
