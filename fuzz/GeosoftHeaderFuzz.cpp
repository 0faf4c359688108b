// The Geosoft DOS header parser on arbitrary bytes: no crash, no undefined
// behaviour, and a header it accepts describes a grid whose geometry and
// node offsets can be computed, presented from its south-western node with
// spacings that are not negative.
#include "grids/GridHeaders.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TGeosoftHeader h;
    if (ParseGeosoftHeader(data, size, h) != THeaderStatus::Valid) return 0;
    if (size < TGeosoftHeader::FieldBytes || h.ES != TGeosoftHeader::ElementSize || h.NE < 1 || h.NV < 1 ||
        h.ZMult == 0.0 || !std::isfinite(h.ZMult))
        __builtin_trap();
    const TGridGeometry g = h.Geometry();
    if (static_cast<std::int64_t>(g.Nx) * g.Ny != static_cast<std::int64_t>(h.NE) * h.NV) __builtin_trap();
    if (!(g.Dx >= 0) || !(g.Dy >= 0) || !std::isfinite(g.X0) || !std::isfinite(g.Y0)) __builtin_trap();
    // End of the last vector: what a whole load needs of the file.
    if (GeosoftNodeOffset(h.NE, h.NV, 0) <= static_cast<std::int64_t>(TGeosoftHeader::Bytes)) __builtin_trap();
    return 0;
}
