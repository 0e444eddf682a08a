#pragma once

// An editor window of its own for the editor tests, with a settings store in a fresh folder
// and every message box recorded.

#include "GuiTestSupport.h"
#include "editor/EditorForm.h"
#include "storage/WikiSettings.h"

namespace brisko::test {

struct TStandaloneEditor {
  TSandbox Sandbox;
  TWikiSettings Settings;
  bool Opened = (Settings.OpenDefault(), true);
  TMessageLog Log;
  TfrmEditor Editor{Settings};
  ~TStandaloneEditor() { Settings.Close(); }
};

}  // namespace brisko::test
