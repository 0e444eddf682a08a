#pragma once

#include <memory>
#include <string>

#include "script/HostUnit.h"
#include "script/Types.h"

namespace brisko::script {

// The object of a raised exception: its message and the class it was created as.
class ExceptionObject : public HostObject {
 public:
  explicit ExceptionObject(std::string message) : message(std::move(message)) {}
  std::string message;
  const Type* type = nullptr;
};

// TObject, the exception classes and the flags of StringReplace, declared the way any host
// declares its units.
std::shared_ptr<Unit> makeSystemUnit();

}  // namespace brisko::script
