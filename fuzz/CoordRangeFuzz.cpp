// The station coordinate range check on arbitrary file contents, for every
// coordinate type 0 to 12 and a few values outside the list. No crash, no
// hang, no undefined behaviour, and:
//   - the contents held in memory (CheckDataCoordBytes) and the same
//     contents as a file (CheckDataCoordRange) give the same verdict;
//   - types that share a box give the same verdict, and a type without a
//     box (the user type, values outside the list) passes;
//   - the check reads line by line: cut after a line feed, the contents pass
//     exactly when both parts pass;
//   - IsNotNumericLine on the contents as one text (up to a zero byte).
#include "app/DataCoordRange.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Dialogs.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using fuzzsupport::Check;

const fuzzsupport::TMemoryFile DataFile("stations");

// Types 0 to 12, then values outside the list.
constexpr int Types[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, -1, 13, 255, INT_MIN, INT_MAX};
// The first type of each type's box; -1 for no box.
constexpr int BoxOf[] = {0, 0, 2, 2, 4, 4, 6, 6, 8, 8, 8, -1, -1, -1, -1, -1, -1, -1};
static_assert(sizeof Types == sizeof BoxOf);

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The check shows a message only for a file that cannot be opened.
    platform::SetMessageHandler([](const std::string&) { __builtin_trap(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    DataFile.Replace(data, size);
    app::IsNotNumericLine(text.c_str());

    // A cut just after the line feed nearest the middle, if there is one.
    std::size_t cut = std::string::npos;
    if (size > 1) {
        const std::size_t before = text.rfind('\n', size / 2);
        const std::size_t after = text.find('\n', size / 2);
        cut = before != std::string::npos ? before + 1 : after != std::string::npos ? after + 1 : std::string::npos;
    }

    bool verdict[sizeof Types / sizeof Types[0]];
    for (std::size_t k = 0; k < sizeof Types / sizeof Types[0]; ++k) {
        const int type = Types[k];
        verdict[k] = app::CheckDataCoordBytes(data, size, type);
        Check(app::CheckDataCoordRange(DataFile.Path(), type) == verdict[k]);
        if (BoxOf[k] < 0) Check(verdict[k]);
        else Check(verdict[k] == verdict[BoxOf[k]]);
        if (cut != std::string::npos && BoxOf[k] == type) {
            const bool head = app::CheckDataCoordBytes(data, cut, type);
            const bool tail = app::CheckDataCoordBytes(data + cut, size - cut, type);
            Check(verdict[k] == (head && tail));
        }
    }
    return 0;
}
