#include "cli/WikiCommandSupport.h"

#include <stdexcept>

#include "cli/Command.h"

namespace brisko::cli {

int FindPage(const TWikiSession& session, const std::string& title) {
  int index = session.IndexOfTitle(title);
  if (index < 0) throw std::runtime_error("no page named \"" + title + "\"");
  return index;
}

TNotation ParseNotation(const std::string& name) {
  if (std::optional<TNotation> notation = NotationFromName(name)) return *notation;
  throw EUsage("unknown notation '" + name + "' (markdown, pukiwiki or text)");
}

bool ParseOnOff(const std::string& name, const std::string& value) {
  if (value == "on") return true;
  if (value == "off") return false;
  throw EUsage("option --" + name + " takes on or off, not '" + value + "'");
}

}  // namespace brisko::cli
