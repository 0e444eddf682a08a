// The main window's appearance choices: the language, the style and its colours, and the
// captions of its own controls.
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintilla.h>

#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTranslator>

#include "app/BrowserCaptions.h"
#include "app/CustomBrowser.h"
#include "app/MainActions.h"
#include "app/MainForm.h"
#include "app/PageView.h"
#include "app/RecentFileMenus.h"
#include "app/SearchTab.h"
#include "editor/EditorForm.h"
#include "language/Language.h"
#include "storage/WikiSettings.h"
#include "ui/CaptionEvents.h"
#include "ui/Captions.h"
#include "ui/MessageBoxes.h"
#include "ui/StyleColors.h"

namespace brisko {

namespace {

// Chromium reads its switches once, when the first web view starts: what it needs from the
// language and the style goes in before that.
void AddWebEngineSwitch(const QByteArray& option) {
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  if (flags.contains(option)) return;
  if (!flags.isEmpty()) flags += ' ';
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + option);
}

}  // namespace

void TfrmMain::LoadLanguage() {
  std::string setting;
  try {
    setting = FSettings.Language();
    FStyle = Q(FSettings.Style());
  } catch (const std::exception& e) {
    ShowErrorMessage(e, this);
  }
  try {
    FLanguage = std::make_unique<TLanguage>((FAppFolder + QStringLiteral("language")).toStdString());
    FLanguage->LoadInitial(setting, LocaleFromEnvironment());
    SetCaptionLanguage(FLanguage.get());
  } catch (const std::exception& e) {
    // The built-in texts stay.
    ShowErrorMessage(e, this);
  }
  ApplyQtLanguage();
  const QLocale locale(LanguageTag());
  AddWebEngineSwitch("--lang=" + locale.bcp47Name().toLatin1());
  if (IsDarkStyle(FStyle)) {
    // Windows, menus and dialogs made from now on take the dark colours.
    QApplication::setPalette(DarkPalette());
    AddWebEngineSwitch("--force-dark-mode");
  }
}

QString TfrmMain::LanguageTag() const {
  const QString id = FLanguage ? Q(FLanguage->CurrentId()) : QString();
  return id.isEmpty() ? QStringLiteral("ja") : id;
}

void TfrmMain::ApplyQtLanguage() {
  const QLocale locale(LanguageTag());
  QLocale::setDefault(locale);
  if (!FQtTranslator) FQtTranslator = new QTranslator(this);
  QCoreApplication::removeTranslator(FQtTranslator);
  // Qt's own texts are English already; another language comes from Qt's translations.
  if (locale.language() == QLocale::English) return;
  if (FQtTranslator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(FQtTranslator);
  }
}

void TfrmMain::BuildStyleMenu() {
  QMenu* menu = FActions->mniSettingsStyle;
  menu->clear();
  auto* group = new QActionGroup(menu);
  for (const QString& style : SelectableStyles()) {
    QAction* item = menu->addAction(style);
    item->setCheckable(true);
    item->setChecked(style == FStyle);
    group->addAction(item);
    connect(item, &QAction::triggered, this, [this, item, style] {
      if (style == FStyle) return;
      try {
        FSettings.SetStyle(style.toStdString());
      } catch (const std::exception& e) {
        ShowErrorMessage(e, this);
        return;
      }
      FStyle = style;
      ShowInfoMessage(Caption(captions::MainMessageEffectiveFromNextTime), this);
      item->setChecked(true);
    });
  }
  menu->menuAction()->setEnabled(!menu->isEmpty());
}

void TfrmMain::BuildLanguageMenu() {
  QMenu* menu = FActions->mniSettingsLanguage;
  menu->clear();
  if (!FLanguage) return;
  auto* group = new QActionGroup(menu);
  for (const TLanguageFile& file : FLanguage->Files()) {
    if (file.Id().empty()) continue;
    // The file's caption is shown as written: an "&" in it is no accelerator.
    QString text = Q(file.MenuCaption());
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* item = menu->addAction(text);
    item->setCheckable(true);
    item->setChecked(file.Id() == FLanguage->CurrentId());
    group->addAction(item);
    const std::string id = file.Id();
    connect(item, &QAction::triggered, this, [this, item, id] { ChooseLanguage(id, item); });
  }
  menu->menuAction()->setEnabled(!menu->isEmpty());
}

void TfrmMain::ChooseLanguage(const std::string& id, QAction* item) {
  if (id == FLanguage->CurrentId()) return;
  try {
    FLanguage->Load(id);
  } catch (const std::exception& e) {
    ShowErrorMessage(e, this);
    BuildLanguageMenu();
    return;
  }
  item->setChecked(true);
  ApplyQtLanguage();
  TCaptionEvents::NotifyLanguageChanged();
  WriteContent();
  FEvents->SettingsChanged();
  FEvents->Settle();
}

void TfrmMain::SetCaptions() {
  FActions->SetCaptions();
  const TCaptionKey sideKeys[] = {captions::MainSideTabPage, captions::MainSideTabToc,
                                  captions::MainSideTabSearch};
  for (int i = 0; i < FSide->count() && i < 3; ++i)
    FSide->setTabText(i, Caption(sideKeys[i], FSide->tabText(i)));
  const TCaptionKey viewKeys[] = {captions::MainViewTabView, captions::MainViewTabHtml};
  for (int i = 0; i < FMainTabs->count() && i < 2; ++i)
    FMainTabs->setTabText(i, Caption(viewKeys[i], FMainTabs->tabText(i)));
  // Renaming the entries keeps the selected one.
  const TCaptionKey notationKeys[] = {captions::NotationMarkdown, captions::NotationPukiwiki,
                                      captions::NotationText};
  for (int i = 0; i < FNotationCombo->count() && i < 3; ++i)
    FNotationCombo->setItemText(i, Caption(notationKeys[i], FNotationCombo->itemText(i)));
  FSearchTab->SetCaptions();
  // Longer tab texts widen the side rather than hide a tab.
  const int tabs = FSide->tabBar()->sizeHint().width() + 8;
  const QList<int> sizes = FSplitter->sizes();
  if (sizes.size() == 2 && sizes[0] > 0 && sizes[0] < tabs)
    FSplitter->setSizes({tabs, std::max(100, sizes[0] + sizes[1] - tabs)});
  SetBrowserCaptions(brwMain());
  FRecentFiles->Build();
  UpdateCaption();
}

void TfrmMain::ApplyStyleColors() {
  const bool dark = IsDarkStyle(FStyle);
  FEditor->ApplyStyleColors(dark);
  brwMain()->SetDefaultBackgroundColor(dark ? QColor(31, 31, 31) : QColor(Qt::white));

  QsciScintilla* html = FPageView->edtHtml();
  auto* lexer = qobject_cast<QsciLexerHTML*>(html->lexer());
  const QColor text = dark ? QColor(250, 250, 250) : QColor(Qt::black);
  const QColor paper = dark ? QColor(18, 18, 18) : QColor(Qt::white);
  if (lexer) {
    lexer->setDefaultColor(text);
    lexer->setDefaultPaper(paper);
    lexer->setColor(text, -1);
    lexer->setPaper(paper, -1);
    const QColor entity = dark ? QColor(144, 238, 144) : QColor(0, 128, 0);
    const QColor comment = dark ? QColor(192, 192, 192) : QColor(105, 105, 105);
    const QColor identifier = dark ? QColor(135, 206, 250) : QColor(0, 0, 205);
    const QColor key = dark ? QColor(238, 130, 238) : QColor(148, 0, 211);
    const QColor value = dark ? QColor(255, 182, 193) : QColor(220, 20, 60);
    lexer->setColor(entity, QsciLexerHTML::Entity);
    lexer->setColor(comment, QsciLexerHTML::HTMLComment);
    for (int style : {QsciLexerHTML::Attribute, QsciLexerHTML::UnknownAttribute})
      lexer->setColor(identifier, style);
    for (int style : {QsciLexerHTML::Tag, QsciLexerHTML::UnknownTag, QsciLexerHTML::XMLTagEnd})
      lexer->setColor(key, style);
    for (int style : {QsciLexerHTML::HTMLDoubleQuotedString, QsciLexerHTML::HTMLSingleQuotedString,
                      QsciLexerHTML::HTMLValue, QsciLexerHTML::HTMLNumber})
      lexer->setColor(value, style);
  }
  html->setColor(text);
  html->setPaper(paper);
  html->setCaretForegroundColor(text);
  html->setSelectionBackgroundColor(dark ? QColor(185, 209, 234) : QColor(173, 214, 255));
  if (dark) {
    html->setSelectionForegroundColor(paper);
  } else {
    html->resetSelectionForegroundColor();
  }
}

}  // namespace brisko
