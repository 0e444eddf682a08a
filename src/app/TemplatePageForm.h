#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QDialogButtonBox;
class QLineEdit;
class QListWidget;

namespace brisko {

// Asks which template a new page is made from and the page's name.
class TfrmTemplatePage : public QDialog {
  Q_OBJECT

 public:
  TfrmTemplatePage(const std::vector<std::string>& templates, QWidget* parent = nullptr);

  QListWidget* lsbTemplates() const { return FTemplates; }
  QLineEdit* edtName() const { return FName; }
  std::string TemplateTitle() const;
  std::string PageName() const;

 private:
  void UpdateOk();

  QListWidget* FTemplates;
  QLineEdit* FName;
  QDialogButtonBox* FButtons;
};

}  // namespace brisko
