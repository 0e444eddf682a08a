#include "editor/EditorForm.h"

#include <QCloseEvent>
#include <QFont>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextBlock>

namespace brisko {

TfrmEditor::TfrmEditor(QWidget* parent)
    : QMainWindow(parent, Qt::Window), FEdit(new QPlainTextEdit), FToc(new QListWidget) {
  setWindowTitle(QStringLiteral("Brisko"));
  auto* splitter = new QSplitter(this);
  splitter->addWidget(FToc);
  splitter->addWidget(FEdit);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({200, 600});
  setCentralWidget(splitter);
  resize(800, 600);

  QFont font(QStringLiteral("BIZ UDゴシック"), 12);
  font.setStyleHint(QFont::Monospace);
  FEdit->setFont(font);
  FEdit->setTabStopDistance(QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')) * 4);

  connect(FEdit, &QPlainTextEdit::textChanged, this, [this] {
    if (FDoHtmlUpdate) emit contentChanged();
  });
  connect(FEdit, &QPlainTextEdit::cursorPositionChanged, this, &TfrmEditor::caretMoved);
  connect(FToc, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { emit tocClicked(FToc->row(item)); });
}

QString TfrmEditor::Content() const { return FEdit->toPlainText(); }

void TfrmEditor::SetContent(const QString& text) {
  const bool live = FDoHtmlUpdate;
  FDoHtmlUpdate = false;
  // The widget keeps LF; a CR of a stored CR LF would show up as a stray character.
  QString normalized = text;
  normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  FEdit->setPlainText(normalized);
  FEdit->document()->setModified(false);
  FDoHtmlUpdate = live;
}

bool TfrmEditor::Modified() const { return FEdit->document()->isModified(); }

void TfrmEditor::SetModified(bool value) { FEdit->document()->setModified(value); }

bool TfrmEditor::ReadOnly() const { return FEdit->isReadOnly(); }

void TfrmEditor::SetReadOnly(bool value) { FEdit->setReadOnly(value); }

int TfrmEditor::CaretLine() const { return FEdit->textCursor().blockNumber() + 1; }

bool TfrmEditor::CaretOnLastLine() const {
  return FEdit->textCursor().block() == FEdit->document()->lastBlock();
}

bool TfrmEditor::FindOnce(const QString& word, bool matchCase, bool regex) {
  const QTextDocument::FindFlags flags = matchCase ? QTextDocument::FindCaseSensitively : QTextDocument::FindFlags();
  QTextCursor found;
  if (regex) {
    QRegularExpression pattern(word, QRegularExpression::MultilineOption);
    if (!matchCase) pattern.setPatternOptions(pattern.patternOptions() | QRegularExpression::CaseInsensitiveOption);
    if (!pattern.isValid()) return false;
    found = FEdit->document()->find(pattern, FEdit->textCursor());
  } else {
    found = FEdit->document()->find(word, FEdit->textCursor(), flags);
  }
  if (found.isNull()) return false;
  FEdit->setTextCursor(found);
  return true;
}

void TfrmEditor::closeEvent(QCloseEvent* event) {
  emit closing();
  event->accept();
}

}  // namespace brisko
