#pragma once
// Kills the process (SIGKILL, as the system would) at the n-th write-side
// step SQLite takes on disk: a write, a sync, a truncate or a file delete
// (a rollback journal's delete is its commit). Installed as SQLite's
// default file system in a forked child, it lets a test stop a real
// writer between any two of its disk steps.
//
//   KillVfs::Install();   // in the child, before the store opens
//   KillVfs::Arm(n);      // the n-th step from here on kills (1 = the next)
//   KillVfs::Steps();     // steps counted since the last Arm

#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstring>

namespace rw::test {

class KillVfs {
public:
    static void Install() {
        static bool done = false;
        if (done) return;
        done = true;
        Real() = sqlite3_vfs_find(nullptr);
        static sqlite3_vfs vfs;
        vfs = *Real();
        vfs.zName = "killvfs";
        vfs.szOsFile = int(sizeof(File)) + Real()->szOsFile;
        vfs.xOpen = &Open;
        vfs.xDelete = &Delete;
        sqlite3_vfs_register(&vfs, 1);
    }
    static void Arm(int n) {
        target() = n;
        steps() = 0;
    }
    static int Steps() { return steps(); }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;  // follows this struct in the same block
    };
    static sqlite3_vfs*& Real() {
        static sqlite3_vfs* v = nullptr;
        return v;
    }
    static int& target() {
        static int t = 0;
        return t;
    }
    static int& steps() {
        static int s = 0;
        return s;
    }
    static void Step() {
        ++steps();
        if (target() > 0 && steps() >= target()) {
            ::kill(::getpid(), SIGKILL);
            ::pause();
        }
    }
    static sqlite3_file* R(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int Close(sqlite3_file* f) {
        int rc = R(f)->pMethods ? R(f)->pMethods->xClose(R(f)) : SQLITE_OK;
        return rc;
    }
    static int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return R(f)->pMethods->xRead(R(f), b, n, o); }
    static int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
        Step();
        return R(f)->pMethods->xWrite(R(f), b, n, o);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 s) {
        Step();
        return R(f)->pMethods->xTruncate(R(f), s);
    }
    static int Sync(sqlite3_file* f, int flags) {
        Step();
        return R(f)->pMethods->xSync(R(f), flags);
    }
    static int FileSize(sqlite3_file* f, sqlite3_int64* s) { return R(f)->pMethods->xFileSize(R(f), s); }
    static int Lock(sqlite3_file* f, int l) { return R(f)->pMethods->xLock(R(f), l); }
    static int Unlock(sqlite3_file* f, int l) { return R(f)->pMethods->xUnlock(R(f), l); }
    static int CheckLock(sqlite3_file* f, int* r) { return R(f)->pMethods->xCheckReservedLock(R(f), r); }
    static int Control(sqlite3_file* f, int op, void* a) { return R(f)->pMethods->xFileControl(R(f), op, a); }
    static int Sector(sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); }
    static int Device(sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); }
    static int ShmMap(sqlite3_file* f, int p, int s, int e, void volatile** a) {
        return R(f)->pMethods->xShmMap(R(f), p, s, e, a);
    }
    static int ShmLock(sqlite3_file* f, int o, int n, int fl) { return R(f)->pMethods->xShmLock(R(f), o, n, fl); }
    static void ShmBarrier(sqlite3_file* f) { R(f)->pMethods->xShmBarrier(R(f)); }
    static int ShmUnmap(sqlite3_file* f, int d) { return R(f)->pMethods->xShmUnmap(R(f), d); }
    static int Fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return R(f)->pMethods->xFetch(R(f), o, n, p); }
    static int Unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return R(f)->pMethods->xUnfetch(R(f), o, p); }

    static int Open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* out) {
        static const sqlite3_io_methods methods = {3,        &Close,     &Read,      &Write,    &Truncate, &Sync,
                                                   &FileSize, &Lock,     &Unlock,    &CheckLock, &Control,  &Sector,
                                                   &Device,   &ShmMap,   &ShmLock,   &ShmBarrier, &ShmUnmap, &Fetch,
                                                   &Unfetch};
        File* p = reinterpret_cast<File*>(f);
        p->real = reinterpret_cast<sqlite3_file*>(p + 1);
        std::memset(p->real, 0, size_t(Real()->szOsFile));
        int rc = Real()->xOpen(Real(), name, p->real, flags, out);
        p->base.pMethods = p->real->pMethods ? &methods : nullptr;
        return rc;
    }
    static int Delete(sqlite3_vfs*, const char* name, int syncDir) {
        Step();
        return Real()->xDelete(Real(), name, syncDir);
    }
};

}  // namespace rw::test
