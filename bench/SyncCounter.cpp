/*
 * Lays a counting file layer over SQLite's default VFS. install copies the default VFS into one
 * named "counting" and registers it as the new default, so every connection opened afterwards
 * without naming a VFS goes through it. Each counting file is a File record followed, in the same
 * allocation, by the real layer's record. One shared method table forwards every call to that real
 * record. Only xSync also bumps a process-wide atomic counter, which syncs reads.
 */
#include "SyncCounter.h"

#include <atomic>
#include <sqlite3.h>

namespace {

sqlite3_vfs *g_real = nullptr;
sqlite3_vfs g_vfs;
sqlite3_io_methods g_methods;
std::atomic<quint64> g_syncs{0};

// Our file record, followed in the same allocation by the real layer's.
struct File
{
    sqlite3_file base;
    sqlite3_file *real;
};

sqlite3_file *real(sqlite3_file *f)
{
    return reinterpret_cast<File *>(f)->real;
}

// Every call goes through to the real file; only xSync is counted.
template <auto Member, typename... Args>
int forward(sqlite3_file *f, Args... args)
{
    // Member points at a slot of sqlite3_io_methods, and Args are spelled out at each use, so each
    // instantiation has exactly that slot's signature.
    return (real(f)->pMethods->*Member)(real(f), args...);
}

void forwardShmBarrier(sqlite3_file *f)
{
    real(f)->pMethods->xShmBarrier(real(f));
}

int countedSync(sqlite3_file *f, int flags)
{
    ++g_syncs;
    return real(f)->pMethods->xSync(real(f), flags);
}

int open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *p = reinterpret_cast<File *>(file);
    // p + 1 is the first byte past our record, where szOsFile left room for the real layer's
    // record.
    p->real = reinterpret_cast<sqlite3_file *>(p + 1);
    const int rc = g_real->xOpen(g_real, name, p->real, flags, outFlags);
    // The table's version is copied from the first real file that opens with methods, so SQLite
    // asks only for methods the real layer has.
    if (p->real->pMethods && g_methods.iVersion == 0) {
        g_methods.iVersion = p->real->pMethods->iVersion;
    }
    p->base.pMethods = p->real->pMethods ? &g_methods : nullptr;
    return rc;
}

}

namespace SyncCounter {

bool install()
{
    // Without this check, a second call would find the counting VFS as the default and wrap it in
    // itself.
    if (g_real)
        return true;
    g_real = sqlite3_vfs_find(nullptr);
    if (!g_real)
        return false;
    g_methods = {};
    using M = sqlite3_io_methods;
    g_methods.xClose = forward<&M::xClose>;
    g_methods.xRead = forward<&M::xRead, void *, int, sqlite3_int64>;
    g_methods.xWrite = forward<&M::xWrite, const void *, int, sqlite3_int64>;
    g_methods.xTruncate = forward<&M::xTruncate, sqlite3_int64>;
    g_methods.xSync = countedSync;
    g_methods.xFileSize = forward<&M::xFileSize, sqlite3_int64 *>;
    g_methods.xLock = forward<&M::xLock, int>;
    g_methods.xUnlock = forward<&M::xUnlock, int>;
    g_methods.xCheckReservedLock = forward<&M::xCheckReservedLock, int *>;
    g_methods.xFileControl = forward<&M::xFileControl, int, void *>;
    g_methods.xSectorSize = forward<&M::xSectorSize>;
    g_methods.xDeviceCharacteristics = forward<&M::xDeviceCharacteristics>;
    g_methods.xShmMap = forward<&M::xShmMap, int, int, int, void volatile **>;
    g_methods.xShmLock = forward<&M::xShmLock, int, int, int>;
    g_methods.xShmBarrier = forwardShmBarrier;
    g_methods.xShmUnmap = forward<&M::xShmUnmap, int>;
    g_methods.xFetch = forward<&M::xFetch, sqlite3_int64, int, void **>;
    g_methods.xUnfetch = forward<&M::xUnfetch, sqlite3_int64, void *>;

    g_vfs = *g_real;
    g_vfs.zName = "counting";
    g_vfs.szOsFile = int(sizeof(File)) + g_real->szOsFile;
    g_vfs.pNext = nullptr;
    g_vfs.xOpen = open;
    g_vfs.xDelete = [](sqlite3_vfs *, const char *name, int dirSync) { return g_real->xDelete(g_real, name, dirSync); };
    g_vfs.xAccess = [](sqlite3_vfs *, const char *name, int flags, int *out) { return g_real->xAccess(g_real, name, flags, out); };
    g_vfs.xFullPathname = [](sqlite3_vfs *, const char *name, int n, char *out) { return g_real->xFullPathname(g_real, name, n, out); };
    return sqlite3_vfs_register(&g_vfs, 1) == SQLITE_OK;
}

quint64 syncs()
{
    return g_syncs.load();
}

}
