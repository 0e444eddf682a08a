#pragma once

namespace brisko {

// Keeps freed memory of up to tens of megabytes in the process for reuse instead of giving
// it back at once. A page is converted again after every pause in typing; without this its
// buffers of a few megabytes are mapped anew each time, and touching fresh pages costs more
// than the conversion itself. Called once at start-up by every program.
void KeepFreedMemoryForReuse();

}  // namespace brisko
