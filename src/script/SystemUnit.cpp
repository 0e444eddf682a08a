/*
 * Builds the unit with the root class, the exception classes and the replace flags; all the
 * exception classes make the same C++ ExceptionObject.
 */
#include "script/SystemUnit.h"

namespace brisko::script {

std::shared_ptr<Unit> makeSystemUnit() {
  auto unit = std::make_shared<Unit>("System");
  // Objects are freed when the last reference goes; Free is kept for scripts written that way.
  unit->addClass("TObject", "").method("Free", {}, "", [](Call&) { return Value(); });
  // Shared by every exception class, so Message and ClassName can rely on self being an
  // ExceptionObject whichever class was created.
  auto create = [](Call& c) { return Value::object(std::make_shared<ExceptionObject>(c.stringArg(0))); };
  unit->addClass("Exception")
      .constructor("Create", {{"Msg", "String"}}, create)
      .property(
          "Message", "String", [](Call& c) { return Value::string(c.self<ExceptionObject>().message); },
          [](Call& c) {
            c.self<ExceptionObject>().message = c.stringArg(0);
            return Value();
          })
      .method("ClassName", {}, "String", [](Call& c) {
        // The type pointer tells the classes apart; while it is null the name falls back to
        // "Exception".
        const Type* t = c.self<ExceptionObject>().type;
        return Value::string(t ? t->name : "Exception");
      });
  for (const char* name : {"EConvertError", "ERangeError", "EDivByZero", "EAssertionFailed"})
    unit->addClass(name, "Exception").constructor("Create", {{"Msg", "String"}}, create);
  unit->addEnum("TReplaceFlag", {"rfReplaceAll", "rfIgnoreCase"});
  return unit;
}

}  // namespace brisko::script
