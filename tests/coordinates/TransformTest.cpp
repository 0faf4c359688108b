// Transform: input normalisation, the sign rule, invalid codes and the
// conversion chains of all 110 ordered pairs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "coordinates/Geolat.h"
#include "tests/coordinates/GridFill.h"

namespace {

enum : unsigned {
    SJtsk = 1, SJtsk03, Gk15, Gk15_03, Gk21, Gk21_03, Utm33, Utm34, Bessel, Krassovsky, Etrs89,
    UserType
};

constexpr unsigned FirstCode = SJtsk;
constexpr unsigned LastCode = Etrs89;

bool IsGeographic(unsigned code)
{
    return code >= Bessel;
}

// The same place, ETRS89 longitude 19.0, latitude 48.5, in every type.
struct TPoint {
    double X, Y;
};

class TransformTest : public ::testing::Test {
protected:
    TCoordinate Coord;

    TPoint Convert(TPoint p, unsigned from, unsigned to)
    {
        TPoint out{0, 0};
        Coord.Transform(p.X, p.Y, out.X, out.Y, from, to);
        return out;
    }

    TPoint PlaceIn(unsigned code)
    {
        return code == Etrs89 ? TPoint{19.0, 48.5} : Convert({19.0, 48.5}, Etrs89, code);
    }
};

// ---------------------------------------------------------------------------
// Stated values that need no correction grid

TEST_F(TransformTest, FromEtrs89GivesStatedValues)
{
    struct TCase {
        unsigned To;
        double X, Y;
    };
    const TCase cases[] = {
        {SJtsk03, -430462.882, -1253824.228},
        {Utm34, 352259.923, 5373807.168},
        {Gk21_03, 4352323.043, 5376087.229},
    };
    for (const TCase& c : cases) {
        const TPoint p = Convert({19.0, 48.5}, Etrs89, c.To);
        EXPECT_NEAR(p.X, c.X, 1e-3) << "11 -> " << c.To;
        EXPECT_NEAR(p.Y, c.Y, 1e-3) << "11 -> " << c.To;
    }
}

TEST_F(TransformTest, KrovakInputInAnyOrderAndSignIsTheSamePoint)
{
    const TPoint inputs[] = {
        {-430462.882, -1253824.228},
        {430462.882, 1253824.228},
        {1253824.228, 430462.882},
        {-1253824.228, 430462.882},
    };
    for (const unsigned from : {SJtsk, SJtsk03}) {
        const TPoint first = Convert(inputs[0], from, Etrs89);
        for (const TPoint& in : inputs) {
            const TPoint p = Convert(in, from, Etrs89);
            EXPECT_EQ(p.X, first.X) << from << ": " << in.X << ", " << in.Y;
            EXPECT_EQ(p.Y, first.Y) << from << ": " << in.X << ", " << in.Y;
            if (from == SJtsk03) {
                // Back to the ETRS89 place within the datum pair's mismatch.
                EXPECT_NEAR(p.X, 19.0, 2e-7);
                EXPECT_NEAR(p.Y, 48.5, 2e-7);
            }
        }
    }
}

TEST_F(TransformTest, EqualMagnitudesGiveOnePoint)
{
    // A tie of magnitudes: X and Y are both that magnitude, whatever the order.
    const TPoint a = Convert({800000.0, -800000.0}, SJtsk03, Etrs89);
    const TPoint b = Convert({-800000.0, 800000.0}, SJtsk03, Etrs89);
    EXPECT_EQ(a.X, b.X);
    EXPECT_EQ(a.Y, b.Y);
    EXPECT_TRUE(std::isfinite(a.X) && std::isfinite(a.Y));
}

// ---------------------------------------------------------------------------
// Codes

TEST_F(TransformTest, EqualCodesWriteNothing)
{
    for (unsigned code = 0; code <= 13; ++code) {
        double outX = 123.5, outY = 4567.25;  // positive, even for S-JTSK
        Coord.Transform(-430462.882, -1253824.228, outX, outY, code, code);
        EXPECT_EQ(outX, 123.5) << code;
        EXPECT_EQ(outY, 4567.25) << code;
    }
}

TEST_F(TransformTest, CodesOutsideOneToElevenGiveZero)
{
    for (const unsigned bad : {0u, unsigned(UserType), 13u, 1000u}) {
        for (unsigned good = FirstCode; good <= LastCode; ++good) {
            const TPoint place = PlaceIn(good);
            const std::pair<unsigned, unsigned> pairs[] = {{bad, good}, {good, bad}};
            for (const auto& [from, to] : pairs) {
                double outX = 7.0, outY = 7.0;
                Coord.Transform(place.X, place.Y, outX, outY, from, to);
                EXPECT_EQ(outX, 0.0) << from << " -> " << to;
                EXPECT_EQ(outY, 0.0) << from << " -> " << to;
            }
        }
    }
    double outX = 7.0, outY = 7.0;
    Coord.Transform(19.0, 48.5, outX, outY, 0, UserType);
    EXPECT_EQ(outX, 0.0);
    EXPECT_EQ(outY, 0.0);
}

TEST_F(TransformTest, KrovakResultsAreNeverPositive)
{
    for (const unsigned to : {SJtsk, SJtsk03}) {
        for (unsigned from = FirstCode; from <= LastCode; ++from) {
            if (from == to) {
                continue;
            }
            const TPoint p = Convert(PlaceIn(from), from, to);
            EXPECT_LT(p.X, 0.0) << from << " -> " << to;
            EXPECT_LT(p.Y, 0.0) << from << " -> " << to;
            EXPECT_LT(p.X, -400000.0) << "Y, the smaller magnitude, comes first";
            EXPECT_LT(p.Y, -1200000.0) << "X, the larger magnitude, comes second";
        }
    }
}

TEST_F(TransformTest, ConvertsInPlace)
{
    for (const unsigned to : {SJtsk03, Gk15, Utm33, Bessel}) {
        const TPoint expected = Convert({19.0, 48.5}, Etrs89, to);
        double x = 19.0, y = 48.5;
        Coord.Transform(x, y, x, y, Etrs89, to);
        EXPECT_EQ(x, expected.X) << to;
        EXPECT_EQ(y, expected.Y) << to;
    }
}

// ---------------------------------------------------------------------------
// Chains

TEST_F(TransformTest, EveryChainRunsAndComesBack)
{
    // With the corrections of this branch's tables (or any smooth ones) every
    // pair goes there and back within the datum pairs' mismatch and the
    // projection series, except the three pairs whose chains take the
    // geographic type as the other realisation on the way back.
    const std::pair<unsigned, unsigned> oneWay[] = {
        {SJtsk03, Bessel}, {Gk15_03, Krassovsky}, {Gk21_03, Krassovsky}};
    for (unsigned a = FirstCode; a <= LastCode; ++a) {
        const TPoint start = PlaceIn(a);
        for (unsigned b = FirstCode; b <= LastCode; ++b) {
            if (a == b) {
                continue;
            }
            const TPoint there = Convert(start, a, b);
            EXPECT_TRUE(std::isfinite(there.X) && std::isfinite(there.Y)) << a << " -> " << b;
            const bool skip = std::any_of(std::begin(oneWay), std::end(oneWay), [&](const auto& p) {
                return (p.first == a && p.second == b) || (p.first == b && p.second == a);
            });
            if (skip) {
                continue;
            }
            const TPoint back = Convert(there, b, a);
            const double tolerance = IsGeographic(a) ? 2e-7 : 0.02;  // degrees or metres
            EXPECT_NEAR(back.X, start.X, tolerance) << a << " -> " << b << " -> " << a;
            EXPECT_NEAR(back.Y, start.Y, tolerance) << a << " -> " << b << " -> " << a;
        }
    }
}

TEST_F(TransformTest, UtmChainsShareTheirEndsWithEtrs89)
{
    // X -> UTM is X -> ETRS89 then ETRS89 -> UTM, and UTM -> X is
    // UTM -> ETRS89 then ETRS89 -> X.
    for (const unsigned utm : {Utm33, Utm34}) {
        for (unsigned other = FirstCode; other <= LastCode; ++other) {
            if (other == utm || other == Etrs89) {
                continue;
            }
            const TPoint from = PlaceIn(other);
            const TPoint direct = Convert(from, other, utm);
            const TPoint viaEtrs = Convert(Convert(from, other, Etrs89), Etrs89, utm);
            EXPECT_DOUBLE_EQ(direct.X, viaEtrs.X) << other << " -> " << utm;
            EXPECT_DOUBLE_EQ(direct.Y, viaEtrs.Y) << other << " -> " << utm;

            const TPoint fromUtm = PlaceIn(utm);
            const TPoint back = Convert(fromUtm, utm, other);
            const TPoint backViaEtrs = Convert(Convert(fromUtm, utm, Etrs89), Etrs89, other);
            EXPECT_DOUBLE_EQ(back.X, backViaEtrs.X) << utm << " -> " << other;
            EXPECT_DOUBLE_EQ(back.Y, backViaEtrs.Y) << utm << " -> " << other;
        }
    }
}

TEST_F(TransformTest, GaussKrueger03ToSJtsk03GoesThroughEtrs89)
{
    for (const unsigned gk : {Gk15_03, Gk21_03}) {
        const TPoint from = PlaceIn(gk);
        const TPoint direct = Convert(from, gk, SJtsk03);
        const TPoint viaEtrs = Convert(Convert(from, gk, Etrs89), Etrs89, SJtsk03);
        EXPECT_DOUBLE_EQ(direct.X, viaEtrs.X) << gk;
        EXPECT_DOUBLE_EQ(direct.Y, viaEtrs.Y) << gk;
    }
}

TEST_F(TransformTest, BesselAndKrassovskyReturnThroughTheirOldPlanes)
{
    const TPoint bessel{19.0, 48.5};
    const TPoint b = Convert(Convert(bessel, Bessel, SJtsk), SJtsk, Bessel);
    EXPECT_NEAR(b.X, bessel.X, 1e-12);
    EXPECT_NEAR(b.Y, bessel.Y, 1e-12);

    // Near the central meridian the Gauss-Krueger series return to 1e-10 degrees.
    const TPoint krass{15.5, 48.5};
    const TPoint k = Convert(Convert(krass, Krassovsky, Gk15), Gk15, Krassovsky);
    EXPECT_NEAR(k.X, krass.X, 2e-10);
    EXPECT_NEAR(k.Y, krass.Y, 2e-10);
}

// ---------------------------------------------------------------------------
// Chains with known corrections in the grids. The fixture fills the four
// grids of the engine with fields of its own, so that what each correction
// step adds or subtracts is known by hand.

class KnownCorrectionsTest : public TransformTest {
protected:
    // Constant corrections, distinct for the four grids (degrees).
    static constexpr double JtskLat = 3e-6;
    static constexpr double JtskLon = -5e-6;
    static constexpr double S42Lat = -7e-6;
    static constexpr double S42Lon = 11e-6;

    void FillConstant()
    {
        FillGrid(*Coord.GridJTSKdfi, [](double, double) { return JtskLat; });
        FillGrid(*Coord.GridJTSKdla, [](double, double) { return JtskLon; });
        FillGrid(*Coord.GridS42dfi, [](double, double) { return S42Lat; });
        FillGrid(*Coord.GridS42dla, [](double, double) { return S42Lon; });
    }
};

// Independent model of the chains: each type is a projection of one
// geodetic realisation, and the realisations form a line
//   S-JTSK -(+J)- S-JTSK03 -(H21)- ETRS89 -(H13)- S-42/03 -(-S)- S-42
// that a conversion walks from the source's realisation to the target's.
enum TRealisation { RSJtsk, RSJtsk03, REtrs89, RS42_03, RS42 };

TRealisation RealisationOf(unsigned code, unsigned from, unsigned to)
{
    switch (code) {
    case SJtsk: return RSJtsk;
    case SJtsk03: return RSJtsk03;
    case Gk15: case Gk21: return RS42;
    case Gk15_03: case Gk21_03: return RS42_03;
    case Utm33: case Utm34: case Etrs89: return REtrs89;
    case Bessel:
        // Old S-JTSK Bessel in 1 -> 9, 9 -> 1 and 9 -> 2 only.
        if ((from == SJtsk && to == Bessel) || (from == Bessel && (to == SJtsk || to == SJtsk03))) {
            return RSJtsk;
        }
        return RSJtsk03;
    default:  // Krassovsky
        // Old S-42 in 3 -> 10, 5 -> 10 and 10 -> 3 .. 6 only.
        if (((from == Gk15 || from == Gk21) && to == Krassovsky) ||
            (from == Krassovsky && to >= Gk15 && to <= Gk21_03)) {
            return RS42;
        }
        return RS42_03;
    }
}

TEST_F(KnownCorrectionsTest, EveryChainWalksTheRealisations)
{
    FillConstant();
    TCoordinate& c = Coord;

    const auto unproject = [&](unsigned code, TPoint p, double& lat, double& lon) {
        switch (code) {
        case SJtsk: case SJtsk03: {
            const double big = std::max(std::fabs(p.X), std::fabs(p.Y));
            const double small = std::min(std::fabs(p.X), std::fabs(p.Y));
            c.KrovakInverse(big, small, lat, lon);
            break;
        }
        case Gk15: case Gk15_03: c.GaussKruegerInverse(p.Y, p.X, lat, lon, 15); break;
        case Gk21: case Gk21_03: c.GaussKruegerInverse(p.Y, p.X, lat, lon, 21); break;
        case Utm33: c.FromUtm(33, 'U', p.X, p.Y, lat, lon); break;
        case Utm34: c.FromUtm(34, 'U', p.X, p.Y, lat, lon); break;
        default: lon = p.X; lat = p.Y; break;
        }
    };
    const auto project = [&](unsigned code, double lat, double lon) {
        TPoint p{lon, lat};
        int zone = 0;
        char letter = 'U';
        switch (code) {
        case SJtsk: case SJtsk03:
            c.KrovakForward(lat, lon, p.Y, p.X);
            p = {-p.X, -p.Y};
            break;
        case Gk15: case Gk15_03: c.GaussKruegerForward(lat, lon, p.Y, p.X, 15); break;
        case Gk21: case Gk21_03: c.GaussKruegerForward(lat, lon, p.Y, p.X, 21); break;
        case Utm33: zone = 33; c.ToUtm(zone, letter, p.X, p.Y, lat, lon); break;
        case Utm34: zone = 34; c.ToUtm(zone, letter, p.X, p.Y, lat, lon); break;
        default: break;
        }
        return p;
    };
    // One edge of the line, from realisation r to r + dir.
    const auto walk = [&](int r, int dir, double& lat, double& lon) {
        const int edge = dir > 0 ? r : r - 1;  // edge between edge and edge + 1
        switch (edge) {
        case RSJtsk:  // S-JTSK <-> S-JTSK03
            lat += dir * JtskLat;
            lon += dir * JtskLon;
            break;
        case RSJtsk03:  // S-JTSK03 <-> ETRS89
            c.HelmertTransform(lon, lat, dir > 0 ? 2 : 1, dir > 0 ? 1 : 2, lon, lat);
            break;
        case REtrs89:  // ETRS89 <-> S-42/03
            c.HelmertTransform(lon, lat, dir > 0 ? 1 : 3, dir > 0 ? 3 : 1, lon, lat);
            break;
        default:  // S-42/03 <-> S-42: the S-42 corrections lead from S-42 to S-42/03
            lat -= dir * S42Lat;
            lon -= dir * S42Lon;
            break;
        }
    };

    for (unsigned from = FirstCode; from <= LastCode; ++from) {
        const TPoint start = PlaceIn(from);
        for (unsigned to = FirstCode; to <= LastCode; ++to) {
            if (from == to) {
                continue;
            }
            double lat = 0, lon = 0;
            unproject(from, start, lat, lon);
            int r = RealisationOf(from, from, to);
            const int target = RealisationOf(to, from, to);
            const int dir = target > r ? 1 : -1;
            for (; r != target; r += dir) {
                walk(r, dir, lat, lon);
            }
            const TPoint expected = project(to, lat, lon);
            const TPoint got = Convert(start, from, to);
            const double tolerance = IsGeographic(to) ? 1e-12 : 1e-7;
            EXPECT_NEAR(got.X, expected.X, tolerance) << from << " -> " << to;
            EXPECT_NEAR(got.Y, expected.Y, tolerance) << from << " -> " << to;
        }
    }
}

TEST_F(KnownCorrectionsTest, BesselRoundTripsMoveOrReturnAsTheRealisationsSay)
{
    FillConstant();
    const TPoint sJtsk03 = PlaceIn(SJtsk03);

    // 2 -> 9 -> 2 adds the S-JTSK corrections once more.
    const TPoint bessel = Convert(sJtsk03, SJtsk03, Bessel);
    const TPoint moved = Convert(bessel, Bessel, SJtsk03);
    double X = 0, Y = 0;
    Coord.KrovakForward(bessel.Y + JtskLat, bessel.X + JtskLon, X, Y);
    EXPECT_NEAR(moved.X, -Y, 1e-6);
    EXPECT_NEAR(moved.Y, -X, 1e-6);
    EXPECT_GT(std::hypot(moved.X - sJtsk03.X, moved.Y - sJtsk03.Y), 0.1);

    // 9 -> 1 -> 9 and 10 -> 3 -> 10 return the point.
    const TPoint b = Convert(Convert({19.0, 48.5}, Bessel, SJtsk), SJtsk, Bessel);
    EXPECT_NEAR(b.X, 19.0, 1e-12);
    EXPECT_NEAR(b.Y, 48.5, 1e-12);
    const TPoint k = Convert(Convert({15.5, 48.5}, Krassovsky, Gk15), Gk15, Krassovsky);
    EXPECT_NEAR(k.X, 15.5, 2e-10);
    EXPECT_NEAR(k.Y, 48.5, 2e-10);

    // 4 -> 10 -> 4 adds the S-42 corrections once more.
    const TPoint gk = PlaceIn(Gk15_03);
    const TPoint krass = Convert(gk, Gk15_03, Krassovsky);
    const TPoint gkMoved = Convert(krass, Krassovsky, Gk15_03);
    double x = 0, y = 0;
    Coord.GaussKruegerForward(krass.Y + S42Lat, krass.X + S42Lon, x, y, 15);
    EXPECT_NEAR(gkMoved.X, y, 1e-6);
    EXPECT_NEAR(gkMoved.Y, x, 1e-6);
    EXPECT_GT(std::hypot(gkMoved.X - gk.X, gkMoved.Y - gk.Y), 0.1);
}

TEST_F(KnownCorrectionsTest, CorrectionStepLooksBothGridsUpBeforeApplyingEither)
{
    // Latitude correction 0.01 degrees; longitude correction growing with the
    // latitude (a field bilinear interpolation reproduces exactly). Looking
    // the longitude grid up after the latitude step would add 1e-5 degrees
    // more (about 0.7 m).
    const auto dLon = [](double lat) { return 1e-3 * (lat - 47.0); };
    FillGrid(*Coord.GridJTSKdfi, [](double, double) { return 0.01; });
    FillGrid(*Coord.GridJTSKdla, [&](double lat, double) { return dLon(lat); });
    FillGrid(*Coord.GridS42dfi, [](double, double) { return 0.01; });
    FillGrid(*Coord.GridS42dla, [&](double lat, double) { return dLon(lat); });

    const double lat = 48.5, lon = 19.0;
    const TPoint sJtsk03 = Convert({lon, lat}, Bessel, SJtsk03);  // J+ K+
    double X = 0, Y = 0;
    Coord.KrovakForward(lat + 0.01, lon + dLon(lat), X, Y);
    EXPECT_NEAR(sJtsk03.X, -Y, 1e-4);
    EXPECT_NEAR(sJtsk03.Y, -X, 1e-4);

    const TPoint gk = Convert({lon, lat}, Krassovsky, Gk21_03);  // S+ G21+
    double x = 0, y = 0;
    Coord.GaussKruegerForward(lat + 0.01, lon + dLon(lat), x, y, 21);
    EXPECT_NEAR(gk.X, y, 1e-4);
    EXPECT_NEAR(gk.Y, x, 1e-4);

    // The subtracting step looks up at the point it holds before the step.
    const TPoint gkOld = Convert({lon, lat}, Etrs89, Gk21);  // H13 S- G21+
    double hLon = 0, hLat = 0;
    Coord.HelmertTransform(lon, lat, 1, 3, hLon, hLat);
    Coord.GaussKruegerForward(hLat - 0.01, hLon - dLon(hLat), x, y, 21);
    EXPECT_NEAR(gkOld.X, y, 1e-4);
    EXPECT_NEAR(gkOld.Y, x, 1e-4);
}

}  // namespace
