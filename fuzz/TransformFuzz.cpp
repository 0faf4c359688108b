// TCoordinate::Transform on arbitrary doubles (NaN and infinities included)
// and codes: no crash, no hang, no undefined behaviour, and no exception.
// Input: x and y as 8 little-endian bytes each, then the two codes, each
// one byte taken modulo 14 (every type, the user type and codes outside) or,
// in a longer input, 4 little-endian bytes taken as they are.
#include "coordinates/Geolat.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr unsigned CodeCount = 14;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One engine for every input, as a zone computation keeps one for all
    // its points: building the correction grids costs far more than a point.
    static TCoordinate engine;
    double x = 0, y = 0;
    if (size < 2 * sizeof(double) + 2) return 0;
    std::memcpy(&x, data, sizeof x);
    std::memcpy(&y, data + sizeof x, sizeof y);
    const std::uint8_t* codes = data + 2 * sizeof(double);
    unsigned from = codes[0] % CodeCount;
    unsigned to = codes[1] % CodeCount;
    if (size >= 2 * sizeof(double) + 2 * sizeof(std::uint32_t)) {
        std::uint32_t wide[2];
        std::memcpy(wide, codes, sizeof wide);
        from = wide[0];
        to = wide[1];
    }
    double outX = -1, outY = -1;
    engine.Transform(x, y, outX, outY, from, to);
    // S-JTSK results are never positive (a NaN is neither).
    if ((to == 1 || to == 2) && from != to && (outX > 0 || outY > 0)) __builtin_trap();
    // In place, as callers do: the same result.
    engine.Transform(x, y, x, y, from, to);
    if (from != to && (std::memcmp(&x, &outX, sizeof x) != 0 || std::memcmp(&y, &outY, sizeof y) != 0))
        __builtin_trap();
    return 0;
}
