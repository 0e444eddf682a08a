#pragma once

#include <memory>

#include "script/HostUnit.h"

namespace brisko::script {

// The "Classes" unit: TStringList and TList, declared through the host interface.
std::shared_ptr<Unit> makeClassesUnit();

}  // namespace brisko::script
