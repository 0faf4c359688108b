/*
 * Converts settings between the packed byte record and the values their controls show, and moves
 * the record to and from disk. The field table supplies the offsets and widths, and a compile-time
 * check ties it to the record's size, so the accessors index the bytes without bounds checks of
 * their own. Loading passes from the file through a local buffer into the record, from which
 * fields are decoded one at a time. Saving encodes fields into a record first, then writes that
 * record to a temporary file that takes over the final name.
 */
#include "app/CfgRecord.h"

#include "platform/SysUtils.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace app {

namespace {

constexpr std::size_t WidthOf(TCfgKind kind, std::size_t textWidth)
{
    switch (kind) {
    case TCfgKind::Index:
    case TCfgKind::Points:
        return 4;
    case TCfgKind::Number:
    case TCfgKind::Segment:
        return 8;
    case TCfgKind::Flag:
    case TCfgKind::Reserved:
        return 1;
    case TCfgKind::Text:
        return textWidth;
    }
    // A kind outside the enumeration yields 0, which no accepted field can match, so the layout
    // check fails.
    return 0;
}

// The fields follow one another without a gap, each as wide as its kind, and
// the last one ends with the record.
constexpr bool LayoutIsPacked()
{
    std::size_t next = 0;
    for (const TCfgField& f : CfgFields) {
        // For example, dataPath covers 0 to 255, so the next field must start at 256. A Text field
        // is compared with its own width, so for it only the offset and the zero test count.
        if (f.Offset != next || f.Width != WidthOf(f.Kind, f.Width) || f.Width == 0) return false;
        next = f.Offset + f.Width;
    }
    return next == CfgRecordSize;
}
static_assert(LayoutIsPacked(), "the configuration record's fields must tile its 3801 bytes");

std::uint64_t GetLittleEndian(const TCfgRecord& r, std::size_t offset, std::size_t width)
{
    std::uint64_t v = 0;
    // Starts at the highest byte: 2C 01 00 00 builds up 0, 0, 1, then 0x12C, which is 300. Working
    // bytewise makes the result independent of alignment and host byte order.
    for (std::size_t i = width; i-- > 0;) v = (v << 8) | r.Bytes[offset + i];
    return v;
}

void PutLittleEndian(TCfgRecord& r, std::size_t offset, std::size_t width, std::uint64_t v)
{
    for (std::size_t i = 0; i < width; ++i, v >>= 8) r.Bytes[offset + i] = static_cast<unsigned char>(v & 0xFF);
}

std::int32_t GetInt32(const TCfgRecord& r, const TCfgField& f)
{
    // Narrowing to 32 bits before the signed cast restores negative values: FF FF FF FF becomes
    // -1, not 4294967295.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(GetLittleEndian(r, f.Offset, 4)));
}

double GetDouble(const TCfgRecord& r, const TCfgField& f)
{
    return std::bit_cast<double>(GetLittleEndian(r, f.Offset, 8));
}

// The longest start of `text` of at most `limit` bytes that ends on a whole
// UTF-8 character: the cut moves back over continuation bytes (10xxxxxx).
std::size_t CutAtCharacter(const std::string& text, std::size_t limit)
{
    if (text.size() <= limit) return text.size();
    // text[n] is the first byte to be dropped, and it exists because the text is longer than the
    // limit. With limit 3, "ab" followed by C3 A9 steps from 3 back to 2, dropping both bytes of
    // the last character.
    std::size_t n = limit;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n;
}

}  // namespace

void LoadCfgBytes(TCfgRecord& record, const unsigned char* data, std::size_t size)
{
    const std::size_t n = std::min(size, CfgRecordSize);
    if (n > 0) std::memcpy(record.Bytes.data(), data, n);
}

TCfgValue DecodeCfgField(const TCfgRecord& record, const TCfgField& f)
{
    TCfgValue v;
    switch (f.Kind) {
    case TCfgKind::Text: {
        const auto* begin = record.Bytes.data() + f.Offset;
        const auto* end = std::find(begin, begin + f.Width, 0);
        v.Text.assign(begin, end);
        break;
    }
    case TCfgKind::Index:
        v.Index = GetInt32(record, f);
        break;
    case TCfgKind::Points:
        v.Text = platform::IntToStr(GetInt32(record, f));
        break;
    case TCfgKind::Number:
        v.Text = platform::FloatToStr(GetDouble(record, f));
        break;
    case TCfgKind::Segment: {
        const double d = GetDouble(record, f);
        // A NaN fails this comparison and becomes "0"; testing d <= -1 instead would let it
        // through as text.
        v.Text = d > -1 ? platform::FloatToStr(d) : "0";
        break;
    }
    case TCfgKind::Flag:
        v.Checked = record.Bytes[f.Offset] != 0;
        break;
    case TCfgKind::Reserved:
        break;
    }
    return v;
}

void EncodeCfgField(TCfgRecord& record, const TCfgField& f, const TCfgValue& v)
{
    switch (f.Kind) {
    case TCfgKind::Text: {
        // One byte stays free for the closing zero. The layout check rejects zero widths, so the
        // subtraction cannot wrap.
        const std::size_t n = CutAtCharacter(v.Text, f.Width - 1);
        std::memcpy(record.Bytes.data() + f.Offset, v.Text.data(), n);
        record.Bytes[f.Offset + n] = 0;
        break;
    }
    case TCfgKind::Index:
        PutLittleEndian(record, f.Offset, 4, static_cast<std::uint32_t>(v.Index));
        break;
    case TCfgKind::Points:
        // The conversion runs before any byte is stored, so an exception leaves the field intact.
        PutLittleEndian(record, f.Offset, 4, static_cast<std::uint32_t>(platform::StrToInt(v.Text)));
        break;
    case TCfgKind::Number:
        PutLittleEndian(record, f.Offset, 8, std::bit_cast<std::uint64_t>(platform::StrToFloat(v.Text)));
        break;
    case TCfgKind::Segment: {
        const double d = v.Text.empty() ? 0.0 : platform::StrToFloat(v.Text);
        PutLittleEndian(record, f.Offset, 8, std::bit_cast<std::uint64_t>(d));
        break;
    }
    case TCfgKind::Flag:
        record.Bytes[f.Offset] = v.Checked ? 1 : 0;
        break;
    case TCfgKind::Reserved:
        break;
    }
}

bool ReadCfgRecord(const std::string& path, TCfgRecord& record)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    // Reading into a separate buffer keeps the record unchanged when the read fails partway.
    std::array<unsigned char, CfgRecordSize> buffer{};
    const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), file);
    // A short count alone may just mean a short file, which is accepted; the error flag tells the
    // two apart and must be read before the stream is closed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return false;
    LoadCfgBytes(record, buffer.data(), n);
    return true;
}

namespace {

// Creates a new file beside `path` that no other save uses (its name holds
// the process id and a serial number); -1 when the folder takes no file.
int CreateTemporaryBeside(const std::string& path, std::string& name)
{
    static unsigned serial = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(++serial);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name already taken is worth another attempt; other errors return -1 at once.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool WriteAll(int fd, const unsigned char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may accept only part of the data: after 1000 of 3801 bytes, the loop goes on
        // with the remaining 2801.
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool WriteCfgRecord(const std::string& path, const TCfgRecord& record)
{
    std::string temporary;
    const int fd = CreateTemporaryBeside(path, temporary);
    if (fd < 0) return false;
    // The data reaches the disk before the rename, so that a crash leaves
    // either the old file or the whole new one.
    bool ok = WriteAll(fd, record.Bytes.data(), record.Bytes.size()) && ::fsync(fd) == 0;
    // Close stands first so that it runs even after a failed write; with ok in front, the
    // descriptor would stay open.
    ok = (::close(fd) == 0) && ok;
    ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

}  // namespace app
