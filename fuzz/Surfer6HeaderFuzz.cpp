// The Surfer 6 header parser on arbitrary bytes: no crash, no undefined
// behaviour, and a header it accepts describes a grid whose spacing and
// node offsets can be computed, presented from its south-western node with
// spacings that are not negative, an axis stored from its far end flipped.
#include "grids/GridHeaders.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TSurfer6Header h;
    const THeaderStatus status = ParseSurfer6Header(data, size, h);
    if (status != THeaderStatus::Valid) return 0;
    if (size < TSurfer6Header::Bytes || h.Nx < 2 || h.Ny < 2) __builtin_trap();
    const TGridGeometry g = h.Geometry();
    if (g.Nx != h.Nx || g.Ny != h.Ny) __builtin_trap();
    if (!(g.Dx >= 0) || !(g.Dy >= 0)) __builtin_trap();
    // Flipped only where the bounds fall (a fall too small for a spacing,
    // which gives a spacing of -0, is no direction).
    if ((g.FlipX && !(h.XHi < h.XLo)) || (g.FlipY && !(h.YHi < h.YLo))) __builtin_trap();
    if (g.X0 != (g.FlipX ? h.XHi : h.XLo) || g.Y0 != (g.FlipY ? h.YHi : h.YLo)) __builtin_trap();
    // End of the last node: what a whole load needs of the file.
    if (Surfer6NodeOffset(g.Nx, g.Ny - 1, g.Nx) <= static_cast<std::int64_t>(TSurfer6Header::Bytes)) __builtin_trap();
    return 0;
}
