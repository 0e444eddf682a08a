#include "macros/MacroMenu.h"

#include "util/Unicode.h"

namespace brisko::macros {

void TMacroMenu::Build(const TMacroItems& items, std::string_view languageId) {
  tags_.assign(1, nullptr);
  entries_.clear();
  for (const std::string& category : items.Categorys()) {
    if (!category.empty()) entries_.push_back({category, 0, {}});
  }
  const std::size_t submenus = entries_.size();
  std::vector<std::string> submenuKeys;
  for (const TMacroMenuEntry& entry : entries_) submenuKeys.push_back(entry.Caption);
  std::vector<bool> captioned(submenus, false);
  for (const std::string& id : items.SortedIds()) {
    const TMacro* macro = items.Find(id);
    tags_.push_back(macro);
    TMacroMenuEntry entry{macro->NameIn(languageId), static_cast<int>(tags_.size()) - 1, {}};
    std::vector<TMacroMenuEntry>* parent = &entries_;
    if (!macro->Category.empty()) {
      // Categories differing only in letter case share the submenu of the spelling listed first.
      for (std::size_t i = 0; i < submenus; ++i) {
        if (unicode::compareIgnoreCaseLocale(submenuKeys[i], macro->Category) == 0) {
          parent = &entries_[i].Children;
          // The submenu reads in the language of the first of its macros that gives one
          // (CategoryIn is the plain Category itself when the file gives none).
          if (!captioned[i] && &macro->CategoryIn(languageId) != &macro->Category) {
            entries_[i].Caption = macro->CategoryIn(languageId);
            captioned[i] = true;
          }
          break;
        }
      }
    }
    parent->push_back(std::move(entry));
  }
}

const TMacro* TMacroMenu::Macro(int tag) const {
  return tag >= 1 && tag < static_cast<int>(tags_.size()) ? tags_[static_cast<std::size_t>(tag)] : nullptr;
}

bool MacroEnabled(const TMacro& macro, TNotation notation, bool readOnly) {
  if (readOnly) return false;
  switch (notation) {
    case TNotation::Markdown:
      return macro.SupportMarkdown;
    case TNotation::Pukiwiki:
      return macro.SupportPukiWiki;
    case TNotation::Text:
      return macro.SupportText;
  }
  return false;
}

}  // namespace brisko::macros
