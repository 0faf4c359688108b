#include "StreamReader.h"

#include "SysUtils.h"

#include <algorithm>
#include <cerrno>

namespace platform {

namespace {

constexpr std::size_t SignatureBytes = 3;  // EF BB BF

}  // namespace

// The buffer holds at least the signature, so that the first fill can show
// it whole.
TStreamReader::TStreamReader(const std::string& path, std::size_t bufferSize)
    : Buffer(bufferSize == 0 ? 4096 : std::max(bufferSize, SignatureBytes))
{
    File = std::fopen(path.c_str(), "rb");
    if (File == nullptr) throw EFOpenError(FileOpenErrorMessage(path, errno));
    // Skip a UTF-8 signature at the start of the file.
    if (Fill() && Len >= SignatureBytes && static_cast<unsigned char>(Buffer[0]) == 0xEF &&
        static_cast<unsigned char>(Buffer[1]) == 0xBB && static_cast<unsigned char>(Buffer[2]) == 0xBF)
        Pos = SignatureBytes;
}

TStreamReader::~TStreamReader() { Close(); }

void TStreamReader::Close()
{
    if (File != nullptr) {
        std::fclose(File);
        File = nullptr;
    }
    Pos = Len = 0;
}

bool TStreamReader::Fill()
{
    if (Pos < Len) return true;
    if (File == nullptr) return false;
    Len = std::fread(Buffer.data(), 1, Buffer.size(), File);
    Pos = 0;
    return Len > 0;
}

int TStreamReader::Peek() { return Fill() ? static_cast<unsigned char>(Buffer[Pos]) : -1; }

int TStreamReader::Get()
{
    int c = Peek();
    if (c >= 0) ++Pos;
    return c;
}

bool TStreamReader::EndOfStream() { return Peek() < 0; }

std::string TStreamReader::ReadLine()
{
    std::string line;
    for (;;) {
        int c = Get();
        if (c < 0 || c == '\n') break;
        if (c == '\r') {
            if (Peek() == '\n') ++Pos;
            break;
        }
        line.push_back(static_cast<char>(c));
    }
    return line;
}

}  // namespace platform
