// The main window's import and export commands: the dialogs do the work, the window saves the
// editor first and shows the outcome afterwards.
#include "app/MainForm.h"
#include "editor/EditorForm.h"
#include "io/FileImporter.h"
#include "storage/Document.h"
#include "ui/Captions.h"
#include "ui/MessageBoxes.h"
#include "ui/dialogs/FileExporterForm.h"
#include "ui/dialogs/FileImporterForm.h"
#include "ui/dialogs/PeerImporterForm.h"

namespace brisko {

void TfrmMain::actImportFilesExecute() {
  if (!FSession.IsOpen()) return;
  WriteContent();
  TfrmFileImporter dialog(FSession, this);
  try {
    const TDocument* page = FSession.CurrentPage();
    dialog.SetCurrentPage(page ? page->Title() : std::string());
    const TImportChoices choices = TImportChoices::Load(FSettings);
    dialog.SetNotation(choices.Notation);
    dialog.SetPageExists(static_cast<int>(choices.Exists));
    dialog.exec();
  } catch (const std::exception& e) {
    ShowErrorMessage(e, this);
  }
  if (!dialog.Imported()) return;
  try {
    TImportChoices{dialog.Notation(), PageExistsFromInt(dialog.GetPageExists())}.Store(FSettings);
  } catch (const std::exception& e) {
    ShowErrorMessage(e, this);
  }
  if (dialog.UpdatedCurrentPage()) {
    if (TDocument* page = FSession.CurrentPage()) {
      FEditor->SetContent(Q(page->Content()));
      FEditor->SetModified(false);
    }
  }
  // Reopening rebuilds the page list, the search and the view from the file.
  OpenWiki(OpenedWikiPath());
}

void TfrmMain::actImportPeerExecute() {
  if (!FSession.IsOpen()) return;
  WriteContent();
  TfrmPeerImporter dialog(FSession, this);
  dialog.exec();
  if (!dialog.Imported()) return;
  // The current page may have been overwritten; reopening rebuilds the list, the search and the view.
  if (TDocument* page = FSession.CurrentPage()) {
    FEditor->SetContent(Q(page->Content()));
    FEditor->SetModified(false);
  }
  OpenWiki(OpenedWikiPath());
}

void TfrmMain::actExportFilesExecute() {
  if (!FSession.IsOpen()) return;
  TExportResources resources;
  if (FTemplate) resources.TemplateFolder = FTemplate->CurrentPath();
  if (FDesign) {
    resources.DesignsFolder = FDesign->AppFolder() / "css";
    resources.DesignName = FDesign->CurrentName();
  }
  TfrmFileExporter dialog(FSession, resources, this);
  const TDocument* page = FSession.CurrentPage();
  dialog.SetCurrentDocument(page ? page->Title() : std::string());
  dialog.SetWriteContent([this] { WriteContent(); });
  dialog.exec();
}

}  // namespace brisko
