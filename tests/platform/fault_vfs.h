// An SQLite VFS over the default one that makes writes fail on demand: as a full
// disk (writes answer SQLITE_FULL and the -shm cannot grow, which SQLite's unix
// layer reports as SQLITE_IOERR_SHMSIZE), or at the k-th of the steps a save
// makes (xWrite, xSync, xTruncate on any file, xDelete), counted from `Arm`.
#pragma once
#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace vel::test {

enum class IoStep { Write, Sync, Truncate, Delete };

struct IoFaults {
  std::atomic<bool> diskFull{false};
  std::atomic<int> steps{0};   // counted since Arm
  std::atomic<int> failAt{0};  // 1-based; 0 fails none
  std::atomic<int> failed{0};
  std::atomic<int> syncs{0};  // of them, xSync calls
  IoStep lastFailed = IoStep::Write;
  // Counts from zero again; the k-th step from now fails, and only it.
  void Arm(int k) {
    steps = 0;
    failed = 0;
    syncs = 0;
    failAt = k;
  }
  void Reset() {
    diskFull = false;
    Arm(0);
  }
  // The error a step answers: SQLITE_OK, or the injected failure.
  int Take(IoStep step, int error) {
    int n = ++steps;
    if (step == IoStep::Sync) ++syncs;
    if (failAt == 0 || n != failAt) return SQLITE_OK;
    ++failed;
    lastFailed = step;
    return error;
  }
};

inline IoFaults& Faults() {
  static IoFaults f;
  return f;
}

namespace vfs_detail {
inline sqlite3_vfs* real = nullptr;
struct ShimFile {
  sqlite3_file base;
  sqlite3_file* real;
};
inline sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }
inline const sqlite3_io_methods* M(sqlite3_file* f) { return Real(f)->pMethods; }

inline const sqlite3_io_methods kIo = {
    3,
    [](sqlite3_file* f) { return M(f)->xClose(Real(f)); },
    [](sqlite3_file* f, void* p, int n, sqlite3_int64 off) { return M(f)->xRead(Real(f), p, n, off); },
    [](sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
      if (Faults().diskFull) return SQLITE_FULL;
      if (int rc = Faults().Take(IoStep::Write, SQLITE_IOERR_WRITE)) return rc;
      return M(f)->xWrite(Real(f), p, n, off);
    },
    [](sqlite3_file* f, sqlite3_int64 size) {
      if (int rc = Faults().Take(IoStep::Truncate, SQLITE_IOERR_TRUNCATE)) return rc;
      return M(f)->xTruncate(Real(f), size);
    },
    [](sqlite3_file* f, int flags) {
      if (int rc = Faults().Take(IoStep::Sync, SQLITE_IOERR_FSYNC)) return rc;
      return M(f)->xSync(Real(f), flags);
    },
    [](sqlite3_file* f, sqlite3_int64* size) { return M(f)->xFileSize(Real(f), size); },
    [](sqlite3_file* f, int lock) { return M(f)->xLock(Real(f), lock); },
    [](sqlite3_file* f, int lock) { return M(f)->xUnlock(Real(f), lock); },
    [](sqlite3_file* f, int* out) { return M(f)->xCheckReservedLock(Real(f), out); },
    [](sqlite3_file* f, int op, void* arg) { return M(f)->xFileControl(Real(f), op, arg); },
    [](sqlite3_file* f) { return M(f)->xSectorSize(Real(f)); },
    [](sqlite3_file* f) { return M(f)->xDeviceCharacteristics(Real(f)); },
    [](sqlite3_file* f, int region, int size, int extend, void volatile** pp) {
      // Mapping what the file already holds needs no space; growing it does.
      int rc = M(f)->xShmMap(Real(f), region, size, 0, pp);
      if (rc != SQLITE_OK || *pp || !extend) return rc;
      return Faults().diskFull ? SQLITE_IOERR_SHMSIZE : M(f)->xShmMap(Real(f), region, size, 1, pp);
    },
    [](sqlite3_file* f, int offset, int n, int flags) { return M(f)->xShmLock(Real(f), offset, n, flags); },
    [](sqlite3_file* f) { M(f)->xShmBarrier(Real(f)); },
    [](sqlite3_file* f, int del) { return M(f)->xShmUnmap(Real(f), del); },
    [](sqlite3_file* f, sqlite3_int64 off, int n, void** pp) { return M(f)->xFetch(Real(f), off, n, pp); },
    [](sqlite3_file* f, sqlite3_int64 off, void* p) { return M(f)->xUnfetch(Real(f), off, p); },
};
}  // namespace vfs_detail

// The VFS's name, registered on first use (not as the default).
inline const char* FaultVfs() {
  using namespace vfs_detail;
  static sqlite3_vfs vfs = [] {
    real = sqlite3_vfs_find(nullptr);
    sqlite3_vfs v = *real;
    v.pNext = nullptr;
    v.zName = "velmira-faults";
    v.szOsFile = static_cast<int>(sizeof(ShimFile)) + real->szOsFile;
    v.xOpen = [](sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
      auto* shim = reinterpret_cast<ShimFile*>(f);
      shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
      std::memset(shim->real, 0, static_cast<size_t>(real->szOsFile));
      int rc = real->xOpen(real, name, shim->real, flags, outFlags);
      shim->base.pMethods = shim->real->pMethods ? &kIo : nullptr;
      return rc;
    };
    v.xDelete = [](sqlite3_vfs*, const char* name, int syncDir) {
      if (int rc = Faults().Take(IoStep::Delete, SQLITE_IOERR_DELETE)) return rc;
      return real->xDelete(real, name, syncDir);
    };
    return v;
  }();
  static const bool registered = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
  return registered ? vfs.zName : nullptr;
}

}  // namespace vel::test
