#include "app/PageView.h"

#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>

#include "app/BrowserScheme.h"
#include "app/CustomBrowser.h"
#include "app/rules/ContentPatch.h"
#include "app/rules/ViewPolicy.h"
#include "app/rules/ViewScripts.h"
#include "editor/EditorForm.h"
#include "storage/Document.h"
#include "storage/WikiSettings.h"
#include "ui/Captions.h"
#include "ui/MessageBoxes.h"
#include "wiki/ResourceFolder.h"
#include "wiki/TableOfContents.h"
#include "wiki/WikiSession.h"

namespace brisko {

namespace {

// Rewrites only the lines that changed, so the list does not flicker while typing.
void SyncLines(QListWidget* list, const std::vector<std::string>& lines) {
  list->setUpdatesEnabled(false);
  while (list->count() > static_cast<int>(lines.size())) delete list->takeItem(list->count() - 1);
  while (list->count() < static_cast<int>(lines.size())) list->addItem(QString());
  for (int i = 0; i < list->count(); ++i) {
    const QString line = Q(lines[static_cast<std::size_t>(i)]);
    if (list->item(i)->text() != line) list->item(i)->setText(line);
  }
  list->setUpdatesEnabled(true);
}

// The editor's text as the UTF-8 it holds, without a round trip through UTF-16: a large page is
// read again after every pause in typing.
std::string Utf8Text(QsciScintilla* editor) {
  const auto length = static_cast<std::size_t>(editor->SendScintilla(QsciScintilla::SCI_GETLENGTH));
  std::string text(length + 1, '\0');
  editor->SendScintilla(QsciScintilla::SCI_GETTEXT, static_cast<unsigned long>(length + 1), text.data());
  text.resize(length);
  return text;
}

}  // namespace

TPageView::TPageView(TWikiSession& session, TWikiSettings& settings, TfrmEditor& editor,
                     const QString& appFolder, const QString& userDataFolder)
    : FSession(session),
      FSettings(settings),
      FEditor(editor),
      FAppFolder(appFolder),
      FRenderer(std::make_unique<TPageRenderer>(session.LinkMap(), session.Plugins())),
      FBrowser(new TCustomBrowser(userDataFolder)),
      FHtml(new QsciScintilla),
      FSourceTab(new QWidget),
      FHtmlToolBar(new QToolBar),
      FToc(new QListWidget),
      FHtmlUpdateTimer(new QTimer(this)) {
  FBrowser->setObjectName(QStringLiteral("brwMain"));
  FBrowser->SetVirtualHostNameToFolderMapping(QString::fromLatin1(scheme::kAppHost), appFolder);
  if (auto* handler = TBrowserSchemeHandler::Of(FBrowser->page()->profile()))
    FRenderer->ResolveAttachmentsWith(&session.Attachments(),
                                      handler->AddAttachmentSource(this, &session.Attachments()));
  FEditor.EnableAttachments(session);
  FToc->setObjectName(QStringLiteral("lsbToc"));

  FHtml->setObjectName(QStringLiteral("edtHtml"));
  FHtml->setReadOnly(true);
  auto* lexer = new QsciLexerHTML(FHtml);
  lexer->setDefaultFont(QFont(QStringLiteral("BIZ UDゴシック"), 11));
  FHtml->setLexer(lexer);
  FHtml->setTabWidth(4);
  FHtml->setFolding(QsciScintilla::NoFoldStyle);
  FHtml->setEdgeMode(QsciScintilla::EdgeNone);
  for (int margin = 0; margin < 3; ++margin) FHtml->setMarginWidth(margin, 0);
  FHtml->setEolMode(QsciScintilla::EolWindows);

  FHtmlToolBar->setObjectName(QStringLiteral("tlbHtml"));
  auto* layout = new QVBoxLayout(FSourceTab);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FHtmlToolBar);
  layout->addWidget(FHtml);

  FHtmlUpdateTimer->setObjectName(QStringLiteral("timHtmlUpdate"));
  FHtmlUpdateTimer->setSingleShot(true);
  FHtmlUpdateTimer->setInterval(100);
  // A coarse timer may fire 5 ms late, which the view's update after a pause would add to its delay.
  FHtmlUpdateTimer->setTimerType(Qt::PreciseTimer);
  connect(FHtmlUpdateTimer, &QTimer::timeout, this, &TPageView::HtmlUpdateTick);
  connect(FToc, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { ScrollToHeading(FToc->row(item)); });
  connect(FBrowser->page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
    if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus && info.url() == FLoadingUrl)
      FLoadingUrl.clear();
  });
  connect(FBrowser, &TCustomBrowser::generatedPageRestored, this, [this] {
    // The restored document is the one loaded, not the one the edits made of it.
    SetShownContent(std::nullopt);
    HtmlUpdateTick();
  });
  FHtml->installEventFilter(this);
  connect(FHtml, &QsciScintilla::selectionChanged, this, &TPageView::UpdateCopyHtmlAction);
}

TPageView::~TPageView() = default;

std::vector<THeaderItem> TPageView::ScanHeadings(const std::string& text) {
  const std::optional<TNotation> notation = FRenderer->ConverterType();
  return notation ? FRenderer->ScanHeadings(*notation, text) : std::vector<THeaderItem>();
}

void TPageView::SetResourceFolders(const TResourceFolder* templates, const TResourceFolder* designs) {
  FTemplate = templates;
  FDesign = designs;
}

void TPageView::AttachCopyHtmlAction(QAction* action) {
  FCopyHtml = action;
  FHtmlToolBar->addAction(action);
  FHtml->setContextMenuPolicy(Qt::ActionsContextMenu);
  FHtml->addAction(action);
  connect(action, &QAction::triggered, this, &TPageView::CopyHtml);
  UpdateCopyHtmlAction();
}

void TPageView::ReloadContent() { RenderPage(nullptr); }

void TPageView::RenderPage(const std::string* text) {
  TDocument* page = FSession.CurrentPage();
  if (!page) {
    ClearView();
    return;
  }
  emit notationShown(page->Notation());
  QByteArray document;
  try {
    TDocument edited;
    if (text) {
      edited = *page;
      edited.SetContent(*text);
    }
    TRenderInput input;
    input.Page = text ? &edited : page;
    input.Pages = &FSession.Pages();
    input.DesignName = FDesign ? FDesign->CurrentName() : std::string();
    input.Language = GetCaption(captions::HTMLLanguage);
    input.Nonce = NewNonce();
    const std::filesystem::path templateFile =
        (FTemplate ? FTemplate->CurrentPath()
                   : std::filesystem::path(FAppFolder.toStdString()) / "template") /
        "main.html";
    try {
      TRenderOutput output = FRenderer->RenderTemplate(templateFile, input);
      document = QByteArray::fromStdString(
          WithViewPolicy(std::move(output.Document), TemplateHasContentPolicy(templateFile), input.Nonce));
      // The template puts a line break before the content.
      SetShownContent(output.Main ? std::optional<std::string>(output.Main->Html) : std::nullopt, true);
      if (output.Main) {
        ShowHtmlSource(output.Main->Html);
        UpdateCopyHtmlAction();
        FHeadings = std::move(output.Main->Headings);
        FEditor.SetNotation(page->Notation());
        UpdateToc();
      }
    } catch (const ETemplateNotFound& e) {
      ShowErrorMessage(Caption(captions::MainMessageTemplateNotFound) + QStringLiteral("\r\n") +
                           QString::fromStdString(e.path().string()),
                       FBrowser);
    }
  } catch (const std::exception& e) {
    ShowErrorMessage(Q(e.what()), FBrowser);
  }
  // Even an empty document is held to the program's policy.
  if (document.isEmpty()) document = QByteArray::fromStdString(WithViewPolicy({}, false, NewNonce()));
  FLoadingUrl = FBrowser->ShowGeneratedPage(document);
  emit rendered();
}

void TPageView::ClearView() {
  FBrowser->Clear();
  SetShownContent(std::nullopt);
  FPendingHtmlSource.reset();
  FHtml->clear();
  UpdateCopyHtmlAction();
}

void TPageView::UpdateToc() {
  QListWidget* editorToc = FEditor.lsbToc();
  const int remembered = FToc->currentRow();
  FEditor.SetHeadings(FHeadings);
  if (FHeadings.empty()) {
    FToc->clear();
    editorToc->clear();
    return;
  }
  const std::vector<std::string> lines =
      TocLines(FHeadings, FRenderer->ConverterType().value_or(TNotation::Markdown));
  SyncLines(FToc, lines);
  SyncLines(editorToc, lines);
  const int selected = TocIndexForCaret(FHeadings, FEditor.CaretLine());
  FToc->setCurrentRow(selected);
  editorToc->setCurrentRow(selected);
  if (selected != remembered && FSettings.ScrollMainViewWhenEditing()) ScrollToHeading(selected);
}

void TPageView::ScrollToHeading(int index) {
  if (index < 0 || index >= static_cast<int>(FHeadings.size())) return;
  FBrowser->page()->runJavaScript(Q(ScrollToHeadingScript(FHeadings[static_cast<std::size_t>(index)].Id)));
}

void TPageView::UpdateCopyHtmlAction() {
  if (FCopyHtml) FCopyHtml->setEnabled(FHtml->hasSelectedText());
}

void TPageView::RestartHtmlUpdate() { FHtmlUpdateTimer->start(); }

void TPageView::CopyHtml() {
  if (FPendingHtmlSource) ShowHtmlSource(*std::exchange(FPendingHtmlSource, std::nullopt));
  if (FHtml->hasSelectedText()) QApplication::clipboard()->setText(FHtml->selectedText());
}

void TPageView::HtmlUpdateTick() {
  FHtmlUpdateTimer->stop();
  TDocument* page = FSession.CurrentPage();
  if (!page || !FBrowser->IsGeneratedPage()) return;
  if (!FLoadingUrl.isEmpty()) {
    // Scripts now would reach the old document or one half parsed.
    FShouldScrollToBottom = false;
    const std::string text = Utf8Text(FEditor.edtMain());
    RenderPage(&text);
    return;
  }
  TConversion conversion;
  try {
    conversion = FRenderer->Convert(page->Notation(), Utf8Text(FEditor.edtMain()));
  } catch (const std::exception& e) {
    ShowErrorMessage(Q(e.what()), FBrowser);
    return;
  }
  std::string& html = conversion.Html;
  FHeadings = std::move(conversion.Headings);
  FUpdateHtml = true;
  const bool scrollToBottom = std::exchange(FShouldScrollToBottom, false);
  std::optional<std::vector<TNodeSpan>> nodes = TopLevelNodes(html);
  std::string script;
  // Only the nodes that changed are replaced: a large page is not parsed and laid out again per key.
  // While an earlier update is still on its way, what the view holds is not known for sure.
  if (nodes && FShownNodes && FUpdatesInFlight == 0) {
    const TContentPatch patch = DiffNodes(FShownHtml, *FShownNodes, html, *nodes);
    script = ContentPatchScript(patch, FShownNodes->size(), FShownLeadingBreak, scrollToBottom);
  }
  ShowHtmlSource(html);
  FShownHtml = std::move(html);
  FShownNodes = std::move(nodes);
  FShownLeadingBreak = false;
  ++FUpdatesInFlight;
  const unsigned generation = ++FGeneration;
  QPointer<TPageView> self(this);
  if (script.empty()) {
    ReplaceWholeContent(scrollToBottom, generation);
    return;
  }
  FBrowser->page()->runJavaScript(Q(script), [self, scrollToBottom, generation](const QVariant& applied) {
    if (!self) return;
    // A later update or load replaces the whole content anyway.
    if (applied.toBool() || self->FGeneration != generation) {
      self->ContentApplied();
      return;
    }
    self->ReplaceWholeContent(scrollToBottom, generation);
  });
}

void TPageView::ReplaceWholeContent(bool scrollToBottom, unsigned generation) {
  QPointer<TPageView> self(this);
  // The whole content is escaped only when it is needed.
  const std::string script = "(function(){if(document.readyState===\"loading\")return false;" +
                             ContentUpdateScript(FShownHtml, scrollToBottom) + "return true;})()";
  FBrowser->page()->runJavaScript(Q(script), [self, generation](const QVariant& applied) {
    if (!self) return;
    if (!applied.toBool() && self->FGeneration == generation) {
      const std::string text = self->FEditor.Content().toStdString();
      self->RenderPage(&text);
    }
    self->ContentApplied();
  });
}

void TPageView::ContentApplied() {
  if (FUpdatesInFlight > 0) --FUpdatesInFlight;
  if (FUpdateHtml) {
    UpdateToc();
    FUpdateHtml = false;
  }
  emit contentUpdated();
}

void TPageView::SetShownContent(std::optional<std::string> html, bool leadingBreak) {
  ++FGeneration;
  FUpdatesInFlight = 0;
  FShownNodes.reset();
  FShownHtml.clear();
  if (!html) return;
  // A break before text joins it: then it is part of the first node.
  FShownLeadingBreak = leadingBreak && html->starts_with('<');
  if (leadingBreak && !FShownLeadingBreak) html->insert(0, "\r\n");
  FShownNodes = TopLevelNodes(*html);
  if (FShownNodes) FShownHtml = std::move(*html);
}

void TPageView::ShowHtmlSource(std::string html) {
  if (!FHtml->isVisible()) {
    FPendingHtmlSource = std::move(html);
    return;
  }
  FPendingHtmlSource.reset();
  FHtml->setText(Q(html));
  UpdateCopyHtmlAction();
}

bool TPageView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FHtml && event->type() == QEvent::Show && FPendingHtmlSource)
    ShowHtmlSource(*std::exchange(FPendingHtmlSource, std::nullopt));
  return QObject::eventFilter(watched, event);
}

}  // namespace brisko
