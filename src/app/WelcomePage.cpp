#include "app/WelcomePage.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <stdexcept>

#include "ui/Captions.h"
#include "wiki/WikiSession.h"

namespace brisko {
namespace {

QString Escaped(const QString& text) { return text.toHtmlEscaped(); }

QString Action(const char* name, const QString& label, const QString& hint) {
  return QStringLiteral("<a class=\"action\" href=\"brisko://welcome/%1\"><b>%2</b><span>%3</span></a>")
      .arg(QLatin1String(name), Escaped(label), Escaped(hint));
}

}  // namespace

QByteArray WelcomePageHtml() {
  const QString html =
      QStringLiteral(
          "<!DOCTYPE html><html lang=\"%6\"><head><meta charset=\"utf-8\"><title>%1</title><style>"
          ":root{color-scheme:light dark}"
          "body{font-family:sans-serif;margin:0;padding:48px 40px;color:#222;background:#fff}"
          "@media (prefers-color-scheme: dark){body{color:#eee;background:#1f1f1f}"
          ".action{background:#2b2b2b;border-color:#444}.action span{color:#bbb}}"
          "h1{font-weight:normal;font-size:28px;margin:0 0 8px}p{margin:0 0 28px;line-height:1.6}"
          ".actions{display:flex;flex-direction:column;gap:12px;max-width:520px}"
          ".action{display:block;padding:14px 18px;border:1px solid #ccc;border-radius:6px;"
          "text-decoration:none;color:inherit;background:#f7f7f7}"
          ".action:hover{border-color:#3b82f6}.action b{display:block;font-size:16px;margin-bottom:4px;"
          "color:#3b82f6}.action span{font-size:13px;color:#555}"
          "</style></head><body><main id=\"content\"><h1>%1</h1><p>%2</p><div class=\"actions\">%3%4%5</div>"
          "</main></body></html>")
          .arg(Escaped(Caption(captions::MainWelcomeTitle)), Escaped(Caption(captions::MainWelcomeIntro)),
               Action("create", Caption(captions::MainWelcomeCreate),
                      Caption(captions::MainWelcomeCreateHint)),
               Action("open", Caption(captions::MainWelcomeOpen), Caption(captions::MainWelcomeOpenHint)),
               Action("sample", Caption(captions::MainWelcomeSample),
                      Caption(captions::MainWelcomeSampleHint)),
               Escaped(Caption(captions::HTMLLanguage)));
  return html.toUtf8();
}

QString SampleWikiPath() {
  QString base = qEnvironmentVariable("XDG_STATE_HOME");
  if (base.isEmpty() || QDir::isRelativePath(base))
    base = QDir::home().filePath(QStringLiteral(".local/state"));
  return QDir(base).filePath(QStringLiteral("Ostrel/Brisko/sample.wiki"));
}

std::vector<TSamplePage> SamplePages(const QString& appFolder, const QString& tag) {
  QDir folder(QDir(appFolder).filePath(QStringLiteral("sample/") + tag.section(QLatin1Char('_'), 0, 0)));
  if (!folder.exists()) folder.setPath(QDir(appFolder).filePath(QStringLiteral("sample/en")));
  QStringList names = folder.entryList({QStringLiteral("*.txt")}, QDir::Files);
  QCollator numeric;
  numeric.setNumericMode(true);
  std::sort(names.begin(), names.end(), numeric);
  std::vector<TSamplePage> pages;
  for (const QString& name : names) {
    const QString kind = name.section(QLatin1Char('.'), 1, 1);
    const TNotation notation = kind == QLatin1String("pukiwiki")   ? TNotation::Pukiwiki
                               : kind == QLatin1String("markdown") ? TNotation::Markdown
                                                                   : TNotation::Text;
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(file.readAll());
    const qsizetype end = text.indexOf(QLatin1Char('\n'));
    if (end <= 0) continue;
    QString body = text.mid(end + 1);
    // PukiWiki-style pages keep the line breaks the window writes.
    if (notation == TNotation::Pukiwiki) body.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    pages.push_back({text.left(end).trimmed().toStdString(), notation, body.toStdString()});
  }
  return pages;
}

void MakeSampleWiki(TWikiSession& session, const QString& path, const std::vector<TSamplePage>& pages) {
  if (pages.empty()) throw std::runtime_error("The sample pages are missing from the program's folder.");
  if (!QDir().mkpath(QFileInfo(path).absolutePath()))
    throw std::runtime_error("The folder of the sample wiki could not be made: " +
                             QFileInfo(path).absolutePath().toStdString());
  const QString building = path + QStringLiteral(".part");
  QFile::remove(building);
  try {
    session.Create(building.toStdString());
    for (const TSamplePage& page : pages) session.AppendPage(page.Title, page.Notation, page.Text);
    session.Leave();
  } catch (...) {
    try {
      session.Leave();
    } catch (...) {
    }
    QFile::remove(building);
    throw;
  }
  if (!QFile::rename(building, path)) {
    QFile::remove(building);
    throw std::runtime_error("The sample wiki could not be written: " + path.toStdString());
  }
}

}  // namespace brisko
