#pragma once

#include <exception>
#include <string>

#include "wiki/Notation.h"
#include "wiki/WikiSession.h"

namespace brisko::cli {

// A command opens its wiki in a TWikiSession of its own (`session.Open(file[, scope])`), which
// leaves the file when the command returns; a command that needs neither the page list nor the
// link map opens it with TWikiOpenScope::FileOnly.

// The index of the page with exactly this title; a refused operation when there is none.
int FindPage(const TWikiSession& session, const std::string& title);
// The message of an error that ended a command, in the current language where the captions know
// the error.
std::string ErrorText(const std::exception& error);
// The page's stored text; a page whose text row is missing is refused naming the page and the file.
const std::string& PageText(const TWikiSession& session, TDocument& page);
// "markdown", "pukiwiki" or "text"; anything else is a usage error.
TNotation ParseNotation(const std::string& name);
// "on" or "off" for the option `--name`; anything else is a usage error.
bool ParseOnOff(const std::string& name, const std::string& value);

}  // namespace brisko::cli
