#include "ui/dialogs/AboutForm.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Version.h"

namespace brisko {

TfrmAbout::TfrmAbout(QWidget* parent)
    : QDialog(parent),
      FApplication(new QLabel),
      FCopyright(new QLabel),
      FLink(new QLabel),
      FOk(new QPushButton(QStringLiteral("OK"))) {
  setObjectName(QStringLiteral("frmAbout"));
  FApplication->setAlignment(Qt::AlignCenter);
  FCopyright->setAlignment(Qt::AlignCenter);
  FLink->setAlignment(Qt::AlignCenter);
  QFont large = FApplication->font();
  large.setPointSizeF(large.pointSizeF() * 1.4);
  large.setBold(true);
  FApplication->setFont(large);
  // The address is set by whoever builds the program; a build without one shows no link.
  const QString homepage = QString::fromUtf8(version::kHomepage);
  FLink->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(homepage.toHtmlEscaped()));
  FLink->setTextFormat(Qt::RichText);
  FLink->setOpenExternalLinks(true);
  FLink->setVisible(!homepage.isEmpty());
  FOk->setDefault(true);
  connect(FOk, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(32, 24, 32, 16);
  layout->setSpacing(10);
  layout->addWidget(FApplication);
  layout->addWidget(FCopyright);
  layout->addWidget(FLink);
  layout->addSpacing(8);
  layout->addWidget(FOk, 0, Qt::AlignCenter);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmAbout::showEvent(QShowEvent* event) {
  setWindowTitle(AppName);
  FApplication->setText(AppName + QLatin1Char(' ') + AppVersion);
  FCopyright->setText(AppCopyright);
  QDialog::showEvent(event);
}

}  // namespace brisko
