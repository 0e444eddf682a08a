#pragma once

#include "language/MessageTexts.h"
#include "storage/WikiFile.h"

namespace brisko {

// The message shown when opening a file as a wiki was refused. A database without the
// wiki's settings table counts as a failed load, like any other unreadable file.
TCaptionText WikiOpenMessage(TWikiOpenError kind);

}  // namespace brisko
