#include "app/JournalCommands.h"

#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QCalendarWidget>
#include <QDateTime>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "app/AppMessages.h"
#include "app/CalendarTab.h"
#include "app/MainActions.h"
#include "app/MainWindowPort.h"
#include "app/TemplatePageForm.h"
#include "app/WikiEvents.h"
#include "editor/EditorForm.h"
#include "macros/TemplateMacro.h"
#include "storage/Document.h"
#include "ui/CaptionEvents.h"
#include "ui/Captions.h"
#include "ui/MessageBoxes.h"
#include "wiki/AppFolder.h"
#include "wiki/PageCommands.h"
#include "wiki/PageTemplates.h"

namespace brisko {
namespace {

TCalendarDay DayOfDate(const QDate& date) { return {date.year(), date.month(), date.day()}; }
QDate DateOfDay(const TCalendarDay& day) { return QDate(day.Year, day.Month, day.Day); }
double NowMillis() { return static_cast<double>(QDateTime::currentMSecsSinceEpoch()); }

constexpr TCaptionText kTemplateNotFound{captions::MainJournalMessageTemplateNotFound};

// Refusals the user can act on, in the current language.
void ShowRefusal(const std::exception& error, QWidget* owner) {
  if (const auto* taken = dynamic_cast<const EPageNameTaken*>(&error))
    ShowErrorMessage(CaptionText(kPageAlreadyExists, taken->name()), owner);
  else if (const auto* missing = dynamic_cast<const ETemplatePageNotFound*>(&error))
    ShowErrorMessage(CaptionText(kTemplateNotFound, missing->Title()), owner);
  else
    ShowErrorMessage(error, owner);
}

TTemplateMacroRun MacroRun() {
  return [](const std::string& macro, const std::string& text, TNotation notation) {
    return macros::RunTemplateMacro(AppFolder() / "macro", macro, text, notation);
  };
}

}  // namespace

TJournalCommands::TJournalCommands(IMainWindow& main) : QObject(&main.Window()), FMain(main) {
  FCalendar = new TCalendarTab(
      [this](const QDate& day) { return FMain.Session().IsOpen() && Journal().HasPage(DayOfDate(day)); });
  main.AddSideTab(FCalendar, this, [] {});
  BuildActions();
  SetCaptions();
  TCaptionEvents::Listen(this, [this] { SetCaptions(); });
  connect(FCalendar, &TCalendarTab::dayChosen, this, &TJournalCommands::OpenDay);
  // Days with a page change with the page list, not with the page shown.
  connect(&main.Events(), &TWikiEvents::changed, this, [this](TWikiChanges changes) {
    if ((changes & ~TWikiChanges(TWikiChange::CurrentPage | TWikiChange::PageMoved)) == TWikiChanges())
      return;
    UpdateActions();
    FCalendar->Refresh();
  });
  UpdateActions();
}

void TJournalCommands::BuildActions() {
  auto make = [this](const QKeySequence& shortcut, const QString& icon = {}) {
    auto* action = new QAction(&FMain.Window());
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    if (!icon.isEmpty())
      action->setIcon(QIcon::fromTheme(icon, QIcon::fromTheme(icon + QStringLiteral("-symbolic"))));
    FMain.Window().addAction(action);
    return action;
  };
  FNewFromTemplate = make({}, QStringLiteral("document-new"));
  FToday = make(QKeySequence(Qt::CTRL | Qt::Key_D), QStringLiteral("x-office-calendar"));
  FPreviousDay = make({}, QStringLiteral("go-previous"));
  FNextDay = make({}, QStringLiteral("go-next"));
  connect(FNewFromTemplate, &QAction::triggered, this, &TJournalCommands::NewPageFromTemplate);
  connect(FToday, &QAction::triggered, this, [this] { OpenDay(QDate::currentDate()); });
  connect(FPreviousDay, &QAction::triggered, this, [this] { StepDay(false); });
  connect(FNextDay, &QAction::triggered, this, [this] { StepDay(true); });

  TMainActions& actions = FMain.Actions();
  // After "ページ作成" in the Wiki menu and the page list's menu.
  for (QMenu* menu :
       {FMain.Window().menuBar()->actions().value(0) ? FMain.Window().menuBar()->actions()[0]->menu()
                                                     : nullptr,
        actions.ppmTitle}) {
    if (!menu) continue;
    const QList<QAction*> items = menu->actions();
    const qsizetype at = items.indexOf(actions.actCreateNewPage);
    menu->insertAction(at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr, FNewFromTemplate);
  }
  if (auto* go = FMain.Window().findChild<QMenu*>(QStringLiteral("mniGo"))) {
    QAction* first = go->actions().value(0);
    go->insertActions(first, {FToday, FPreviousDay, FNextDay});
    go->insertSeparator(first);
    // Whether a day before or after has its page is read when the menu opens.
    connect(go, &QMenu::aboutToShow, this, &TJournalCommands::UpdateActions);
  }
  QToolBar* toolBar = actions.tlbMain;
  const QList<QAction*> tools = toolBar->actions();
  const qsizetype random = tools.indexOf(actions.actOpenRandomPage);
  toolBar->insertAction(random >= 0 ? tools[random] : nullptr, FToday);
}

void TJournalCommands::SetCaptions() {
  auto caption = [](QAction* action, const TCaptionKey& text) {
    action->setText(Caption(text));
    action->setToolTip(HintOf(action->text()));
  };
  caption(FNewFromTemplate, captions::MainJournalMenuWikiNewFromTemplate);
  caption(FToday, captions::MainJournalMenuToday);
  caption(FPreviousDay, captions::MainJournalMenuPreviousDay);
  caption(FNextDay, captions::MainJournalMenuNextDay);
  FMain.SetSideTabText(FCalendar, Caption(captions::MainJournalTab));
  FCalendar->SetLanguage(Q(Locale()));
}

std::string TJournalCommands::Locale() const { return Caption(captions::HTMLLanguage).toStdString(); }

TJournal TJournalCommands::Journal() const { return TJournal(FMain.Session(), Locale()); }

void TJournalCommands::UpdateActions() {
  const bool open = FMain.Session().IsOpen();
  FToday->setEnabled(open);
  FCalendar->calMonth()->setEnabled(open);
  FNewFromTemplate->setEnabled(open && !TPageTemplates(FMain.Session()).Titles().empty());
  bool previous = false, next = false;
  if (open) {
    const TJournal journal = Journal();
    const TDocument* page = FMain.Session().CurrentPage();
    std::optional<TCalendarDay> shown = page ? journal.DayOfTitle(page->Title()) : std::nullopt;
    const TCalendarDay day = shown.value_or(DayOfDate(QDate::currentDate()));
    previous = journal.Previous(day).has_value();
    next = journal.Next(day).has_value();
  }
  FPreviousDay->setEnabled(previous);
  FNextDay->setEnabled(next);
}

void TJournalCommands::StepDay(bool forward) {
  if (!FMain.Session().IsOpen()) return;
  const TJournal journal = Journal();
  const TDocument* page = FMain.Session().CurrentPage();
  const TCalendarDay day =
      (page ? journal.DayOfTitle(page->Title()) : std::nullopt).value_or(DayOfDate(QDate::currentDate()));
  if (std::optional<TCalendarDay> found = forward ? journal.Next(day) : journal.Previous(day))
    OpenDay(DateOfDay(*found));
}

void TJournalCommands::OpenDay(const QDate& day) {
  if (!FMain.Session().IsOpen() || !day.isValid()) return;
  FMain.WriteContent();
  TJournalPage page;
  try {
    page = Journal().Open(DayOfDate(day), NowMillis(), MacroRun());
  } catch (const std::exception& e) {
    ShowRefusal(e, &FMain.Window());
    return;
  }
  FCalendar->calMonth()->setSelectedDate(day);
  if (page.Created)
    ShowCreated(page.Caret);
  else if (page.Index != FMain.Session().CurrentIndex())
    FMain.ShowPage(page.Index);
  emit dayOpened(day, page.Created);
}

void TJournalCommands::NewPageFromTemplate() {
  if (!FMain.Session().IsOpen()) return;
  TfrmTemplatePage dialog(TPageTemplates(FMain.Session()).Titles(), &FMain.Window());
  if (dialog.exec() != QDialog::Accepted) return;
  CreateFromTemplate(dialog.PageName(), dialog.TemplateTitle());
}

void TJournalCommands::CreateFromTemplate(const std::string& title, const std::string& templateTitle) {
  FMain.WriteContent();
  TCreatedPage created;
  try {
    created =
        TPageTemplates(FMain.Session()).Create(title, templateTitle, {{}, NowMillis(), Locale()}, MacroRun());
  } catch (const std::exception& e) {
    ShowRefusal(e, &FMain.Window());
    return;
  }
  ShowCreated(created.Caret);
}

void TJournalCommands::ShowCreated(std::size_t caret) {
  FMain.ShowCreatedPage();
  QsciScintilla* edit = FMain.Editor().edtMain();
  edit->SendScintilla(QsciScintilla::SCI_GOTOPOS, static_cast<unsigned long>(caret));
}

}  // namespace brisko
