#include "wiki/WikiPreferences.h"

#include "storage/SchemaSettings.h"
#include "storage/WikiFile.h"

namespace brisko {
namespace {

// Each field of `a` and the same field of `b`, with the accessors of its key: the one list that
// reading and storing follow.
template <typename Visit>
void Fields(TPdfSettings& a, const TPdfSettings& b, Visit&& visit) {
  visit(a.PrintHeaderFooter, b.PrintHeaderFooter, &TSchemaSettings::PrintPDFHeaderFooter,
        &TSchemaSettings::SetPrintPDFHeaderFooter);
  visit(a.HeaderType, b.HeaderType, &TSchemaSettings::PDFHeaderType, &TSchemaSettings::SetPDFHeaderType);
  visit(a.HeaderString, b.HeaderString, &TSchemaSettings::PDFHeaderString,
        &TSchemaSettings::SetPDFHeaderString);
  visit(a.FooterType, b.FooterType, &TSchemaSettings::PDFFooterType, &TSchemaSettings::SetPDFFooterType);
  visit(a.FooterString, b.FooterString, &TSchemaSettings::PDFFooterString,
        &TSchemaSettings::SetPDFFooterString);
  visit(a.Orientation, b.Orientation, &TSchemaSettings::PDFOrientation, &TSchemaSettings::SetPDFOrientation);
}

template <typename Visit>
void Fields(TExportPreferences& a, const TExportPreferences& b, Visit&& visit) {
  visit(a.Folder, b.Folder, &TSchemaSettings::ExportFolder, &TSchemaSettings::SetExportFolder);
  visit(a.Target, b.Target, &TSchemaSettings::ExportTarget, &TSchemaSettings::SetExportTarget);
  visit(a.Type, b.Type, &TSchemaSettings::ExportType, &TSchemaSettings::SetExportType);
  visit(a.CopyFolder, b.CopyFolder, &TSchemaSettings::ExportCopyFolder,
        &TSchemaSettings::SetExportCopyFolder);
  visit(a.EnablePageLink, b.EnablePageLink, &TSchemaSettings::ExportEnablePageLink,
        &TSchemaSettings::SetExportEnablePageLink);
  visit(a.ExtensionMarkdown, b.ExtensionMarkdown, &TSchemaSettings::ExtensionMarkdown,
        &TSchemaSettings::SetExtensionMarkdown);
  visit(a.ExtensionPukiwiki, b.ExtensionPukiwiki, &TSchemaSettings::ExtensionPukiwiki,
        &TSchemaSettings::SetExtensionPukiwiki);
  visit(a.ExtensionText, b.ExtensionText, &TSchemaSettings::ExtensionText,
        &TSchemaSettings::SetExtensionText);
}

template <typename Settings>
Settings Read(TWikiFile& file) {
  const TSchemaSettings stored(file);
  Settings settings;
  Fields(settings, settings, [&](auto& field, const auto&, auto get, auto) { field = (stored.*get)(); });
  return settings;
}

}  // namespace

TPdfSettings TWikiPreferences::Pdf() const { return Read<TPdfSettings>(FFile); }

TExportPreferences TWikiPreferences::Export() const { return Read<TExportPreferences>(FFile); }

template <typename Settings>
void TWikiPreferences::StoreChanged(const Settings& loaded, const Settings& shown) {
  TSchemaSettings stored(FFile);
  Settings values = shown;
  FFile.Transaction([&] {
    Fields(values, loaded, [&](auto& value, const auto& old, auto, auto set) {
      if (value != old) (stored.*set)(value);
    });
  });
}

void TWikiPreferences::Store(const TPdfSettings& loaded, const TPdfSettings& shown) {
  StoreChanged(loaded, shown);
}

void TWikiPreferences::Store(const TExportPreferences& loaded, const TExportPreferences& shown) {
  StoreChanged(loaded, shown);
}

}  // namespace brisko
