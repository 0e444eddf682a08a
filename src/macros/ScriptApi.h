#pragma once

#include <memory>

#include "macros/EditorApi.h"
#include "macros/RegExApi.h"
#include "script/HostUnit.h"

namespace brisko::macros {

// The "Api" unit: TPoint, the classes TEditorApi and TRegExApi, the notation and editor-command
// constants, and the globals "Editor" and "RegEx" bound to the host's objects, which scripts
// never free.
class TScriptApi {
 public:
  TScriptApi(TEditorApi& editor, TRegExApi& regex);
  ~TScriptApi();
  TScriptApi(const TScriptApi&) = delete;
  TScriptApi& operator=(const TScriptApi&) = delete;

  const std::shared_ptr<script::Unit>& Unit() const { return unit_; }

 private:
  struct Handles;
  std::unique_ptr<Handles> handles_;
  std::shared_ptr<script::Unit> unit_;
};

}  // namespace brisko::macros
