#include "wiki/NavigationHistory.h"

#include <charconv>

#include "storage/Settings.h"
#include "wiki/PageLink.h"

namespace brisko {

void TNavigationHistory::Visit(const std::string& title) {
  if (!FEntries.empty() && FEntries[FPosition] == title) return;
  if (!FEntries.empty()) FEntries.resize(FPosition + 1);
  FEntries.push_back(title);
  if (FEntries.size() > kLimit)
    FEntries.erase(FEntries.begin(), FEntries.begin() + (FEntries.size() - kLimit));
  FPosition = FEntries.size() - 1;
}

std::optional<std::string> TNavigationHistory::Back() {
  if (!CanGoBack()) return std::nullopt;
  return FEntries[--FPosition];
}

std::optional<std::string> TNavigationHistory::Forward() {
  if (!CanGoForward()) return std::nullopt;
  return FEntries[++FPosition];
}

std::optional<std::string> TNavigationHistory::Current() const {
  if (FEntries.empty()) return std::nullopt;
  return FEntries[FPosition];
}

void TNavigationHistory::Renamed(const std::string& oldTitle, const std::string& newTitle) {
  for (std::string& entry : FEntries)
    if (entry == oldTitle) entry = newTitle;
}

void TNavigationHistory::RemoveIf(const std::function<bool(const std::string&)>& drop) {
  std::vector<std::string> kept;
  std::size_t position = 0;
  for (std::size_t i = 0; i < FEntries.size(); ++i) {
    if (drop(FEntries[i])) continue;
    // Two entries that meet after a removal are one visit.
    if (!kept.empty() && kept.back() == FEntries[i]) {
      if (i <= FPosition) position = kept.size() - 1;
      continue;
    }
    kept.push_back(FEntries[i]);
    if (i <= FPosition) position = kept.size() - 1;
  }
  FEntries = std::move(kept);
  FPosition = FEntries.empty() ? 0 : std::min(position, FEntries.size() - 1);
}

void TNavigationHistory::Removed(const std::string& title) {
  RemoveIf([&](const std::string& entry) { return entry == title; });
}

void TNavigationHistory::KeepOnly(const TPageList& titles) {
  RemoveIf([&](const std::string& entry) { return titles.count(entry) == 0; });
}

std::string TNavigationHistory::Serialize() const {
  std::string text = std::to_string(FPosition) + "\n";
  for (const std::string& entry : FEntries) text += TPageLink::Encode(entry) + "\n";
  return text;
}

TNavigationHistory TNavigationHistory::Deserialize(std::string_view text) {
  TNavigationHistory history;
  std::size_t lineEnd = text.find('\n');
  if (lineEnd == std::string_view::npos) return history;
  std::size_t position = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + lineEnd, position);
  if (error != std::errc() || end != text.data() + lineEnd) return history;
  std::size_t start = lineEnd + 1;
  while (start < text.size()) {
    lineEnd = text.find('\n', start);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    const std::string line(text.substr(start, lineEnd - start));
    start = lineEnd + 1;
    if (line.empty()) continue;
    try {
      if (!TPageLink::IsPageLink(line)) return {};
      history.FEntries.push_back(TPageLink::Decode(line));
    } catch (const std::exception&) {
      return {};
    }
  }
  if (history.FEntries.size() > kLimit) return {};
  history.FPosition = history.FEntries.empty() ? 0 : std::min(position, history.FEntries.size() - 1);
  return history;
}

std::string TNavigationHistory::SettingKey(const std::filesystem::path& wiki) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::weakly_canonical(wiki, error);
  if (error) absolute = std::filesystem::absolute(wiki);
  return "NavigationHistory:" + absolute.string();
}

void TNavigationHistory::Save(const std::filesystem::path& wiki, TSettings& settings) const {
  settings.WriteString(SettingKey(wiki), Serialize());
}

TNavigationHistory TNavigationHistory::Load(const std::filesystem::path& wiki, const TSettings& settings) {
  return Deserialize(settings.ReadString(SettingKey(wiki), ""));
}

}  // namespace brisko
