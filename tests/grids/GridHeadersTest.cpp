// The two header parsers on bytes (no file), their validity rules, and the
// node offsets that tell how much of a file a window needs.
#include "grids/GridHeaders.h"
#include "tests/grids/GridFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using gridtest::TBytes;

namespace {

// Stands in the tables below for a bound, spacing or origin that is not finite, which both parsers
// must refuse.
constexpr double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::nan("");

// The first `keep` bytes of a file and what they make of it.
struct THeaderCase {
    // Printed when the case fails, as the loops use no trace of their own.
    const char* name;
    TBytes bytes;
    // SIZE_MAX stands for the whole buffer, since the two wrappers below limit it to the buffer's
    // size.
    std::size_t keep;
    THeaderStatus expected;
};

// Limits `keep` to the bytes present, so the length passed never exceeds the vector: a 56-byte
// header with SIZE_MAX gives 56, with 55 gives 55.
THeaderStatus ParseSurfer(const TBytes& b, std::size_t keep, TSurfer6Header& h)
{
    return ParseSurfer6Header(b.Data.data(), std::min(keep, b.Data.size()), h);
}

// The same limit for Geosoft, whose test headers are padded to 512 bytes: SIZE_MAX gives 512,
// while 75 or 76 cuts around the end of the fields.
THeaderStatus ParseGeosoft(const TBytes& b, std::size_t keep, TGeosoftHeader& h)
{
    return ParseGeosoftHeader(b.Data.data(), std::min(keep, b.Data.size()), h);
}

}  // namespace

TEST(GridHeaders, Surfer6FieldsAndSpacing)
{
    // No nodes are given, so Bytes() yields the header alone: 4 bytes of identifier, 2 counts of 2
    // bytes and 6 doubles, 56 in all. The counts and spacings differ between x and y, so that a
    // mix-up of the axes shows.
    gridtest::TSurferGrid grid{11, 5, 1000, 1500, -20, 60, {}};
    TBytes b = grid.Bytes();
    b.Put(1.5f);  // bytes beyond the header are not looked at
    TSurfer6Header h;
    // Asserted, not expected: the checks below mean something only for a header that was accepted.
    ASSERT_EQ(ParseSurfer(b, SIZE_MAX, h), THeaderStatus::Valid);
    EXPECT_EQ(h.Nx, 11);
    EXPECT_EQ(h.Ny, 5);
    const TGridGeometry g = h.Geometry();
    EXPECT_EQ(g.X0, 1000);
    EXPECT_EQ(g.Y0, -20);
    EXPECT_EQ(g.Dx, 50);  // 500 / 10
    EXPECT_EQ(g.Dy, 20);  // 80 / 4
    EXPECT_EQ(g.Nx, 11);
    EXPECT_EQ(g.Ny, 5);
}

// What the first bytes of a file make of it, by length and content.
TEST(GridHeaders, Surfer6Validity)
{
    // The smallest counts accepted in both directions; the length cases cut this one header at
    // different places.
    const TBytes valid = gridtest::TSurferGrid{2, 2, 0, 1, 0, 1, {}}.Bytes();
    // The bounds stay valid here, so the counts alone decide the result.
    auto counts = [](std::int16_t nx, std::int16_t ny) { return gridtest::TSurferGrid{nx, ny, 0, 1, 0, 1, {}}.Bytes(); };
    // With 2 x 2 nodes there is one step along each axis, so the spacing is simply the difference
    // of the bounds.
    auto bounds = [](double xlo, double xhi, double ylo, double yhi) {
        return gridtest::TSurferGrid{2, 2, xlo, xhi, ylo, yhi, {}}.Bytes();
    };
    // The identifier is judged first: under 4 bytes, or with other text, the file belongs to
    // another format, while a matching identifier with fewer than 56 bytes is Short. Counts below
    // 2 have a status of their own, as the spacing divides by n - 1. Finite bounds are not enough:
    // 1e308 - (-1e308) is 2e308, beyond the largest double (about 1.8e308), so that spacing is
    // infinite and refused. Falling or equal bounds are accepted.
    const THeaderCase cases[] = {
        {"no bytes", valid, 0, THeaderStatus::OtherFormat},
        {"inside the identifier", valid, 3, THeaderStatus::OtherFormat},
        {"text grid", TBytes().Text("DSAA\r\n2 2\r\n").Zeros(60), SIZE_MAX, THeaderStatus::OtherFormat},
        {"surfer 7", TBytes().Text("DSRB").Zeros(60), SIZE_MAX, THeaderStatus::OtherFormat},
        {"identifier only", valid, 4, THeaderStatus::Short},
        {"one byte short", valid, 55, THeaderStatus::Short},
        {"whole header", valid, 56, THeaderStatus::Valid},
        {"one column", counts(1, 9), SIZE_MAX, THeaderStatus::TooFewNodes},
        {"one row", counts(9, 1), SIZE_MAX, THeaderStatus::TooFewNodes},
        {"zero", counts(0, 0), SIZE_MAX, THeaderStatus::TooFewNodes},
        {"negative", counts(-2, 5), SIZE_MAX, THeaderStatus::TooFewNodes},
        {"largest", counts(32767, 32767), SIZE_MAX, THeaderStatus::Valid},
        {"infinite bound", bounds(0, Inf, 0, 1), SIZE_MAX, THeaderStatus::OtherFormat},
        {"NaN first row", bounds(0, 1, NaN, 1), SIZE_MAX, THeaderStatus::OtherFormat},
        {"spacing overflows", bounds(-1e308, 1e308, 0, 1), SIZE_MAX, THeaderStatus::OtherFormat},
        {"falling bounds", bounds(1, 0, 5, -5), SIZE_MAX, THeaderStatus::Valid},
        {"no spacing", bounds(3, 3, 0, 0), SIZE_MAX, THeaderStatus::Valid},
    };
    for (const THeaderCase& k : cases) {
        // A fresh header for each case, so that no fields carry over from the one before.
        TSurfer6Header h;
        EXPECT_EQ(ParseSurfer(k.bytes, k.keep, h), k.expected) << k.name;
    }
}

TEST(GridHeaders, GeosoftFieldsAndOrientation)
{
    // Only -1 makes the vectors columns; 0 and 7 must give the same geometry as 1.
    for (std::int32_t kx : {1, 0, 7, -1}) {
        SCOPED_TRACE(kx);
        gridtest::TGeosoftGrid grid;
        // NE differs from NV and DE from DV, so that exchanging elements and vectors cannot pass
        // unnoticed.
        grid.NE = 6;
        grid.NV = 4;
        grid.KX = kx;
        grid.DE = 2.5;
        grid.DV = 10;
        grid.X0 = -100;
        grid.Y0 = 300;
        // The rotation is handed on in the header but leaves the geometry as it is: the origin and
        // spacings expected below are the unrotated ones.
        grid.Rot = 45;
        grid.ZBase = 7;
        grid.ZMult = -0.5;
        TGeosoftHeader h;
        ASSERT_EQ(ParseGeosoft(grid.Bytes(), SIZE_MAX, h), THeaderStatus::Valid);
        EXPECT_EQ(h.Rot, 45);
        EXPECT_EQ(h.ZBase, 7);
        EXPECT_EQ(h.ZMult, -0.5);
        EXPECT_EQ(h.KX, kx);
        const TGridGeometry g = h.Geometry();
        EXPECT_EQ(g.X0, -100);
        EXPECT_EQ(g.Y0, 300);
        if (kx == -1) {  // vectors are columns: NV along x by DV
            EXPECT_EQ(g.Nx, 4);
            EXPECT_EQ(g.Ny, 6);
            EXPECT_EQ(g.Dx, 10);
            EXPECT_EQ(g.Dy, 2.5);
        } else {
            EXPECT_EQ(g.Nx, 6);
            EXPECT_EQ(g.Ny, 4);
            EXPECT_EQ(g.Dx, 2.5);
            EXPECT_EQ(g.Dy, 10);
        }
    }
}

namespace {

// Compares exactly, without a tolerance. This holds because the numbers used, such as -112.5 and
// 287.5, are exact in binary, as are the steps that lead to them.
void ExpectGeometry(const TGridGeometry& g, double x0, double y0, double dx, double dy, bool flipX, bool flipY)
{
    EXPECT_EQ(g.X0, x0);
    EXPECT_EQ(g.Y0, y0);
    EXPECT_EQ(g.Dx, dx);
    EXPECT_EQ(g.Dy, dy);
    EXPECT_EQ(g.FlipX, flipX);
    EXPECT_EQ(g.FlipY, flipY);
}

}  // namespace

// A negative spacing stores its axis from the far end: the geometry starts
// at the south-western node with the spacing made positive and says which
// axes the file stores the other way. Surfer 6 takes the smaller bound and
// the bounds' difference negated; Geosoft moves X0 (or Y0) n - 1 spacings.
TEST(GridHeaders, GeometryOfAxesStoredFromTheFarEnd)
{
    struct TSurferCase {
        // The bounds as the file stores them; the members after them are the geometry expected.
        // With 11 x 5 nodes, bounds 1500 to 1000 give -500 / 10 = -50, so X0 becomes 1000, Dx 50
        // and FlipX true.
        double xlo, xhi, ylo, yhi;
        double x0, y0, dx, dy;
        bool flipX, flipY;
    } surfer[] = {
        {1000, 1500, -20, 60, 1000, -20, 50, 20, false, false},
        {1500, 1000, -20, 60, 1000, -20, 50, 20, true, false},
        {1000, 1500, 60, -20, 1000, -20, 50, 20, false, true},
        {1500, 1000, 60, -20, 1000, -20, 50, 20, true, true},
        {3, 3, 7, 7, 3, 7, 0, 0, false, false},  // no spacing is not a direction
    };
    for (const TSurferCase& k : surfer) {
        SCOPED_TRACE(::testing::Message() << k.xlo << " " << k.xhi << " " << k.ylo << " " << k.yhi);
        TSurfer6Header h;
        ASSERT_EQ(ParseSurfer(gridtest::TSurferGrid{11, 5, k.xlo, k.xhi, k.ylo, k.yhi, {}}.Bytes(), SIZE_MAX, h),
                  THeaderStatus::Valid);
        ExpectGeometry(h.Geometry(), k.x0, k.y0, k.dx, k.dy, k.flipX, k.flipY);
    }
    // 6 elements a vector 2.5 apart, 4 vectors 10 apart, from (-100, 300).
    struct TGeosoftCase {
        std::int32_t kx;
        // Spacings as stored, sign included. The expected Dx and Dy are their absolute values,
        // exchanged when kx is -1.
        double de, dv;
        // For kx 1 and de -2.5, X0 is -100 - 5 * 2.5 = -112.5. For kx -1 the same de runs along y,
        // so Y0 is 300 - 5 * 2.5 = 287.5 instead, and it is FlipY that is set.
        double x0, y0, dx, dy;
        bool flipX, flipY;
    } geosoft[] = {
        {1, 2.5, 10, -100, 300, 2.5, 10, false, false},
        {1, -2.5, 10, -112.5, 300, 2.5, 10, true, false},   // elements along x: 5 steps back
        {1, 2.5, -10, -100, 270, 2.5, 10, false, true},     // vectors along y: 3 steps back
        {1, -2.5, -10, -112.5, 270, 2.5, 10, true, true},
        {-1, -2.5, 10, -100, 287.5, 10, 2.5, false, true},  // elements along y
        {-1, 2.5, -10, -130, 300, 10, 2.5, true, false},    // vectors along x
        {-1, -2.5, -10, -130, 287.5, 10, 2.5, true, true},
    };
    for (const TGeosoftCase& k : geosoft) {
        SCOPED_TRACE(::testing::Message() << k.kx << " " << k.de << " " << k.dv);
        gridtest::TGeosoftGrid grid;
        grid.NE = 6;
        grid.NV = 4;
        grid.KX = k.kx;
        grid.DE = k.de;
        grid.DV = k.dv;
        grid.X0 = -100;
        grid.Y0 = 300;
        TGeosoftHeader h;
        ASSERT_EQ(ParseGeosoft(grid.Bytes(), SIZE_MAX, h), THeaderStatus::Valid);
        ExpectGeometry(h.Geometry(), k.x0, k.y0, k.dx, k.dy, k.flipX, k.flipY);
    }
}

TEST(GridHeaders, GeosoftValidity)
{
    // Spacings and origin keep their default of 0, which the parser accepts, so only the four
    // arguments decide.
    auto header = [](std::int32_t es, std::int32_t ne, std::int32_t nv, double zmult) {
        gridtest::TGeosoftGrid g;
        g.ES = es;
        g.NE = ne;
        g.NV = nv;
        g.ZMult = zmult;
        return g.Bytes();
    };
    // A single node has no neighbour, yet its spacings must still be finite: a position worked out
    // as 0 times infinity would be NaN.
    auto geometry = [](double de, double dv, double x0, double y0) {
        gridtest::TGeosoftGrid g;
        g.NE = g.NV = 1;
        g.DE = de;
        g.DV = dv;
        g.X0 = x0;
        g.Y0 = y0;
        return g.Bytes();
    };
    // The fields take 5 * 4 + 7 * 8 = 76 bytes, and zeros fill the rest up to 512. Hence 75 bytes
    // cut the last field, ZMULT, while 76 are enough without the padding.
    const TBytes valid = header(2, 3, 3, 1);
    // Geosoft has no identifier to recognize, so each refusal here is OtherFormat, never Short or
    // TooFewNodes. Unlike Surfer 6, one node is enough. ZMULT divides the stored elements, so 0 is
    // refused, but a tiny negative value is not. The largest counts pass because the parser judges
    // the header alone, not whether the file could hold the nodes.
    const THeaderCase cases[] = {
        {"no bytes", valid, 0, THeaderStatus::OtherFormat},
        {"counts cut", valid, 19, THeaderStatus::OtherFormat},
        {"fields cut", valid, 75, THeaderStatus::OtherFormat},
        {"fields whole", valid, 76, THeaderStatus::Valid},
        {"1-byte elements", header(1, 3, 3, 1), SIZE_MAX, THeaderStatus::OtherFormat},
        {"4-byte elements", header(4, 3, 3, 1), SIZE_MAX, THeaderStatus::OtherFormat},
        {"4-byte elements, cut", header(4, 3, 3, 1), 20, THeaderStatus::OtherFormat},
        {"no elements", header(2, 0, 3, 1), SIZE_MAX, THeaderStatus::OtherFormat},
        {"no vectors", header(2, 3, -1, 1), SIZE_MAX, THeaderStatus::OtherFormat},
        {"one node", header(2, 1, 1, 1), SIZE_MAX, THeaderStatus::Valid},
        {"largest counts", header(2, 2147483647, 2147483647, 1), SIZE_MAX, THeaderStatus::Valid},
        {"ZMULT 0", header(2, 3, 3, 0.0), SIZE_MAX, THeaderStatus::OtherFormat},
        {"ZMULT infinite", header(2, 3, 3, std::numeric_limits<double>::infinity()), SIZE_MAX,
         THeaderStatus::OtherFormat},
        {"ZMULT NaN", header(2, 3, 3, std::nan("")), SIZE_MAX, THeaderStatus::OtherFormat},
        {"ZMULT negative", header(2, 3, 3, -1e-300), SIZE_MAX, THeaderStatus::Valid},
        {"infinite vector spacing", geometry(1, -Inf, 0, 0), SIZE_MAX, THeaderStatus::OtherFormat},
        {"NaN element spacing", geometry(NaN, 1, 0, 0), SIZE_MAX, THeaderStatus::OtherFormat},
        {"infinite X0", geometry(1, 1, Inf, 0), SIZE_MAX, THeaderStatus::OtherFormat},
        {"NaN Y0", geometry(1, 1, 0, NaN), SIZE_MAX, THeaderStatus::OtherFormat},
        {"no spacing", geometry(0, 0, 0, 0), SIZE_MAX, THeaderStatus::Valid},
    };
    for (const THeaderCase& k : cases) {
        TGeosoftHeader h;
        EXPECT_EQ(ParseGeosoft(k.bytes, k.keep, h), k.expected) << k.name;
    }
}

// Offsets in 64 bits: the last node of the largest grids lies far beyond
// 2 GiB (worked out by hand from the layouts).
TEST(GridHeaders, NodeOffsets)
{
    EXPECT_EQ(Surfer6NodeOffset(10, 0, 0), 56);
    // The arguments are nodes per row, row, column: 2 * 10 + 5 = 25 floats lie before this node.
    EXPECT_EQ(Surfer6NodeOffset(10, 2, 5), 56 + 4 * 25);
    // Column 32767 is one past the last, so this is the end of the largest file. The expected
    // value needs the 64-bit cast: 4 * 32767 * 32767 does not fit in 32 bits signed.
    EXPECT_EQ(Surfer6NodeOffset(32767, 32766, 32767), 56 + 4 * std::int64_t{32767} * 32767);  // 4294705212
    EXPECT_EQ(GeosoftNodeOffset(6, 0, 0), 512);
    // The arguments are elements per vector, vector, element: 3 * 6 + 1 = 19 elements of 2 bytes
    // come before it.
    EXPECT_EQ(GeosoftNodeOffset(6, 3, 1), 512 + 2 * 19);
    // The vector index equals the largest count, so this too is the end of the file; the result,
    // about 9.22e18, still fits in a signed 64-bit integer.
    EXPECT_EQ(GeosoftNodeOffset(2147483647, 2147483647, 0), 512 + 2 * 4611686014132420609LL);  // 2 (2^31 - 1)^2
}
