#pragma once

namespace brisko {

// The name of a file system layer over SQLite's default one that reads a database file in large
// pieces and hands SQLite its pages from memory: one system call per piece instead of one per page,
// and no mapping whose every page costs a fault. Meant for connections that scan a whole file and
// never write; it is registered on the first call.
const char* ReadAheadVfsName();

}  // namespace brisko
