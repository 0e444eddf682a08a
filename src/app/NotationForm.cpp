#include "app/NotationForm.h"

#include <QCloseEvent>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

#include "app/BrowserCaptions.h"
#include "language/Language.h"
#include "storage/WikiSettings.h"
#include "ui/CaptionEvents.h"
#include "ui/Captions.h"

namespace brisko {

TfrmNotation::TfrmNotation(const QString& appFolder, TWikiSettings& settings, QWidget* parent)
    : QWidget(parent, Qt::Window),
      FSettings(settings),
      FAppFolder(appFolder),
      FView(new QWebEngineView(this)) {
  setObjectName(QStringLiteral("frmNotation"));
  FView->setObjectName(QStringLiteral("brwNotation"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FView);
  int left = 0, top = 0, width = 800, height = 600;
  try {
    height = FSettings.FormNotaionHeight();
    left = FSettings.FormNotaionLeft();
    top = FSettings.FormNotaionTop();
    width = FSettings.FormNotaionWidth();
  } catch (const std::exception&) {
    // Without a settings store the window opens at its default place.
  }
  setGeometry(left, top, width, height);
  setWindowTitle(Caption(captions::NotationTitle));
  SetBrowserCaptions(FView);
  TCaptionEvents::Listen(this, &TfrmNotation::SetCaptions);
}

void TfrmNotation::SetCaptions() {
  setWindowTitle(Caption(captions::NotationTitle));
  SetBrowserCaptions(FView);
  LoadHelp();
}

void TfrmNotation::LoadHelp() {
  const std::string page = NotationHelpPath(FAppFolder.toStdString(), GetCaption(captions::FileNotation));
  FView->setUrl(QUrl::fromLocalFile(QString::fromStdString(page)));
}

void TfrmNotation::showEvent(QShowEvent* event) {
  // The page loads when the window is first shown, not at start-up.
  if (FIsFirst) {
    FIsFirst = false;
    LoadHelp();
  }
  QWidget::showEvent(event);
}

void TfrmNotation::closeEvent(QCloseEvent* event) {
  try {
    const QRect frame = geometry();
    FSettings.SetFormNotaionHeight(frame.height());
    FSettings.SetFormNotaionLeft(frame.x());
    FSettings.SetFormNotaionTop(frame.y());
    FSettings.SetFormNotaionWidth(frame.width());
  } catch (const std::exception&) {
    // A settings store that cannot be written loses only the window's place.
  }
  QWidget::closeEvent(event);
}

}  // namespace brisko
