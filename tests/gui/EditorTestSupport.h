#pragma once

// An editor window of its own for the editor tests, with a settings store in a fresh folder
// and every message box recorded.

#include "GuiTestSupport.h"
#include "editor/EditorForm.h"
#include "storage/Settings.h"

namespace brisko::test {

struct TStandaloneEditor {
  TSandbox Sandbox;
  bool Opened = (TSettings::OpenDefault(), true);
  TMessageLog Log;
  TfrmEditor Editor;
  ~TStandaloneEditor() { TSettings::Close(); }
};

}  // namespace brisko::test
