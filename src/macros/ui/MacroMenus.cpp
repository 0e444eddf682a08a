#include "macros/ui/MacroMenus.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <exception>
#include <filesystem>

#include "language/Caption.h"
#include "ui/CaptionEvents.h"
#include "ui/Captions.h"

namespace brisko::macros {

TMacroMenus::TMacroMenus(QMenu* toolMenu, QMenu* popupMenu, QObject* parent)
    : QObject(parent), toolMenu_(toolMenu), popupMenu_(popupMenu) {}

QAction* TMacroMenus::Action(int tag) const {
  auto it = actions_.find(tag);
  return it == actions_.end() ? nullptr : it->second;
}

void TMacroMenus::AddEntries(const std::vector<TMacroMenuEntry>& entries, QMenu* tool, QMenu* popup) {
  for (const TMacroMenuEntry& entry : entries) {
    const QString caption = QString::fromStdString(entry.Caption);
    if (entry.Tag == 0) {
      QMenu* toolSub = tool->addMenu(caption);
      QMenu* popupSub = popup->addMenu(caption);
      submenus_.emplace_back(toolSub, popupSub);
      AddEntries(entry.Children, toolSub, popupSub);
      continue;
    }
    // Parented to the tool menu: it lives in the window's menu bar, so the shortcut works
    // while the editor window is active.
    auto* action = new QAction(caption, toolMenu_);
    const int tag = entry.Tag;
    connect(action, &QAction::triggered, this, [this, tag] { emit macroTriggered(tag); });
    tool->addAction(action);
    popup->addAction(action);
    actions_[tag] = action;
  }
}

std::string TMacroMenus::Load(const std::string& folder) {
  try {
    items_.Load(folder);
  } catch (const std::exception& e) {
    return e.what();
  }
  menu_.Build(items_, CurrentCaptionLanguageId());
  AddEntries(menu_.Entries(), toolMenu_, popupMenu_);
  TCaptionEvents::Listen(this, &TMacroMenus::SetCaptions);
  const std::string shortcutFile = (std::filesystem::path(folder) / "ShortCut.txt").string();
  std::error_code error;
  if (std::filesystem::exists(shortcutFile, error)) {
    try {
      shortcuts_.LoadFromFile(shortcutFile);
    } catch (const std::exception&) {
      // An unreadable shortcut file leaves the macros their own shortcuts.
    }
  }
  SetShortcuts();
  if (!items_.Error().empty()) {
    auto* showError = new QAction(Caption(captions::EditorMenuToolMacroShowError), toolMenu_);
    connect(showError, &QAction::triggered, this, &TMacroMenus::showErrorTriggered);
    TCaptionEvents::Listen(showError, [showError] {
      showError->setText(Caption(captions::EditorMenuToolMacroShowError, showError->text()));
    });
    toolMenu_->addAction(showError);
    popupMenu_->addAction(showError);
  }
  SetEnabled(notation_, readOnly_);
  return {};
}

void TMacroMenus::SetCaptions() {
  // The same macros give the same tags and entries; only their captions change.
  menu_.Build(items_, CurrentCaptionLanguageId());
  std::size_t submenu = 0;
  for (const TMacroMenuEntry& entry : menu_.Entries()) {
    const QString caption = QString::fromStdString(entry.Caption);
    if (entry.Tag != 0) {
      if (QAction* action = Action(entry.Tag)) action->setText(caption);
      continue;
    }
    if (submenu < submenus_.size()) {
      submenus_[submenu].first->setTitle(caption);
      submenus_[submenu].second->setTitle(caption);
    }
    ++submenu;
    for (const TMacroMenuEntry& child : entry.Children) {
      if (QAction* action = Action(child.Tag)) action->setText(QString::fromStdString(child.Caption));
    }
  }
}

void TMacroMenus::SetEnabled(TNotation notation, bool readOnly) {
  notation_ = notation;
  readOnly_ = readOnly;
  for (auto [tag, action] : actions_) action->setEnabled(MacroEnabled(*menu_.Macro(tag), notation, readOnly));
}

void TMacroMenus::SetShortcuts() {
  for (auto [tag, action] : actions_) {
    const QString text = QString::fromStdString(NormalizeShortcut(shortcuts_.ShortcutOf(*menu_.Macro(tag))));
    QList<QKeySequence> keys{QKeySequence::fromString(text, QKeySequence::PortableText)};
    // With Shift held, the "/?" key arrives as "?".
    if (text.endsWith(QLatin1String("Shift+/")))
      keys.append(QKeySequence::fromString(text.left(text.size() - 1) + QLatin1Char('?'),
                                           QKeySequence::PortableText));
    action->setShortcuts(keys);
  }
}

QList<QKeySequence> TMacroMenus::Shortcuts() const {
  QList<QKeySequence> all;
  for (auto [tag, action] : actions_) all.append(action->shortcuts());
  return all;
}

}  // namespace brisko::macros
