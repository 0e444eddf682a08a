#include <QClipboard>
#include <QDesktopServices>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include "GuiTestSupport.h"
#include "WebInput.h"
#include "app/PageView.h"
#include "wiki/ResourceFolder.h"

using namespace brisko;
using namespace brisko::test;

namespace {

// A web server on the loopback address that answers everything and records each request line.
class TRecordingServer : public QObject {
 public:
  TRecordingServer() {
    QVERIFY(FServer.listen(QHostAddress::LocalHost));
    connect(&FServer, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = FServer.nextPendingConnection()) {
        Connections.append(QStringLiteral("(connection)"));
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          const QByteArray request = socket->readAll();
          Connections.append(QString::fromLatin1(request.left(request.indexOf('\r'))));
          socket->write(
              "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 2\r\nConnection: "
              "close\r\n\r\nok");
          socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }
  QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(FServer.serverPort()); }

  QStringList Connections;

 private:
  QTcpServer FServer;
};

// Everything a hostile page may try by script, in the page's own world; a marker set last tells
// that it has run. The form goes first, alone: a later change of location would cancel it unseen.
QString Attempts(const QString& server) {
  return QStringLiteral(
             "(function () {"
             "  var server = '%1', started = false;"
             "  function rest() {"
             "    var frame = document.createElement('iframe');"
             "    frame.src = server + '/frame';"
             "    document.body.appendChild(frame);"
             "    try { window.open(server + '/popup'); } catch (e) {}"
             "    try { window.chrome.webview.postMessage({ code: 'stolen' }); } catch (e) {}"
             "    try { document.dispatchEvent(new CustomEvent('brisko-web-message',"
             "          { detail: JSON.stringify({ code: 'stolen' }) })); } catch (e) {}"
             "    try { new QWebChannel(qt.webChannelTransport, function (c) {"
             "          c.objects.brisko.post(JSON.stringify({ type: 'webLink', url: server + '/bridge' }));"
             "          c.objects.brisko.post(JSON.stringify({ type: 'webMessage',"
             "            message: JSON.stringify({ code: 'stolen' }) }));"
             "        }); } catch (e) {}"
             "    try { document.getElementById('web').click(); } catch (e) {}"
             "    try { location.href = server + '/location'; } catch (e) {}"
             "    window.hostileDone = true;"
             "  }"
             "  document.addEventListener('securitypolicyviolation', function (e) {"
             "    if (e.effectiveDirective !== 'form-action' || started) return;"
             "    started = true;"
             "    setTimeout(rest, 0);"
             "  });"
             "  document.getElementById('form').submit();"
             "})();")
      .arg(server);
}

// A refresh tag, a form, a <base> with a relative image, an <object> and a web link, all to the
// server (the notation writes no iframe or script element of a page, so the attempts make the
// iframe). Where the template lets inline scripts run, the page makes its attempts itself.
std::string HostilePage(const QString& server) {
  return QStringLiteral(
             "<div id=\"hostile\">\n"
             "<meta http-equiv=\"refresh\" content=\"0;url=%1/refresh\">\n"
             "<base href=\"%1/base/\">\n"
             "<img id=\"based\" src=\"relative.png\">\n"
             "<form id=\"form\" action=\"%1/form\" method=\"post\"><input name=\"a\" value=\"b\"></form>\n"
             "<object data=\"%1/object\" type=\"text/html\"></object>\n"
             "<a id=\"web\" href=\"%1/link\">web link</a>\n"
             "<img id=\"trigger\" src=\"missing.png\" onerror=\"%2\">\n"
             "</div>\n\nhostile page\n")
      .arg(server, Attempts(server))
      .toStdString();
}

// Records the policy violations of every document from its start, before any page script.
void RecordViolations(QWebEngineView* view) {
  QWebEngineScript probe;
  probe.setName(QStringLiteral("test-violations"));
  probe.setInjectionPoint(QWebEngineScript::DocumentCreation);
  probe.setWorldId(QWebEngineScript::MainWorld);
  probe.setSourceCode(
      QStringLiteral("window.violations = [];"
                     "document.addEventListener('securitypolicyviolation',"
                     "  function (e) { window.violations.push(e.effectiveDirective); });"));
  view->page()->scripts().insert(probe);
}

void WriteTemplate(const TSandbox& sandbox, const QString& name, const QString& policy) {
  QDir(sandbox.Dir.path()).mkpath(QStringLiteral("template/") + name);
  QFile file(sandbox.Path(QStringLiteral("template/%1/main.html").arg(name)));
  QVERIFY(file.open(QIODevice::WriteOnly));
  const QString meta =
      policy.isEmpty()
          ? QString()
          : QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"%1\">").arg(policy);
  file.write(QStringLiteral("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n%1\r\n"
                            "<title><#Title></title>\r\n</head>\r\n<body>\r\n<#Main></body>\r\n</html>\r\n")
                 .arg(meta)
                 .toUtf8());
}

}  // namespace

class ViewContainmentTest : public QObject {
  Q_OBJECT

 private slots:
  void hostilePageStaysContained_data() {
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<bool>("pageScriptsRun");
    // The shipped template's own policy; none (the program's applies); one that lets inline scripts run.
    QTest::newRow("shipped template") << QString() << false;
    QTest::newRow("template without policy") << QStringLiteral("bare") << false;
    QTest::newRow("template running inline scripts") << QStringLiteral("scripts") << true;
  }

  void hostilePageStaysContained() {
    QFETCH(QString, templateName);
    QFETCH(bool, pageScriptsRun);
    TSandbox sandbox;
    TMessageLog log;
    TRecordingServer server;
    WriteTemplate(sandbox, QStringLiteral("bare"), QString());
    WriteTemplate(sandbox, QStringLiteral("scripts"),
                  QStringLiteral("default-src 'none'; script-src 'unsafe-inline'; img-src http:"));
    TResourceFolder templates(sandbox.Dir.path().toStdString(), "template", templateName.toStdString());
    const QString wiki = sandbox.MakeWiki(QStringLiteral("hostile.wiki"),
                                          {{"Hostile", TNotation::Markdown, HostilePage(server.Base())}});
    QList<QUrl> opened;
    TCustomBrowser::SetUrlOpener([&opened](const QUrl& url) {
      opened.append(url);
      return true;
    });
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    TfrmMain window;
    window.resize(1000, 700);
    ShowAndWait(window);
    TCustomBrowser* view = window.brwMain();
    RecordViolations(view);
    QSignalSpy refused(view, &TCustomBrowser::navigationRefused);
    if (!templateName.isEmpty()) window.PageView()->SetResourceFolders(&templates, nullptr);
    window.OpenWiki(wiki);
    QVERIFY(WaitForContent(view, QStringLiteral("hostile page")));
    const QUrl page = view->url();
    QTRY_COMPARE_WITH_TIMEOUT(Evaluate(view, QStringLiteral("document.readyState")).toString(),
                              QStringLiteral("complete"), 20000);
    // Whatever the policy lets run, the page's own world holds no bridge.
    QCOMPARE(Evaluate(view, QStringLiteral("typeof qt + ' ' + typeof QWebChannel")).toString(),
             QStringLiteral("undefined undefined"));
    if (!pageScriptsRun) {
      // The page's handler did not run; a script of the page can do no more than it would have.
      QVERIFY(!Evaluate(view, QStringLiteral("window.hostileDone === true")).toBool());
      Evaluate(view, Attempts(server.Base()));
    }
    QTRY_VERIFY_WITH_TIMEOUT(Evaluate(view, QStringLiteral("window.hostileDone === true")).toBool(), 20000);

    // Each attempt has been made and stopped: the refresh and the change of location were refused,
    // the policy refused the rest. A change of location made while the page loads takes the place of
    // its refresh, so that one is seen only where the page's own scripts cannot run.
    auto refusedPaths = [&refused] {
      QStringList paths;
      for (const QList<QVariant>& arguments : refused) paths << arguments.at(0).toUrl().path();
      return paths;
    };
    QTRY_VERIFY2_WITH_TIMEOUT((pageScriptsRun || refusedPaths().contains(QStringLiteral("/refresh"))) &&
                                  refusedPaths().contains(QStringLiteral("/location")),
                              qPrintable(refusedPaths().join(QLatin1Char(' '))), 20000);
    const QStringList expectedViolations = {QStringLiteral("base-uri"), QStringLiteral("form-action"),
                                            QStringLiteral("object-src"), QStringLiteral("frame-src")};
    QTRY_VERIFY2_WITH_TIMEOUT(
        [&] {
          const QStringList seen = Evaluate(view, QStringLiteral("window.violations")).toStringList();
          return std::all_of(expectedViolations.begin(), expectedViolations.end(),
                             [&seen](const QString& directive) { return seen.contains(directive); });
        }(),
        qPrintable(Evaluate(view, QStringLiteral("window.violations.join(' ')")).toString()), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(
        Evaluate(view, QStringLiteral("document.getElementById('based').complete")).toBool(), 20000);

    QVERIFY2(server.Connections.isEmpty(), qPrintable(server.Connections.join(QLatin1Char('\n'))));
    QCOMPARE(view->url(), page);
    QVERIFY(view->IsGeneratedPage());
    QVERIFY(WaitForContent(view, QStringLiteral("hostile page")));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    QVERIFY2(opened.isEmpty(), qPrintable(opened.value(0).toString()));
    QVERIFY(log.Messages.empty());

    // The user's own click on the same link still goes to the browser, not into the view.
    QVERIFY(ClickElement(view, QStringLiteral("#web")));
    QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 20000);
    QCOMPARE(opened[0], QUrl(server.Base() + QStringLiteral("/link")));
    QCOMPARE(view->url(), page);
    QVERIFY(server.Connections.isEmpty());
    TCustomBrowser::SetUrlOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); });
  }
};

BRISKO_GUI_TEST_MAIN(ViewContainmentTest)
#include "tst_viewcontainment.moc"
