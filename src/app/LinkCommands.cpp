#include "app/LinkCommands.h"

#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QUuid>
#include <QWebEngineScript>
#include <algorithm>

#include "app/AppMessages.h"
#include "app/CustomBrowser.h"
#include "app/MainActions.h"
#include "app/MainWindowPort.h"
#include "app/PageView.h"
#include "app/QuickSwitcherForm.h"
#include "app/WikiEvents.h"
#include "editor/EditorForm.h"
#include "storage/Document.h"
#include "storage/WikiSettings.h"
#include "ui/CaptionEvents.h"
#include "ui/Captions.h"
#include "ui/MessageBoxes.h"
#include "wiki/ConverterFactory.h"
#include "wiki/PageLink.h"
#include "wiki/PageLinks.h"

namespace brisko {

namespace {

constexpr TCaptionText kRenameRewrite{captions::MainLinksMessageRewriteLinks};
constexpr TCaptionText kRenameReadOnly{captions::MainLinksMessageReadOnlyLinks};
constexpr TCaptionText kDeleteLinked{captions::MainLinksMessageLinkedPages};
constexpr TCaptionText kCreateMissing{captions::MainLinksMessageCreatePage};

enum TBacklinkRole { kPageIdRole = Qt::UserRole, kLineRole, kColumnRole, kLengthRole };

// Wraps in a link of its own class each "[[...]]" of the content's text that names a missing
// page where the converter makes a link of it. `decided` is the converter's output for the
// page with the missing pages present, each linked to a marker of its own: walked in the same
// order as the view's document, the k-th "[[...]]" of a title in the view is a link when the
// k-th place of that title in `decided` (a marker link or the same text) is a link. So an
// escaped "\[[...]]", one inside raw HTML or code stays text, as the converter leaves it.
constexpr char kMarkMissingScript[] = R"JS(
(function (links, markers, decided) {
  if (!document.getElementById('brisko-missing-style')) {
    var style = document.createElement('style');
    style.id = 'brisko-missing-style';
    style.textContent = 'a.brisko-missing-page{color:#c0392b;text-decoration:underline dashed;}';
    (document.head || document.documentElement).appendChild(style);
  }
  var root = document.getElementById('content') || document.body;
  if (!root) return 0;
  var own = Object.prototype.hasOwnProperty;
  function eachLiteral(text, visit) {
    var at, from = 0;
    while ((at = text.indexOf('[[', from)) >= 0) {
      var end = text.indexOf(']]', at + 2);
      if (end < 0) break;
      var literal = text.substring(at, end + 2);
      if (own.call(links, literal)) {
        visit(at, end + 2, literal);
        from = end + 2;
      } else {
        from = at + 2;
      }
    }
  }
  function within(node, test) {
    for (var e = node.parentNode; e; e = e.parentNode)
      if (e.nodeType === 1 && test(e)) return true;
    return false;
  }
  var places = {};
  function place(n, linked) { (places[n] = places[n] || []).push(linked); }
  var template = document.createElement('template');
  template.innerHTML = decided;
  var isMarker = function (e) { return e.tagName === 'A' && own.call(markers, e.getAttribute('href')); };
  var walker = document.createTreeWalker(template.content, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT, null);
  while (walker.nextNode()) {
    var node = walker.currentNode;
    if (node.nodeType === 1) {
      if (isMarker(node)) place(markers[node.getAttribute('href')], true);
    } else if (!within(node, isMarker)) {
      eachLiteral(node.nodeValue, function (a, e, literal) { place(links[literal][1], false); });
    }
  }
  var isMark = function (e) { return e.tagName === 'A' && e.classList.contains('brisko-missing-page'); };
  var seen = {}, jobs = [];
  function next(n) { var k = seen[n] || 0; seen[n] = k + 1; return !!(places[n] && places[n][k]); }
  walker = document.createTreeWalker(root, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT, null);
  while (walker.nextNode()) {
    var node = walker.currentNode;
    if (node.nodeType === 1) {
      if (isMark(node) && own.call(links, node.textContent)) next(links[node.textContent][1]);
      continue;
    }
    if (node.nodeValue.indexOf('[[') < 0 || within(node, isMark)) continue;
    var cuts = [];
    eachLiteral(node.nodeValue, function (a, e, literal) {
      if (next(links[literal][1])) cuts.push([a, e, links[literal][0]]);
    });
    if (cuts.length) jobs.push([node, cuts]);
  }
  var count = 0;
  jobs.forEach(function (job) {
    var node = job[0], text = node.nodeValue, from = 0;
    var fragment = document.createDocumentFragment();
    job[1].forEach(function (cut) {
      fragment.appendChild(document.createTextNode(text.substring(from, cut[0])));
      var anchor = document.createElement('a');
      anchor.className = 'brisko-missing-page';
      anchor.setAttribute('href', cut[2]);
      anchor.textContent = text.substring(cut[0], cut[1]);
      fragment.appendChild(anchor);
      from = cut[1];
      ++count;
    });
    fragment.appendChild(document.createTextNode(text.substring(from)));
    node.parentNode.replaceChild(fragment, node);
  });
  return count;
})
)JS";

// The "[[...]]" of `text` that name no page, as written, each with the link to the page it
// would name and the number of that page among `missing`, which lists the titles once each.
QJsonObject MissingLinks(TNotation notation, const std::string& text, const TPageList& titles,
                         std::vector<std::string>& missing) {
  QJsonObject links;
  for (const TLinkSpan& span : TPageLinkReader::Spans(notation, text)) {
    if (!TPageLinkReader::Resolve(span, titles).empty()) continue;
    const std::string title = span.HasSeparator ? span.Target : span.Whole;
    // Web addresses, mail and anchors are the converters' own links, never pages.
    if (title.empty() || title.find("://") != std::string::npos || title.rfind("mailto:", 0) == 0 ||
        title.front() == '#')
      continue;
    const std::string literal = text.substr(span.Begin, span.End - span.Begin);
    if (literal.find('\n') != std::string::npos) continue;
    auto known = std::find(missing.begin(), missing.end(), title);
    const int number = static_cast<int>(known - missing.begin());
    if (known == missing.end()) missing.push_back(title);
    links.insert(Q(literal), QJsonArray{Q(TPageLink::Encode(title)), number});
  }
  return links;
}

}  // namespace

TLinkCommands::TLinkCommands(IMainWindow& main)
    : QObject(&main.Window()), FMain(main), FBacklinks(new QListWidget), FIndexBuilder(new QTimer(this)) {
  FIndexBuilder->setInterval(0);
  connect(FIndexBuilder, &QTimer::timeout, this, &TLinkCommands::BuildIndexStep);
  FBacklinks->setObjectName(QStringLiteral("lsbBacklinks"));
  FBacklinks->setWordWrap(true);
  FBacklinks->setTextElideMode(Qt::ElideRight);
  main.AddSideTab(FBacklinks, this, [this] {
    if (FBacklinksStale) RefreshBacklinksSoon();
  });
  FSwitcherForm = new TfrmQuickSwitcher(&main.Window());
  BuildActions();
  SetCaptions();
  TCaptionEvents::Listen(this, [this] { SetCaptions(); });

  connect(FBacklinks, &QListWidget::itemClicked, this, &TLinkCommands::BacklinkChosen);
  connect(FBacklinks, &QListWidget::itemActivated, this, &TLinkCommands::BacklinkChosen);
  TPageView* view = &main.PageView();
  TCustomBrowser* browser = view->brwMain();
  connect(view, &TPageView::rendered, this, &TLinkCommands::PageRendered);
  connect(view, &TPageView::contentUpdated, this,
          [this] { MarkMissingLinks(FMain.Editor().Content().toStdString()); });
  connect(browser, &QWebEngineView::loadFinished, this, [this, browser](bool ok) {
    if (!ok || !browser->IsGeneratedPage()) return;
    if (TDocument* page = FMain.Session().CurrentPage()) {
      MarkMissingLinks(page->Content());
      ScrollToPendingHeading();
    }
    // The page is shown: the rest of the wiki's links are read between the user's events.
    if (!FMain.Session().Links().LinkIndexBuilt() && !FIndexBuilder->isActive()) FIndexBuilder->start();
  });
  // A load needs many turns of the event loop: slices between them would make a page switch wait.
  connect(browser, &QWebEngineView::loadStarted, FIndexBuilder, &QTimer::stop);
  connect(view, &TPageView::rendered, FIndexBuilder, &QTimer::stop);
  connect(browser, &TCustomBrowser::pageLinkClicked, this, &TLinkCommands::PageLinkClicked);
  // At once, as the session reports them: the history follows before the next page is shown.
  const TWikiEvents* events = &main.Events();
  connect(events, &TWikiEvents::pagesReset, this, &TLinkCommands::FollowWiki);
  connect(events, &TWikiEvents::pageRemoved, this, &TLinkCommands::PagesRemoved);
  // Any change of the page list (a page made, renamed, deleted, moved, a wiki opened) changes what
  // the quick switcher offers.
  auto stale = [this] { FSwitchItemsStale = true; };
  connect(events, &TWikiEvents::pagesReset, this, stale);
  connect(events, &TWikiEvents::pageInserted, this, stale);
  connect(events, &TWikiEvents::pageRemoved, this, stale);
  connect(events, &TWikiEvents::pageMoved, this, stale);
  connect(events, &TWikiEvents::pageChanged, this, stale);
  // A save (the editor's text written into its page) may change what links to the page shown and
  // the page's headings.
  connect(main.Editor().edtMain(), &QsciScintilla::modificationChanged, this, [this](bool modified) {
    if (modified) return;
    FSwitchItemsStale = true;
    RefreshBacklinksSoon();
  });
  connect(FSwitcherForm, &TfrmQuickSwitcher::chosen, this, &TLinkCommands::OpenPage);
  qApp->installEventFilter(this);
  UpdateNavigationActions();
}

TLinkCommands::~TLinkCommands() { qApp->removeEventFilter(this); }

void TLinkCommands::SetCaptions() {
  auto caption = [](QAction* action, const TCaptionKey& text) {
    action->setText(Caption(text));
    action->setToolTip(HintOf(action->text()));
  };
  caption(FBack, captions::MainLinksMenuBack);
  caption(FForward, captions::MainLinksMenuForward);
  caption(FQuickSwitch, captions::MainLinksMenuQuickSwitcher);
  FGoMenu->setTitle(Caption(captions::MainLinksMenu));
  FMain.SetSideTabText(FBacklinks, Caption(captions::MainLinksTab));
  FSwitcherForm->SetCaptions();
  // The "no backlinks" line is a caption too.
  FBacklinksStale = true;
  if (FMain.IsSideTabCurrent(FBacklinks)) RefreshBacklinksSoon();
}

void TLinkCommands::BuildActions() {
  QMainWindow& window = FMain.Window();
  auto make = [&window](const QKeySequence& shortcut) {
    auto* action = new QAction(&window);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    window.addAction(action);
    return action;
  };
  FBack = make(QKeySequence(Qt::ALT | Qt::Key_Left));
  FBack->setIcon(QIcon::fromTheme(QStringLiteral("go-previous")));
  FForward = make(QKeySequence(Qt::ALT | Qt::Key_Right));
  FForward->setIcon(QIcon::fromTheme(QStringLiteral("go-next")));
  FQuickSwitch = make(QKeySequence(Qt::CTRL | Qt::Key_K));
  connect(FBack, &QAction::triggered, this, &TLinkCommands::GoBack);
  connect(FForward, &QAction::triggered, this, &TLinkCommands::GoForward);
  connect(FQuickSwitch, &QAction::triggered, this, &TLinkCommands::ShowQuickSwitcher);

  // Before "設定": the menus of what is shown come first.
  auto* menu = new QMenu(&window);
  FGoMenu = menu;
  menu->setObjectName(QStringLiteral("mniGo"));
  menu->addActions({FBack, FForward});
  menu->addSeparator();
  menu->addAction(FQuickSwitch);
  QMenuBar* bar = window.menuBar();
  const QList<QAction*> menus = bar->actions();
  bar->insertMenu(menus.size() > 3 ? menus[3] : nullptr, menu);

  QToolBar* toolBar = FMain.Actions().tlbMain;
  const QList<QAction*> tools = toolBar->actions();
  QAction* first = tools.isEmpty() ? nullptr : tools.first();
  toolBar->insertAction(first, FBack);
  toolBar->insertAction(first, FForward);
  toolBar->insertSeparator(first);
}

bool TLinkCommands::eventFilter(QObject* watched, QEvent* event) {
  // The mouse's back and forward buttons, anywhere in the main window (the view would otherwise
  // take them for its own history).
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
      event->type() == QEvent::MouseButtonDblClick) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::BackButton || mouse->button() == Qt::ForwardButton) {
      auto* widget = qobject_cast<QWidget*>(watched);
      if (widget && widget->window() == &FMain.Window()) {
        if (event->type() == QEvent::MouseButtonPress) {
          // Deferred: the page switch must not run inside the view's own event handling.
          QTimer::singleShot(
              0, this,
              mouse->button() == Qt::BackButton ? &TLinkCommands::GoBack : &TLinkCommands::GoForward);
        }
        return true;
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

void TLinkCommands::FollowWiki() {
  const std::filesystem::path& wiki = FMain.Session().Path();
  if (wiki == FHistoryWiki) return;
  FHistoryWiki = wiki;
  FHistory = TNavigationHistory();
  FPendingLine.reset();
  FPendingHeading.clear();
  if (!wiki.empty()) {
    try {
      FHistory = TNavigationHistory::Load(wiki, FMain.Settings());
    } catch (const std::exception&) {
      // A history that cannot be read is only a history lost; the wiki opens all the same.
    }
    FHistory.KeepOnly(FMain.Session().LinkMap());
  }
  FBacklinksStale = true;
  UpdateNavigationActions();
}

void TLinkCommands::PagesRemoved() {
  FHistory.KeepOnly(FMain.Session().LinkMap());
  try {
    if (!FHistoryWiki.empty()) FHistory.Save(FHistoryWiki, FMain.Settings());
  } catch (const std::exception&) {
  }
  UpdateNavigationActions();
}

void TLinkCommands::PageRendered() {
  FollowWiki();
  if (const TDocument* page = FMain.Session().CurrentPage()) {
    FHistory.Visit(page->Title());
    try {
      FHistory.Save(FHistoryWiki, FMain.Settings());
    } catch (const std::exception&) {
      // The settings file is reported where it is opened; the history stays in memory.
    }
  }
  UpdateNavigationActions();
  RefreshBacklinksSoon();
  // The editor receives the page's text after the view: the line is selected once it has it.
  if (FPendingLine) QTimer::singleShot(0, this, &TLinkCommands::AfterPageShown);
}

void TLinkCommands::AfterPageShown() {
  if (!FPendingLine) return;
  const TPendingLine pending = *FPendingLine;
  const TDocument* page = FMain.Session().CurrentPage();
  if (!page || page->Id() != pending.PageId) return;
  FPendingLine.reset();
  QsciScintilla* editor = FMain.Editor().edtMain();
  if (pending.Line >= editor->lines()) return;
  const long lineStart = editor->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, pending.Line);
  const long lineEnd = editor->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, pending.Line);
  editor->SendScintilla(QsciScintilla::SCI_SETSEL, lineStart, lineEnd);
  editor->SendScintilla(QsciScintilla::SCI_SCROLLCARET);
}

void TLinkCommands::BuildIndexStep() {
  QElapsedTimer slice;
  slice.start();
  try {
    // Slices short enough that typing and scrolling never wait for them; each step's pages are
    // parsed side by side on the cores the process may use.
    while (slice.elapsed() < 10) {
      if (!FMain.Session().Links().BuildLinkIndexSome(1024, 0)) continue;
      FIndexBuilder->stop();
      return;
    }
  } catch (const std::exception&) {
    // Whoever asks for the links next builds them at once and reports what fails.
    FIndexBuilder->stop();
  }
}

void TLinkCommands::UpdateNavigationActions() {
  FBack->setEnabled(FHistory.CanGoBack());
  FForward->setEnabled(FHistory.CanGoForward());
  FQuickSwitch->setEnabled(FMain.Session().IsOpen());
}

void TLinkCommands::GoBack() {
  if (FHistory.CanGoBack()) Navigate(FHistory.Back());
}

void TLinkCommands::GoForward() {
  if (FHistory.CanGoForward()) Navigate(FHistory.Forward());
}

void TLinkCommands::Navigate(std::optional<std::string> title) {
  if (!title) return;
  const int index = FMain.Session().IndexOfTitle(*title);
  if (index < 0) {
    // Gone since (changed outside the window): the entry goes and the rest stays usable.
    FHistory.Removed(*title);
    UpdateNavigationActions();
    return;
  }
  UpdateNavigationActions();
  FMain.ShowPage(index);
}

void TLinkCommands::RefreshBacklinksSoon() {
  FBacklinksStale = true;
  // Only a shown list is filled: the index is read the first time someone looks, never at open.
  if (!FMain.IsSideTabCurrent(FBacklinks) || FRefreshQueued) return;
  FRefreshQueued = true;
  QTimer::singleShot(0, this, [this] {
    FRefreshQueued = false;
    RefreshBacklinks();
  });
}

void TLinkCommands::RefreshBacklinks() {
  FBacklinksStale = false;
  FBacklinks->setUpdatesEnabled(false);
  FBacklinks->clear();
  const TDocument* page = FMain.Session().CurrentPage();
  if (page) {
    try {
      std::vector<TBacklink> links = FMain.Session().Links().Backlinks(page->Title());
      for (const TBacklink& link : links) {
        QString line = Q(link.LineText).trimmed();
        auto* item = new QListWidgetItem(Q(link.Title) + QStringLiteral("\n    ") + line, FBacklinks);
        item->setToolTip(Q(link.Title) + QStringLiteral(" (") + QString::number(link.Line + 1) +
                         QStringLiteral(")\n") + Q(link.LineText));
        item->setData(kPageIdRole, link.PageId);
        item->setData(kLineRole, link.Line);
        item->setData(kColumnRole, static_cast<qulonglong>(link.Column));
        item->setData(kLengthRole, static_cast<qulonglong>(link.Length));
      }
      if (links.empty()) {
        auto* none = new QListWidgetItem(Caption(captions::MainLinksNoBacklinks), FBacklinks);
        none->setFlags(Qt::NoItemFlags);
      }
    } catch (const std::exception& e) {
      ShowErrorMessage(e, &FMain.Window());
    }
  }
  FBacklinks->setUpdatesEnabled(true);
  emit backlinksRefreshed();
}

void TLinkCommands::BacklinkChosen(QListWidgetItem* item) {
  if (!item || !(item->flags() & Qt::ItemIsEnabled)) return;
  TPendingLine pending;
  pending.PageId = item->data(kPageIdRole).toInt();
  pending.Line = item->data(kLineRole).toInt();
  pending.Column = item->data(kColumnRole).toULongLong();
  pending.Length = item->data(kLengthRole).toULongLong();
  const int index = FMain.Session().IndexOfId(pending.PageId);
  if (index < 0) return;
  FPendingLine = pending;
  if (index == FMain.Session().CurrentIndex()) {
    AfterPageShown();
  } else {
    FMain.ShowPage(index);
  }
}

void TLinkCommands::OpenPage(std::int32_t pageId, const std::string& headingId) {
  const int index = FMain.Session().IndexOfId(pageId);
  if (index < 0) return;
  FPendingHeading = headingId;
  if (index == FMain.Session().CurrentIndex()) {
    ScrollToPendingHeading();
  } else {
    FMain.ShowPage(index);
  }
}

void TLinkCommands::ScrollToPendingHeading() {
  if (FPendingHeading.empty()) return;
  const std::string id = std::move(FPendingHeading);
  FPendingHeading.clear();
  const std::vector<THeaderItem>& headings = FMain.PageView().Headings();
  for (std::size_t i = 0; i < headings.size(); ++i) {
    if (headings[i].Id != id) continue;
    FMain.PageView().lsbToc()->setCurrentRow(static_cast<int>(i));
    FMain.PageView().ScrollToHeading(static_cast<int>(i));
    return;
  }
}

void TLinkCommands::MarkMissingLinks(const std::string& text) {
  const TDocument* page = FMain.Session().CurrentPage();
  if (!page) return;
  std::vector<std::string> missing;
  const QJsonObject links = MissingLinks(page->Notation(), text, FMain.Session().LinkMap(), missing);
  if (links.isEmpty()) {
    emit missingLinksMarked(0);
    return;
  }
  // The converter decides which are links: the text converted again with the missing pages
  // present, each linked to a marker no page or text can hold.
  TPageList withMissing = FMain.Session().LinkMap();
  QJsonObject markers;
  const QString nonce = QUuid::createUuid().toString(QUuid::WithoutBraces);
  for (std::size_t i = 0; i < missing.size(); ++i) {
    const QString marker = QStringLiteral("wikipage://brisko-missing-%1-%2").arg(nonce).arg(i);
    withMissing[missing[i]] = marker.toStdString();
    markers.insert(marker, static_cast<int>(i));
  }
  std::string decided;
  try {
    std::unique_ptr<TWikiConverter> converter = CreateConverter(page->Notation());
    converter->SetPageList(&withMissing);
    converter->SetPlugins(&FMain.Session().Plugins());
    decided = converter->Convert(text).Html;
  } catch (const std::exception&) {
    emit missingLinksMarked(0);
    return;
  }
  auto json = [](const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
  };
  const QString script =
      QString::fromLatin1(kMarkMissingScript) + QLatin1Char('(') + json(links) + QLatin1Char(',') +
      json(markers) + QLatin1Char(',') +
      QString::fromUtf8(QJsonDocument(QJsonArray{Q(decided)}).toJson(QJsonDocument::Compact))
          .chopped(1)
          .mid(1) +
      QLatin1Char(')');
  QPointer<TLinkCommands> self(this);
  FMain.PageView().brwMain()->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                                    [self](const QVariant& count) {
                                                      if (self) emit self->missingLinksMarked(count.toInt());
                                                    });
}

void TLinkCommands::PageLinkClicked(const QString& href) {
  std::string title;
  try {
    title = TPageLink::Decode(href.toStdString());
  } catch (const std::exception&) {
    return;  // the main window reports links it cannot read
  }
  const TDocument* page = FMain.Session().CurrentPage();
  if (title.empty() || !page || FMain.Session().IndexOfTitle(title) >= 0) return;
  if (ShowConfirmMessage(CaptionText(kCreateMissing, title), &FMain.Window()) != QMessageBox::Yes) return;
  // The new page is written in the notation of the page that links to it.
  FMain.CreatePage(title, page->Notation());
}

void TLinkCommands::ShowQuickSwitcher() {
  TWikiSession& session = FMain.Session();
  if (!session.IsOpen()) return;
  FMain.WriteContent();
  std::vector<std::int32_t> recent;
  const std::vector<std::string>& entries = FHistory.Entries();
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    const int index = session.IndexOfTitle(*it);
    if (index < 0) continue;
    const std::int32_t id = session.Pages()[static_cast<std::size_t>(index)].Id();
    if (std::find(recent.begin(), recent.end(), id) == recent.end()) recent.push_back(id);
  }
  try {
    if (FSwitchItemsStale) FSwitcherForm->SetItems(session.Links().SwitchItems());
    FSwitchItemsStale = false;
  } catch (const std::exception& e) {
    ShowErrorMessage(e, &FMain.Window());
    return;
  }
  FSwitcherForm->Popup(recent);
}

bool TLinkCommands::RenameCurrentPage(const std::string& title) {
  TWikiSession& session = FMain.Session();
  try {
    // Which pages link, and where this one stands, go by the file as it is now.
    session.Outside().ReloadIfChanged();
  } catch (const std::exception& e) {
    ShowErrorMessage(e, &FMain.Window());
    return false;
  }
  const TDocument* page = session.CurrentPage();
  if (!page) return false;
  const std::string oldTitle = page->Title();
  int index = session.CurrentIndex();
  try {
    bool rewrite = false;
    const TLinkRewritePlan plan = session.Links().PlanLinkRewrite(index, title);
    if (!plan.Changed.empty()) {
      QString question = CountText(kRenameRewrite, static_cast<long long>(plan.Changed.size()));
      if (!plan.ReadOnly.empty())
        question +=
            QStringLiteral("\r\n") + CountText(kRenameReadOnly, static_cast<long long>(plan.ReadOnly.size()));
      rewrite = ShowConfirmMessage(question, &FMain.Window()) == QMessageBox::Yes;
    }
    if (rewrite) {
      // The page may link to itself: its text in the editor is written first and read back after.
      FMain.WriteContent();
      // Writing may have read the list again after a change outside: the page keeps its title,
      // not necessarily its place.
      index = session.CurrentIndex();
      if (!session.CurrentPage() || session.CurrentPage()->Title() != oldTitle) return false;
      const TLinkRewritePlan done = session.Links().RenamePageRewritingLinks(index, title);
      if (std::find(done.Changed.begin(), done.Changed.end(), oldTitle) != done.Changed.end())
        FMain.Editor().SetContent(Q(session.CurrentPage()->Content()));
    } else {
      session.RenamePage(index, title);
    }
  } catch (const std::exception& e) {
    ShowErrorMessage(e, &FMain.Window());
    return false;
  }
  FHistory.Renamed(oldTitle, title);
  FBacklinksStale = true;
  return true;
}

QString TLinkCommands::DeleteQuestion() const {
  const TDocument* page = FMain.Session().CurrentPage();
  if (!page) return {};
  QString question = CaptionText(kDeletePage, page->Title());
  try {
    const TLinkIndex& links = FMain.Session().Links().LinkIndex();
    std::vector<std::int32_t> linking = links.LinkingPages(page->Title());
    const auto others =
        std::count_if(linking.begin(), linking.end(), [page](std::int32_t id) { return id != page->Id(); });
    if (others > 0) question = CountText(kDeleteLinked, others) + QStringLiteral("\r\n") + question;
  } catch (const std::exception&) {
    // Without the count the question is still the one to ask.
  }
  return question;
}

}  // namespace brisko
