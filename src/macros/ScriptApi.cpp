/*
 * Builds the unit through which scripts reach the editor and the regular expressions. A registered
 * property or method is a lambda that finds its host object through Ed or Re, converts the
 * script's arguments, calls the API and wraps the result. The two globals point at handle objects
 * owned by TScriptApi, and those refer to API objects owned elsewhere. Text goes through Str and
 * TextArg, which reserve run memory before they copy.
 */
#include "macros/ScriptApi.h"

#include "macros/EditorCommands.h"
#include "script/Engine.h"

namespace brisko::macros {

namespace {

using script::Call;
using script::Param;
using script::Value;

// Gives the engine a HostObject to hold for the API. It keeps only a reference, so the API object
// must outlive it.
struct EditorHandle : script::HostObject {
  explicit EditorHandle(TEditorApi& a) : api(a) {}
  TEditorApi& api;
};

struct RegExHandle : script::HostObject {
  explicit RegExHandle(TRegExApi& a) : api(a) {}
  TRegExApi& api;
};

// The cast expects the handle type of the class the member was registered on, so Ed belongs in
// AddEditorClass and Re in AddRegExClass.
TEditorApi& Ed(Call& c) { return c.self<EditorHandle>().api; }
TRegExApi& Re(Call& c) { return c.self<RegExHandle>().api; }
int IntArg(Call& c, std::size_t i) { return static_cast<int>(c.intArg(i)); }

// The values stand in the order of TPoint's fields as the constructor registers them, X before Y.
Value Point(TPoint p) { return Value::record({Value::integer(p.X), Value::integer(p.Y)}); }
// Texts cross between script and editor as copies; a copy of a long line or text is counted
// against the run's memory before it is made.
Value Str(const std::string& s) {
  // UTF-8 never has fewer bytes than the same text has UTF-16 units, so this is an upper bound:
  // "é" is two bytes, counted as 4, and becomes one unit of 2.
  script::reserveRunMemory(s.size() * sizeof(char16_t));
  return Value::string(s);
}
std::string TextArg(Call& c, std::size_t i) {
  // One UTF-16 unit needs at most three bytes of UTF-8; a surrogate pair is counted as 6 and needs
  // 4.
  script::reserveRunMemory(c.arg(i).toUtf16().size() * 3);
  return c.stringArg(i);
}
Value Int(int i) { return Value::integer(i); }

const std::vector<Param> kNoParams;
const Param kLine{"Line", "Integer"};
const Param kText{"Text", "String"};

void AddEditorClass(script::Unit& unit) {
  script::HostClass& c = unit.addClass("TEditorApi");
  c.property("BlockBegin", "TPoint", [](Call& k) { return Point(Ed(k).BlockBegin()); });
  c.property("BlockEnd", "TPoint", [](Call& k) { return Point(Ed(k).BlockEnd()); });
  // The second function is the setter: it finds the new value as argument 0 and returns an empty
  // Value. Properties given one function have a getter only.
  c.property(
      "CaretX", "Integer", [](Call& k) { return Int(Ed(k).CaretX()); },
      [](Call& k) {
        Ed(k).SetCaretX(IntArg(k, 0));
        return Value();
      });
  c.property(
      "CaretY", "Integer", [](Call& k) { return Int(Ed(k).CaretY()); },
      [](Call& k) {
        Ed(k).SetCaretY(IntArg(k, 0));
        return Value();
      });
  c.property("LineCount", "Integer", [](Call& k) { return Int(Ed(k).LineCount()); });
  c.property("Notation", "Integer", [](Call& k) { return Int(Ed(k).Notation()); });
  c.property(
      "SelText", "String", [](Call& k) { return Str(Ed(k).SelText()); },
      [](Call& k) {
        Ed(k).SetSelText(TextArg(k, 0));
        return Value();
      });
  c.property(
      "Text", "String", [](Call& k) { return Str(Ed(k).Text()); },
      [](Call& k) {
        Ed(k).SetText(TextArg(k, 0));
        return Value();
      });

  // Registers a method taking a line and a text. The inner lambda copies the member pointer, since
  // it is called after this function has returned; c is used only during registration.
  auto lineAndText = [&c](const char* name, void (TEditorApi::*member)(int, const std::string&)) {
    c.method(name, {kLine, kText}, "", [member](Call& k) {
      (Ed(k).*member)(IntArg(k, 0), TextArg(k, 1));
      return Value();
    });
  };
  lineAndText("AppendTextAtLine", &TEditorApi::AppendTextAtLine);
  lineAndText("InsertLine", &TEditorApi::InsertLine);
  lineAndText("InsertTextAtLineStart", &TEditorApi::InsertTextAtLineStart);
  lineAndText("SetLine", &TEditorApi::SetLine);
  c.method("BeginUndoBlock", kNoParams, "", [](Call& k) {
    Ed(k).BeginUndoBlock();
    return Value();
  });
  c.method("EndUndoBlock", kNoParams, "", [](Call& k) {
    Ed(k).EndUndoBlock();
    return Value();
  });
  c.method("DeleteLine", {kLine}, "", [](Call& k) {
    Ed(k).DeleteLine(IntArg(k, 0));
    return Value();
  });
  c.method("ExecuteCommand", {{"Command", "Integer"}}, "", [](Call& k) {
    Ed(k).ExecuteCommand(IntArg(k, 0));
    return Value();
  });
  c.method("GetLine", {kLine}, "String", [](Call& k) { return Str(Ed(k).GetLine(IntArg(k, 0))); });
  c.method("Insert", {kText}, "", [](Call& k) {
    Ed(k).Insert(TextArg(k, 0));
    return Value();
  });
  c.method("MoveCaret", {kLine, {"Char", "Integer"}}, "", [](Call& k) {
    Ed(k).MoveCaret(IntArg(k, 0), IntArg(k, 1));
    return Value();
  });
  c.method(
      "SelectRange",
      {{"StartLine", "Integer"}, {"StartChar", "Integer"}, {"EndLine", "Integer"}, {"EndChar", "Integer"}},
      "", [](Call& k) {
        Ed(k).SelectRange(IntArg(k, 0), IntArg(k, 1), IntArg(k, 2), IntArg(k, 3));
        return Value();
      });
}

void AddRegExClass(script::Unit& unit) {
  script::HostClass& c = unit.addClass("TRegExApi");
  // The lambdas read arguments by position, so this order is tied to the indexes 0 to 3 in IsMatch
  // and Match.
  const std::vector<Param> search = {
      {"Input", "String"}, {"Pattern", "String"}, {"IgnoreCase", "Boolean"}, {"MultiLine", "Boolean"}};
  c.method("IsMatch", search, "Boolean", [](Call& k) {
    return Value::boolean(Re(k).IsMatch(TextArg(k, 0), TextArg(k, 1), k.boolArg(2), k.boolArg(3)));
  });
  c.method("Match", search, "String", [](Call& k) {
    return Str(Re(k).Match(TextArg(k, 0), TextArg(k, 1), k.boolArg(2), k.boolArg(3)));
  });
  c.method("Success", kNoParams, "Boolean", [](Call& k) { return Value::boolean(Re(k).Success()); });
  c.method("Value", kNoParams, "String", [](Call& k) { return Str(Re(k).Value()); });
  c.method("Index", kNoParams, "Integer", [](Call& k) { return Int(Re(k).Index()); });
  c.method("Length", kNoParams, "Integer", [](Call& k) { return Int(Re(k).Length()); });
  c.method("GroupCount", kNoParams, "Integer", [](Call& k) { return Int(Re(k).GroupCount()); });
  c.method("GroupValue", {{"Index", "Integer"}}, "String",
           [](Call& k) { return Str(Re(k).GroupValue(IntArg(k, 0))); });
  c.method(
      "Replace",
      {{"Input", "String"},
       {"Pattern", "String"},
       {"Replacement", "String"},
       {"IgnoreCase", "Boolean"},
       {"MultiLine", "Boolean"}},
      "String", [](Call& k) {
        return Str(Re(k).Replace(TextArg(k, 0), TextArg(k, 1), TextArg(k, 2), k.boolArg(3), k.boolArg(4)));
      });
}

}  // namespace

// Both handles live in one heap object, so their addresses stay the same while the unit's globals
// point at them.
struct TScriptApi::Handles {
  Handles(TEditorApi& e, TRegExApi& r) : editor(e), regex(r) {}
  EditorHandle editor;
  RegExHandle regex;
};

TScriptApi::TScriptApi(TEditorApi& editor, TRegExApi& regex)
    : handles_(std::make_unique<Handles>(editor, regex)), unit_(std::make_shared<script::Unit>("Api")) {
  unit_->addRecord("TPoint", {{"X", "Integer"}, {"Y", "Integer"}});
  AddEditorClass(*unit_);
  AddRegExClass(*unit_);
  for (const TApiConstant& c : ApiConstants()) unit_->addConstant(std::string(c.Name), c.Value);
  // Borrowed values do not own the handles: whoever keeps the shared unit must stop using Editor
  // and RegEx once this TScriptApi is gone.
  unit_->addGlobal("Editor", "TEditorApi", Value::borrowed(&handles_->editor));
  unit_->addGlobal("RegEx", "TRegExApi", Value::borrowed(&handles_->regex));
}

// Defined here because destroying handles_ needs the complete Handles type, which the header only
// declares.
TScriptApi::~TScriptApi() = default;

}  // namespace brisko::macros
