// Devices that take only so many bytes of a file, for the tests of result
// files that cannot be written whole. Each helper says why it cannot be had
// on this machine (an empty text when it can), so that a test skips with
// that reason:
//   FullDeviceAt(path)     /dev/full behind a link at `path`: opening the name
//                          for writing opens the device, whose every write
//                          fails with ENOSPC.
//   TFileSizeLimit(bytes)  no file of this process grows past `bytes`: the
//                          write that would fails with EFBIG.
//   TSmallFileSystem(dir)  a tmpfs of a few pages over `dir`, filled up to
//                          the pages asked for; ENOSPC after them.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace writefault {

inline std::string Reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

inline std::string FullDeviceAt(const std::string& path)
{
    struct stat st {};
    if (::stat("/dev/full", &st) != 0 || !S_ISCHR(st.st_mode)) return "this machine has no /dev/full";
    std::error_code ec;
    std::filesystem::create_symlink("/dev/full", path, ec);
    if (ec) return "no link to /dev/full can be made: " + ec.message();
    return {};
}

// The limit holds for every file that the process writes while it lives, so
// the fixtures are written before it. SIGXFSZ, which would end the process
// at the first write past the limit, is ignored meanwhile; root is bound by
// the limit as well. The destructor puts both back.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(std::size_t bytes)
    {
        if (::getrlimit(RLIMIT_FSIZE, &Saved) != 0) {
            Error = Reason("getrlimit");
            return;
        }
        if (Saved.rlim_max != RLIM_INFINITY && Saved.rlim_max < bytes) {
            Error = "the hard file size limit is below " + std::to_string(bytes) + " bytes";
            return;
        }
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        if (::sigaction(SIGXFSZ, &ignore, &SavedSignal) != 0) {
            Error = Reason("sigaction");
            return;
        }
        rlimit limit = Saved;
        limit.rlim_cur = bytes;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            Error = Reason("setrlimit");
            ::sigaction(SIGXFSZ, &SavedSignal, nullptr);
            return;
        }
        Set = true;
    }
    ~TFileSizeLimit()
    {
        if (!Set) return;
        ::setrlimit(RLIMIT_FSIZE, &Saved);
        ::sigaction(SIGXFSZ, &SavedSignal, nullptr);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

    std::string Error;  // why the limit could not be set

private:
    rlimit Saved{};
    struct sigaction SavedSignal {};
    bool Set = false;
};

// A tmpfs of `pages` pages over the existing folder `dir`, in a mount
// namespace of this process's own: the mount goes with the process however
// the test ends, and the machine's other processes never see it. Needs the
// permission to mount (root with CAP_SYS_ADMIN).
class TSmallFileSystem {
public:
    TSmallFileSystem(const std::string& dir, std::size_t pages) : Dir(dir)
    {
        if (::geteuid() != 0) {
            Error = "mounting a file system needs root";
            return;
        }
        if (::unshare(CLONE_NEWNS) != 0) {
            Error = Reason("unshare of the mount namespace");
            return;
        }
        // Mounts made from here on stay in this namespace.
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            Error = Reason("making the mounts private");
            return;
        }
        const std::string options = "size=" + std::to_string(pages * PageSize()) + ",mode=0755";
        if (::mount("tmpfs", Dir.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            Error = Reason("mounting a tmpfs");
            return;
        }
        Mounted = true;
    }
    ~TSmallFileSystem()
    {
        if (Mounted) ::umount2(Dir.c_str(), MNT_DETACH);
    }
    TSmallFileSystem(const TSmallFileSystem&) = delete;
    TSmallFileSystem& operator=(const TSmallFileSystem&) = delete;

    static std::size_t PageSize() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }

    // Fills the file system with a file of its own until the device is
    // full, then gives `freePages` pages back. Empty, or why it failed.
    std::string LeaveFree(std::size_t freePages)
    {
        const std::string filler = Dir + "/filler";
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) return Reason("creating the filler");
        const std::vector<char> page(PageSize(), 'f');
        off_t size = 0;
        for (;;) {
            const ssize_t n = ::write(fd, page.data(), page.size());
            if (n <= 0) break;
            size += n;
        }
        const int full = errno;
        const off_t keep = size - static_cast<off_t>(freePages * page.size());
        const bool ok = full == ENOSPC && keep >= 0 && ::ftruncate(fd, keep) == 0;
        ::close(fd);
        if (!ok) return "the tmpfs did not fill up as a full device does";
        return {};
    }

    // Remounts it read-only: no file can be created in it, not even by root.
    std::string ReadOnly()
    {
        if (::mount("tmpfs", Dir.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return Reason("remounting read-only");
        return {};
    }

    std::string Error;  // why it could not be mounted

private:
    std::string Dir;
    bool Mounted = false;
};

}  // namespace writefault
