// A file system for tests of a share that fails: it passes every call through to a
// folder of its own, until told on its standard input to fail. One command a line,
// answered "ok":
//   fail N     every call fails with the error number N (a share that has gone)
//   writes N   only the calls that change a file fail with N (a line lost during a save)
//   syncs N    only the calls that put a file on disk (fsync) fail with N (lost at a commit)
//   heal       every call works again
// It prints "ready" once mounted, and unmounts on SIGTERM; SIGKILL leaves the mount
// without its server, as a share whose connection has ended.
//
//   test_faultfs <folder> <mount point>
#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

namespace {

std::string g_folder;
std::atomic<int> g_failAll{0};
std::atomic<int> g_failWrites{0};
std::atomic<int> g_failSyncs{0};

std::string real(const char* path) { return g_folder + path; }

int failing(bool changes) {
    if (const int e = g_failAll.load()) return -e;
    if (changes)
        if (const int e = g_failWrites.load()) return -e;
    return 0;
}

int result(int rc) { return rc < 0 ? -errno : rc; }

void* fsInit(fuse_conn_info*, fuse_config* cfg) {
    // Nothing cached in the kernel: every call reaches this file system, so a failure
    // is seen at once.
    cfg->attr_timeout = 0;
    cfg->entry_timeout = 0;
    cfg->negative_timeout = 0;
    cfg->direct_io = 1;
    cfg->use_ino = 1;
    std::cout << "ready" << std::endl;
    return nullptr;
}

int fsGetattr(const char* path, struct stat* st, fuse_file_info* fi) {
    if (int e = failing(false)) return e;
    return result(fi ? ::fstat(int(fi->fh), st) : ::lstat(real(path).c_str(), st));
}

int fsAccess(const char* path, int mask) {
    if (int e = failing(false)) return e;
    return result(::access(real(path).c_str(), mask));
}

int fsReaddir(const char* path, void* buf, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags) {
    if (int e = failing(false)) return e;
    DIR* d = ::opendir(real(path).c_str());
    if (!d) return -errno;
    while (dirent* de = ::readdir(d)) fill(buf, de->d_name, nullptr, 0, fuse_fill_dir_flags(0));
    ::closedir(d);
    return 0;
}

int fsUnlink(const char* path) {
    if (int e = failing(true)) return e;
    return result(::unlink(real(path).c_str()));
}

int fsRename(const char* from, const char* to, unsigned int) {
    if (int e = failing(true)) return e;
    return result(::rename(real(from).c_str(), real(to).c_str()));
}

int fsTruncate(const char* path, off_t size, fuse_file_info* fi) {
    if (int e = failing(true)) return e;
    return result(fi ? ::ftruncate(int(fi->fh), size) : ::truncate(real(path).c_str(), size));
}

int fsChmod(const char* path, mode_t mode, fuse_file_info*) {
    if (int e = failing(true)) return e;
    return result(::chmod(real(path).c_str(), mode));
}

int fsChown(const char* path, uid_t uid, gid_t gid, fuse_file_info*) {
    if (int e = failing(true)) return e;
    return result(::lchown(real(path).c_str(), uid, gid));
}

int fsUtimens(const char* path, const timespec tv[2], fuse_file_info*) {
    if (int e = failing(true)) return e;
    return result(::utimensat(AT_FDCWD, real(path).c_str(), tv, AT_SYMLINK_NOFOLLOW));
}

int fsOpen(const char* path, fuse_file_info* fi) {
    if (int e = failing((fi->flags & O_ACCMODE) != O_RDONLY && (fi->flags & O_TRUNC))) return e;
    const int fd = ::open(real(path).c_str(), fi->flags & ~O_NOFOLLOW);
    if (fd < 0) return -errno;
    fi->fh = uint64_t(fd);
    fi->direct_io = 1;
    return 0;
}

int fsCreate(const char* path, mode_t mode, fuse_file_info* fi) {
    if (int e = failing(true)) return e;
    const int fd = ::open(real(path).c_str(), fi->flags, mode);
    if (fd < 0) return -errno;
    fi->fh = uint64_t(fd);
    fi->direct_io = 1;
    return 0;
}

int fsRead(const char*, char* buf, size_t size, off_t offset, fuse_file_info* fi) {
    if (int e = failing(false)) return e;
    return result(int(::pread(int(fi->fh), buf, size, offset)));
}

int fsWrite(const char*, const char* buf, size_t size, off_t offset, fuse_file_info* fi) {
    if (int e = failing(true)) return e;
    return result(int(::pwrite(int(fi->fh), buf, size, offset)));
}

int fsStatfs(const char* path, struct statvfs* st) {
    if (int e = failing(false)) return e;
    return result(::statvfs(real(path).c_str(), st));
}

int fsFlush(const char*, fuse_file_info*) { return failing(false); }

int fsRelease(const char*, fuse_file_info* fi) {
    ::close(int(fi->fh));
    return 0;
}

int fsFsync(const char*, int dataOnly, fuse_file_info* fi) {
    if (int e = failing(true)) return e;
    if (const int e = g_failSyncs.load()) return -e;
    return result(dataOnly ? ::fdatasync(int(fi->fh)) : ::fsync(int(fi->fh)));
}

void commands() {
    std::string line;
    while (std::getline(std::cin, line)) {
        int n = 0;
        if (std::sscanf(line.c_str(), "fail %d", &n) == 1) {
            g_failAll = n;
        } else if (std::sscanf(line.c_str(), "writes %d", &n) == 1) {
            g_failWrites = n;
        } else if (std::sscanf(line.c_str(), "syncs %d", &n) == 1) {
            g_failSyncs = n;
        } else if (line == "heal") {
            g_failAll = 0;
            g_failWrites = 0;
            g_failSyncs = 0;
        }
        std::cout << "ok" << std::endl;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: test_faultfs <folder> <mount point>\n";
        return 2;
    }
    g_folder = argv[1];
    fuse_operations ops{};
    ops.init = fsInit;
    ops.getattr = fsGetattr;
    ops.access = fsAccess;
    ops.readdir = fsReaddir;
    ops.unlink = fsUnlink;
    ops.rename = fsRename;
    ops.truncate = fsTruncate;
    ops.chmod = fsChmod;
    ops.chown = fsChown;
    ops.utimens = fsUtimens;
    ops.open = fsOpen;
    ops.create = fsCreate;
    ops.read = fsRead;
    ops.write = fsWrite;
    ops.statfs = fsStatfs;
    ops.flush = fsFlush;
    ops.release = fsRelease;
    ops.fsync = fsFsync;

    char name[] = "test_faultfs";
    char* args[] = {name, nullptr};
    fuse_args fargs = FUSE_ARGS_INIT(1, args);
    fuse* f = fuse_new(&fargs, &ops, sizeof ops, nullptr);
    if (!f) return 1;
    if (fuse_mount(f, argv[2]) != 0) {
        fuse_destroy(f);
        return 1;
    }
    fuse_set_signal_handlers(fuse_get_session(f));
    std::thread(commands).detach();
    const int rc = fuse_loop(f);
    fuse_remove_signal_handlers(fuse_get_session(f));
    fuse_unmount(f);
    fuse_destroy(f);
    return rc == 0 ? 0 : 1;
}
