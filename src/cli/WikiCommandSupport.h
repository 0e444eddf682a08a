#pragma once

#include <string>

#include "conversion/WikiConverter.h"
#include "wiki/Notation.h"
#include "wiki/WikiSession.h"

namespace brisko::cli {

// A command opens its wiki in a TWikiSession of its own (`session.Open(file[, scope])`), which
// leaves the file when the command returns; a command that needs neither the page list nor the
// link map opens it with TWikiOpenScope::FileOnly.

// The index of the page with exactly this title; a refused operation when there is none.
int FindPage(const TWikiSession& session, const std::string& title);
// The link map converting `text` needs: those titles its page links may name that exist, read
// through the title index. When its links cannot be told without decoding them, the session's
// whole page list is loaded and its map returned.
TPageList LinkMapFor(TWikiSession& session, const std::string& text);
// "markdown", "pukiwiki" or "text"; anything else is a usage error.
TNotation ParseNotation(const std::string& name);
// "on" or "off" for the option `--name`; anything else is a usage error.
bool ParseOnOff(const std::string& name, const std::string& value);

}  // namespace brisko::cli
