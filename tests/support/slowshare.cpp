#include "support/slowshare.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace slowshare {
namespace {

sqlite3_vfs* g_base = nullptr;
sqlite3_vfs g_slow;
sqlite3_io_methods g_methods;
int g_delay = 1500;
bool g_inUse = false;
std::atomic<long long> g_operations{0};
std::atomic<long long> g_reads{0};

struct File {
    sqlite3_file base;
    sqlite3_file* real;  // the ordinary layer's file, in the memory just after this one
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

void wait() {
    ++g_operations;
    if (g_delay > 0) std::this_thread::sleep_for(std::chrono::microseconds(g_delay));
}

int xClose(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
    ++g_reads;
    wait();
    return real(f)->pMethods->xRead(real(f), p, n, at);
}
int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
    wait();
    return real(f)->pMethods->xWrite(real(f), p, n, at);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
int xSync(sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int xLock(sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); }
int xUnlock(sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }

int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    const int rc = g_base->xOpen(g_base, name, file->real, flags, outFlags);
    // Without methods of its own the file is not open and is never closed.
    f->pMethods = file->real->pMethods ? &g_methods : nullptr;
    return rc;
}
int xDelete(sqlite3_vfs*, const char* name, int syncDir) { return g_base->xDelete(g_base, name, syncDir); }
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return g_base->xAccess(g_base, name, flags, out); }
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return g_base->xFullPathname(g_base, name, n, out);
}
void* xDlOpen(sqlite3_vfs*, const char* name) { return g_base->xDlOpen(g_base, name); }
void xDlError(sqlite3_vfs*, int n, char* out) { g_base->xDlError(g_base, n, out); }
void (*xDlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return g_base->xDlSym(g_base, h, sym); }
void xDlClose(sqlite3_vfs*, void* h) { g_base->xDlClose(g_base, h); }
int xRandomness(sqlite3_vfs*, int n, char* out) { return g_base->xRandomness(g_base, n, out); }
int xSleep(sqlite3_vfs*, int us) { return g_base->xSleep(g_base, us); }
int xCurrentTime(sqlite3_vfs*, double* t) { return g_base->xCurrentTime(g_base, t); }
int xGetLastError(sqlite3_vfs*, int n, char* out) { return g_base->xGetLastError(g_base, n, out); }

void setUp() {
    if (g_base) return;
    sqlite3_initialize();
    g_base = sqlite3_vfs_find(nullptr);
    std::memset(&g_methods, 0, sizeof g_methods);
    g_methods.iVersion = 1;  // no shared memory: the files use the rollback journal
    g_methods.xClose = xClose;
    g_methods.xRead = xRead;
    g_methods.xWrite = xWrite;
    g_methods.xTruncate = xTruncate;
    g_methods.xSync = xSync;
    g_methods.xFileSize = xFileSize;
    g_methods.xLock = xLock;
    g_methods.xUnlock = xUnlock;
    g_methods.xCheckReservedLock = xCheckReservedLock;
    g_methods.xFileControl = xFileControl;
    g_methods.xSectorSize = xSectorSize;
    g_methods.xDeviceCharacteristics = xDeviceCharacteristics;
    std::memset(&g_slow, 0, sizeof g_slow);
    g_slow.iVersion = 1;
    g_slow.szOsFile = int(sizeof(File)) + g_base->szOsFile;
    g_slow.mxPathname = g_base->mxPathname;
    g_slow.zName = "slowshare";
    g_slow.xOpen = xOpen;
    g_slow.xDelete = xDelete;
    g_slow.xAccess = xAccess;
    g_slow.xFullPathname = xFullPathname;
    g_slow.xDlOpen = xDlOpen;
    g_slow.xDlError = xDlError;
    g_slow.xDlSym = xDlSym;
    g_slow.xDlClose = xDlClose;
    g_slow.xRandomness = xRandomness;
    g_slow.xSleep = xSleep;
    g_slow.xCurrentTime = xCurrentTime;
    g_slow.xGetLastError = xGetLastError;
    sqlite3_vfs_register(&g_slow, 0);
}

}  // namespace

void use(bool slow, int delayMicroseconds) {
    setUp();
    if (slow) g_delay = delayMicroseconds;  // handles opened before keep waiting as they did
    sqlite3_vfs_register(slow ? &g_slow : g_base, 1);
    g_inUse = slow;
}

bool inUse() { return g_inUse; }

long long operations() { return g_operations.load(); }
long long reads() { return g_reads.load(); }

}  // namespace slowshare
