#pragma once

#include <string>

#include "storage/Document.h"
#include "wiki/Notation.h"
#include "wiki/WikiSession.h"

namespace brisko::cli {

// Opens FILE as the wiki of the command (the one session of the process), refusing files
// that are no wiki without touching them.
TWikiSession& OpenWiki(const std::string& path);
// The index of the page with exactly this title; a refused operation when there is none.
int FindPage(const TWikiSession& session, const std::string& title);
// "markdown", "pukiwiki" or "text"; anything else is a usage error.
TNotation ParseNotation(const std::string& name);
// "on" or "off" for the option `--name`; anything else is a usage error.
bool ParseOnOff(const std::string& name, const std::string& value);

}  // namespace brisko::cli
