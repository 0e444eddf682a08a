// The main window as its helpers see it.
#include <QTabWidget>

#include "app/MainActions.h"
#include "app/MainForm.h"
#include "app/MainWindowPort.h"
#include "app/PageListView.h"
#include "app/PageView.h"
#include "app/rules/NotationIndex.h"

namespace brisko {

class TfrmMain::TPort final : public IMainWindow {
 public:
  explicit TPort(TfrmMain& window) : F(window) {}

  QMainWindow& Window() override { return F; }
  TWikiSession& Session() override { return F.FSession; }
  TWikiSettings& Settings() override { return F.FSettings; }
  TWikiEvents& Events() override { return *F.FEvents; }
  TMainActions& Actions() override { return *F.FActions; }
  TfrmEditor& Editor() override { return *F.FEditor; }
  TPageView& PageView() override { return *F.FPageView; }

  void WriteContent() override { F.WriteContent(); }
  void ReloadContent() override { F.ReloadContent(); }
  void ShowPageState() override {
    F.UpdateEditorReadOnly();
    F.UpdateCaption();
  }
  void ShowPage(int index) override { F.SelectPageByIndex(index); }
  void SwitchToPage(int index) override { F.SwitchToPage(index); }
  void CreatePage(const std::string& title, TNotation notation) override {
    F.FNotationCombo->setCurrentIndex(IndexFromNotation(notation));
    F.CreateNewPage(title);
  }
  void ShowCreatedPage() override { F.ShowNewPage(); }
  void OpenWiki(const QString& path) override { F.OpenWiki(path); }
  void WikiMoved(const QString& oldPath) override { F.WikiMoved(oldPath); }

  void AddSideTab(QWidget* tab, QObject* listener, std::function<void()> shown) override {
    QTabWidget* side = F.FSide;
    side->addTab(tab, QString());
    QObject::connect(side, &QTabWidget::currentChanged, listener, [side, tab, shown](int index) {
      if (side->widget(index) == tab) shown();
    });
  }
  void SetSideTabText(QWidget* tab, const QString& text) override {
    F.FSide->setTabText(F.FSide->indexOf(tab), text);
  }
  bool IsSideTabCurrent(const QWidget* tab) const override { return F.FSide->currentWidget() == tab; }

 private:
  TfrmMain& F;
};

std::unique_ptr<IMainWindow> TfrmMain::MakePort() { return std::make_unique<TPort>(*this); }

}  // namespace brisko
