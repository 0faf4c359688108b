// What the fuzz targets share: the check that ends a run at a broken
// property, and a memory-backed file that the readers open by its path, as
// any file is opened, without a temporary file on disk.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace fuzzsupport {

// A property that does not hold is a finding, as a crash is.
inline void Check(bool ok)
{
    if (!ok) __builtin_trap();
}

// One for the run; Replace gives it an input's bytes.
class TMemoryFile {
public:
    explicit TMemoryFile(const char* name) : Handle(::memfd_create(name, MFD_CLOEXEC))
    {
        if (Handle < 0) std::abort();
        FilePath = "/proc/self/fd/" + std::to_string(Handle);
    }
    TMemoryFile(const TMemoryFile&) = delete;
    TMemoryFile& operator=(const TMemoryFile&) = delete;

    void Replace(const std::uint8_t* data, std::size_t size) const
    {
        if (::ftruncate(Handle, 0) != 0 ||
            (size > 0 && ::pwrite(Handle, data, size, 0) != static_cast<ssize_t>(size)))
            std::abort();
    }
    const std::string& Path() const { return FilePath; }

private:
    int Handle;
    std::string FilePath;
};

}  // namespace fuzzsupport
