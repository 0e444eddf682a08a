#include "storage/ReadAheadVfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>

namespace brisko {
namespace {

constexpr sqlite3_int64 kPieceBytes = 256 * 1024;
// A scan reads two tables at once, the page records and their texts, from two places in the file.
constexpr int kPieces = 4;

struct TPiece {
  std::unique_ptr<unsigned char[]> Bytes;
  sqlite3_int64 Offset = -1;
  sqlite3_int64 Size = 0;
  unsigned LastUse = 0;
};

// SQLite hands out its file objects aligned to 8 bytes only, so nothing here asks for more, and the
// layer below starts right after, at a multiple of 8.
struct TReadAheadFile {
  sqlite3_file Base;
  sqlite3_file* Real;
  bool MainDb;
  unsigned Uses;
  std::array<TPiece, kPieces>* Pieces;
};

sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<TReadAheadFile*>(file)->Real; }

// What was read may change whenever the file is unlocked or written.
void Forget(sqlite3_file* file) {
  auto* f = reinterpret_cast<TReadAheadFile*>(file);
  if (f->Pieces)
    for (TPiece& piece : *f->Pieces) piece.Offset = -1;
}

int Close(sqlite3_file* file) {
  auto* f = reinterpret_cast<TReadAheadFile*>(file);
  delete f->Pieces;
  f->Pieces = nullptr;
  return f->Real->pMethods->xClose(f->Real);
}

int Read(sqlite3_file* file, void* into, int amount, sqlite3_int64 offset) {
  auto* f = reinterpret_cast<TReadAheadFile*>(file);
  sqlite3_file* real = f->Real;
  if (!f->Pieces || amount > kPieceBytes) return real->pMethods->xRead(real, into, amount, offset);
  const auto within = [&](const TPiece& p) {
    return p.Offset >= 0 && offset >= p.Offset && offset + amount <= p.Offset + p.Size;
  };
  auto found = std::find_if(f->Pieces->begin(), f->Pieces->end(), within);
  if (found == f->Pieces->end()) {
    sqlite3_int64 size = 0;
    int rc = real->pMethods->xFileSize(real, &size);
    if (rc != SQLITE_OK) return rc;
    const sqlite3_int64 start = offset - offset % kPieceBytes;
    const sqlite3_int64 length = std::min(kPieceBytes, size - start);
    // Reads at the end of the file keep SQLite's own meaning (zeros and a short read).
    if (offset + amount > start + length) return real->pMethods->xRead(real, into, amount, offset);
    found = std::min_element(f->Pieces->begin(), f->Pieces->end(),
                             [](const TPiece& a, const TPiece& b) { return a.LastUse < b.LastUse; });
    if (!found->Bytes) found->Bytes.reset(new unsigned char[kPieceBytes]);  // no zeroing: it is read into
    found->Offset = -1;
    rc = real->pMethods->xRead(real, found->Bytes.get(), static_cast<int>(length), start);
    if (rc != SQLITE_OK) return rc;
    found->Offset = start;
    found->Size = length;
  }
  found->LastUse = ++f->Uses;
  std::memcpy(into, found->Bytes.get() + (offset - found->Offset), static_cast<std::size_t>(amount));
  return SQLITE_OK;
}

int Write(sqlite3_file* file, const void* from, int amount, sqlite3_int64 offset) {
  Forget(file);
  return Real(file)->pMethods->xWrite(Real(file), from, amount, offset);
}
int Truncate(sqlite3_file* file, sqlite3_int64 size) {
  Forget(file);
  return Real(file)->pMethods->xTruncate(Real(file), size);
}
int Sync(sqlite3_file* file, int flags) { return Real(file)->pMethods->xSync(Real(file), flags); }
int FileSize(sqlite3_file* file, sqlite3_int64* size) {
  return Real(file)->pMethods->xFileSize(Real(file), size);
}
int Lock(sqlite3_file* file, int level) {
  Forget(file);
  return Real(file)->pMethods->xLock(Real(file), level);
}
int Unlock(sqlite3_file* file, int level) {
  Forget(file);
  return Real(file)->pMethods->xUnlock(Real(file), level);
}
int CheckReservedLock(sqlite3_file* file, int* out) {
  return Real(file)->pMethods->xCheckReservedLock(Real(file), out);
}
int FileControl(sqlite3_file* file, int op, void* arg) {
  return Real(file)->pMethods->xFileControl(Real(file), op, arg);
}
int SectorSize(sqlite3_file* file) { return Real(file)->pMethods->xSectorSize(Real(file)); }
int DeviceCharacteristics(sqlite3_file* file) {
  return Real(file)->pMethods->xDeviceCharacteristics(Real(file));
}
int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** at) {
  return Real(file)->pMethods->xShmMap(Real(file), region, size, extend, at);
}
int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
  return Real(file)->pMethods->xShmLock(Real(file), offset, n, flags);
}
void ShmBarrier(sqlite3_file* file) { Real(file)->pMethods->xShmBarrier(Real(file)); }
int ShmUnmap(sqlite3_file* file, int deleteFlag) {
  return Real(file)->pMethods->xShmUnmap(Real(file), deleteFlag);
}
// No mapping: every page comes through Read.
int Fetch(sqlite3_file*, sqlite3_int64, int, void** at) {
  *at = nullptr;
  return SQLITE_OK;
}
int Unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

sqlite3_io_methods MethodsOfVersion(int version) {
  return {std::min(version, 3),
          Close,
          Read,
          Write,
          Truncate,
          Sync,
          FileSize,
          Lock,
          Unlock,
          CheckReservedLock,
          FileControl,
          SectorSize,
          DeviceCharacteristics,
          ShmMap,
          ShmLock,
          ShmBarrier,
          ShmUnmap,
          Fetch,
          Unfetch};
}

static_assert(sizeof(TReadAheadFile) % 8 == 0 && alignof(TReadAheadFile) <= 8);

sqlite3_vfs* Lower(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(vfs->pAppData); }

int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  auto* f = reinterpret_cast<TReadAheadFile*>(file);
  f->Base.pMethods = nullptr;
  f->Real = reinterpret_cast<sqlite3_file*>(f + 1);
  f->MainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
  f->Uses = 0;
  f->Pieces = nullptr;
  const int rc = Lower(vfs)->xOpen(Lower(vfs), name, f->Real, flags, outFlags);
  if (rc != SQLITE_OK) return rc;
  if (!f->Real->pMethods) return SQLITE_CANTOPEN;
  // One set of methods per version of the layer below, so that SQLite asks only what it offers.
  static const sqlite3_io_methods methods[3] = {MethodsOfVersion(1), MethodsOfVersion(2),
                                                MethodsOfVersion(3)};
  f->Base.pMethods = &methods[std::clamp(f->Real->pMethods->iVersion, 1, 3) - 1];
  if (f->MainDb) f->Pieces = new (std::nothrow) std::array<TPiece, kPieces>();
  return SQLITE_OK;
}

int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
  return Lower(vfs)->xDelete(Lower(vfs), name, syncDir);
}
int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
  return Lower(vfs)->xAccess(Lower(vfs), name, flags, out);
}
int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
  return Lower(vfs)->xFullPathname(Lower(vfs), name, size, out);
}
void* DlOpen(sqlite3_vfs* vfs, const char* name) { return Lower(vfs)->xDlOpen(Lower(vfs), name); }
void DlError(sqlite3_vfs* vfs, int size, char* out) { Lower(vfs)->xDlError(Lower(vfs), size, out); }
void (*DlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
  return Lower(vfs)->xDlSym(Lower(vfs), handle, symbol);
}
void DlClose(sqlite3_vfs* vfs, void* handle) { Lower(vfs)->xDlClose(Lower(vfs), handle); }
int Randomness(sqlite3_vfs* vfs, int size, char* out) {
  return Lower(vfs)->xRandomness(Lower(vfs), size, out);
}
int Sleep(sqlite3_vfs* vfs, int microseconds) { return Lower(vfs)->xSleep(Lower(vfs), microseconds); }
int CurrentTime(sqlite3_vfs* vfs, double* now) { return Lower(vfs)->xCurrentTime(Lower(vfs), now); }
int GetLastError(sqlite3_vfs* vfs, int size, char* out) {
  return Lower(vfs)->xGetLastError ? Lower(vfs)->xGetLastError(Lower(vfs), size, out) : 0;
}
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* now) {
  return Lower(vfs)->xCurrentTimeInt64(Lower(vfs), now);
}

sqlite3_vfs* Register() {
  sqlite3_vfs* lower = sqlite3_vfs_find(nullptr);
  if (!lower) return nullptr;
  static sqlite3_vfs vfs{};
  // Version 2 at most: the system-call hooks of version 3 are for tests of SQLite itself.
  vfs.iVersion = std::min(lower->iVersion, 2);
  vfs.szOsFile = static_cast<int>(sizeof(TReadAheadFile)) + lower->szOsFile;
  vfs.mxPathname = lower->mxPathname;
  vfs.zName = "brisko-readahead";
  vfs.pAppData = lower;
  vfs.xOpen = Open;
  vfs.xDelete = Delete;
  vfs.xAccess = Access;
  vfs.xFullPathname = FullPathname;
  vfs.xDlOpen = DlOpen;
  vfs.xDlError = DlError;
  vfs.xDlSym = DlSym;
  vfs.xDlClose = DlClose;
  vfs.xRandomness = Randomness;
  vfs.xSleep = Sleep;
  vfs.xCurrentTime = CurrentTime;
  vfs.xGetLastError = GetLastError;
  vfs.xCurrentTimeInt64 = lower->iVersion >= 2 ? CurrentTimeInt64 : nullptr;
  return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK ? &vfs : nullptr;
}

}  // namespace

const char* ReadAheadVfsName() {
  static sqlite3_vfs* const vfs = Register();
  return vfs ? vfs->zName : nullptr;
}

}  // namespace brisko
