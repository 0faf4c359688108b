#include "grids/GridHeaders.h"

#include <bit>
#include <cmath>
#include <cstring>

// Both formats are little-endian and are decoded in place.
static_assert(std::endian::native == std::endian::little, "grid headers are decoded in place on a little-endian host");

namespace {

constexpr char SurferId[4] = {'D', 'S', 'B', 'B'};
constexpr std::int16_t SurferMinNodes = 2;  // the spacing divides by n - 1
constexpr std::int64_t SurferNodeBytes = 4;
constexpr std::size_t GeosoftCountBytes = 20;  // ES, SF, NE, NV, KX

template <class T>
T Field(const unsigned char* bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// Node coordinates that are numbers: a first node or a spacing that is
// infinite or not a number (or a spacing that overflows) places no node.
bool IsFinite(const TGridGeometry& g)
{
    return std::isfinite(g.X0) && std::isfinite(g.Y0) && std::isfinite(g.Dx) && std::isfinite(g.Dy);
}

}  // namespace

THeaderStatus ParseSurfer6Header(const unsigned char* bytes, std::size_t size, TSurfer6Header& h)
{
    if (size < sizeof SurferId || std::memcmp(bytes, SurferId, sizeof SurferId) != 0) return THeaderStatus::OtherFormat;
    if (size < TSurfer6Header::Bytes) return THeaderStatus::Short;
    h.Nx = Field<std::int16_t>(bytes + 4);
    h.Ny = Field<std::int16_t>(bytes + 6);
    h.XLo = Field<double>(bytes + 8);
    h.XHi = Field<double>(bytes + 16);
    h.YLo = Field<double>(bytes + 24);
    h.YHi = Field<double>(bytes + 32);
    h.ZLo = Field<double>(bytes + 40);
    h.ZHi = Field<double>(bytes + 48);
    if (h.Nx < SurferMinNodes || h.Ny < SurferMinNodes) return THeaderStatus::TooFewNodes;
    if (!IsFinite(h.Geometry())) return THeaderStatus::OtherFormat;
    return THeaderStatus::Valid;
}

TGridGeometry TSurfer6Header::Geometry() const
{
    // The negated difference of the bounds is exact, so a file stored the
    // other way gives the same first node and spacing bit for bit.
    TGridGeometry g{XLo, YLo, (XHi - XLo) / (Nx - 1), (YHi - YLo) / (Ny - 1), Nx, Ny};
    if (g.Dx < 0) {
        g.X0 = XHi;
        g.Dx = (XLo - XHi) / (Nx - 1);
        g.FlipX = true;
    }
    if (g.Dy < 0) {
        g.Y0 = YHi;
        g.Dy = (YLo - YHi) / (Ny - 1);
        g.FlipY = true;
    }
    return g;
}

std::int64_t Surfer6NodeOffset(std::int32_t nx, std::int32_t row, std::int32_t column)
{
    return static_cast<std::int64_t>(TSurfer6Header::Bytes) +
           SurferNodeBytes * (static_cast<std::int64_t>(nx) * row + column);
}

THeaderStatus ParseGeosoftHeader(const unsigned char* bytes, std::size_t size, TGeosoftHeader& h)
{
    // The element size decides the format before the rest of the fields
    // are looked at: a short file of 4-byte elements is simply not ours.
    if (size < GeosoftCountBytes || Field<std::int32_t>(bytes) != TGeosoftHeader::ElementSize ||
        size < TGeosoftHeader::FieldBytes)
        return THeaderStatus::OtherFormat;
    h.ES = Field<std::int32_t>(bytes);
    h.SF = Field<std::int32_t>(bytes + 4);
    h.NE = Field<std::int32_t>(bytes + 8);
    h.NV = Field<std::int32_t>(bytes + 12);
    h.KX = Field<std::int32_t>(bytes + 16);
    h.DE = Field<double>(bytes + 20);
    h.DV = Field<double>(bytes + 28);
    h.X0 = Field<double>(bytes + 36);
    h.Y0 = Field<double>(bytes + 44);
    h.Rot = Field<double>(bytes + 52);
    h.ZBase = Field<double>(bytes + 60);
    h.ZMult = Field<double>(bytes + 68);
    // Counts, node coordinates or a value scale that cannot describe a grid.
    if (h.NE < 1 || h.NV < 1 || h.ZMult == 0.0 || !std::isfinite(h.ZMult) || !IsFinite(h.Geometry()))
        return THeaderStatus::OtherFormat;
    return THeaderStatus::Valid;
}

TGridGeometry TGeosoftHeader::Geometry() const
{
    TGridGeometry g =
        VectorsAreColumns() ? TGridGeometry{X0, Y0, DV, DE, NV, NE} : TGridGeometry{X0, Y0, DE, DV, NE, NV};
    if (g.Dx < 0) {
        g.X0 += (g.Nx - 1) * g.Dx;
        g.Dx = -g.Dx;
        g.FlipX = true;
    }
    if (g.Dy < 0) {
        g.Y0 += (g.Ny - 1) * g.Dy;
        g.Dy = -g.Dy;
        g.FlipY = true;
    }
    return g;
}

std::int64_t GeosoftNodeOffset(std::int32_t ne, std::int32_t vector, std::int32_t element)
{
    return static_cast<std::int64_t>(TGeosoftHeader::Bytes) +
           TGeosoftHeader::ElementSize * (static_cast<std::int64_t>(ne) * vector + element);
}
