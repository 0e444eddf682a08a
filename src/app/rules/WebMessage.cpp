#include "app/rules/WebMessage.h"

#include <nlohmann/json.hpp>

namespace brisko {

std::optional<std::string> ClipboardTextOfWebMessage(const std::string& json) {
  const nlohmann::json message = nlohmann::json::parse(json, nullptr, false);
  if (!message.is_object()) return std::nullopt;
  auto code = message.find("code");
  if (code == message.end() || !code->is_string()) return std::nullopt;
  const std::string& raw = code->get_ref<const std::string&>();
  std::string text;
  text.reserve(raw.size() + raw.size() / 16 + 2);
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r') {
      if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
      text += "\r\n";
    } else if (raw[i] == '\n') {
      text += "\r\n";
    } else {
      text += raw[i];
    }
  }
  if (!text.empty() && !text.ends_with("\r\n")) text += "\r\n";
  return text;
}

}  // namespace brisko
