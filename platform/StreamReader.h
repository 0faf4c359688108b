// Line reader of UTF-8 text files: skips a leading UTF-8 signature, ends a
// line at CR LF, LF or CR, reads through a buffer of the given size.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace platform {

class TStreamReader {
public:
    // Opens the file for reading; raises EFOpenError with the file-open
    // message ("Cannot open file "%s". %s") when it cannot.
    explicit TStreamReader(const std::string& path, std::size_t bufferSize = 4096);
    ~TStreamReader();
    TStreamReader(const TStreamReader&) = delete;
    TStreamReader& operator=(const TStreamReader&) = delete;

    // True when every line has been read.
    bool EndOfStream();
    // The next line without its line end; an empty string at the end.
    std::string ReadLine();
    void Close();

private:
    int Peek();
    int Get();
    bool Fill();

    std::FILE* File = nullptr;
    std::vector<char> Buffer;
    std::size_t Pos = 0;
    std::size_t Len = 0;
};

}  // namespace platform
