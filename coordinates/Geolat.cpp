#include "coordinates/Geolat.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/SysUtils.h"

namespace {

// ---------------------------------------------------------------------------
// Angle units. The Krovak projection and the datum transformation convert
// degrees and radians through 1/180, 1/pi and pi held in extended precision
// (multiply by 1/180 and by pi; multiply by 180 and by 1/pi).
constexpr long double PiExt = 3.141592653589793238462643383279502884L;
constexpr long double InvPiExt = 1.0L / PiExt;
constexpr long double Inv180Ext = 1.0L / 180.0L;
constexpr double Pi = static_cast<double>(PiExt);
constexpr double ArcSecondsPerDegree = 3600.0;

double DegreesToRadiansExt(double degrees)
{
    return static_cast<double>(degrees * Inv180Ext * PiExt);
}

double RadiansToDegreesExt(double radians)
{
    return static_cast<double>(radians * 180.0L * InvPiExt);
}

// The latitude iterations (Krovak inverse, datum change) end when a step
// moves by no more than this. They take three or four steps; the cap only
// guards against an endless loop and is never reached by a converging point.
constexpr double IterationTolerance = 1e-15;
constexpr int IterationCap = 100;

// ---------------------------------------------------------------------------
// Krovak projection of S-JTSK (oblique conformal conic on Bessel 1841).
constexpr double KrovakE = 0.081696831215303;             // first eccentricity of Bessel 1841
constexpr double KrovakAlpha = 1.000597498371542;         // sphere/ellipsoid longitude ratio
constexpr double KrovakK = 1.003419163966575;             // constant of the conformal sphere
constexpr double KrovakKSquared = 1.00685001861538;       // its square, held on its own
constexpr double KrovakN = 0.97992470462083;              // cone constant, sin 78d30'
constexpr double KrovakC = 12310230.12797036;             // rho0 * tan(S0/2 + 45d)^n (m)
constexpr double KrovakSinUk = 0.863499969506341;         // cone axis latitude on the sphere
constexpr double KrovakCosUk = 0.504348889819882;
constexpr double KrovakSinAlphaLambda0 = 0.420215144586493;  // alpha * 24d50'
constexpr double KrovakCosAlphaLambda0 = 0.907424504992097;

// ---------------------------------------------------------------------------
// Gauss-Krueger constants of Krassovsky 1940 (fields of TCoordinate).
constexpr double KrassPolarRadiusValue = 6399698.902;
constexpr double KrassSecondEccSqValue = 0.0067385253;
constexpr double MeridianArcAValue = 111134.86093;
constexpr double MeridianArcBValue = -16036.47332;
constexpr double MeridianArcCValue = 16.8263417;
constexpr double MeridianArcDValue = -0.0216459;

// False easting of the Gauss-Krueger zone with central meridian cm:
// (cm/6 + 1) million metres, 3,500,000 m for 15 and 4,500,000 m for 21.
double GkFalseEasting(int cm)
{
    return (cm / 6.0 + 1.0) * 1000000.0;
}

// ---------------------------------------------------------------------------
// Ellipsoids of the datum transformation, by code. The flattenings are the
// decimals themselves; the Bessel one is 1/299.1528154.
constexpr double Grs80SemiMajorAxis = 6378137.0;

struct TEllipsoid {
    int Code;
    double A;  // semi-major axis (m)
    double F;  // flattening
};

constexpr std::array<TEllipsoid, 3> Ellipsoids{{
    {1, Grs80SemiMajorAxis, 0.003352810681182319},  // GRS80, 1/298.257222101
    {2, 6377397.155, 0.0033427731531220613},        // Bessel 1841
    {3, 6378245.0, 0.003352329869259135},           // Krassovsky 1940, 1/298.3
}};

// Shifts (m) and rotations (arc seconds, coordinate-frame convention) of the
// four datum pairs. The two sets of a pair are not exact inverses.
struct THelmertSet {
    int From;
    int To;
    double Tx, Ty, Tz;
    double Rx, Ry, Rz;
};

constexpr std::array<THelmertSet, 4> HelmertSets{{
    {1, 2, -485.014055, -169.473618, -483.842943, 7.78625453, 4.39770887, 4.10248899},
    {2, 1, 485.021, 169.465, 483.839, -7.786342, -4.397554, -4.102655},
    {1, 3, 66.150824, 24.062835, 83.771402, 2.93298155, 2.31878848, -2.00606097},
    {3, 1, -66.152, -24.061, -83.771, -2.932959, -2.3188174, 2.006028},
}};

const TEllipsoid* FindEllipsoid(int code)
{
    for (const TEllipsoid& ellipsoid : Ellipsoids) {
        if (ellipsoid.Code == code) {
            return &ellipsoid;
        }
    }
    return nullptr;
}

const THelmertSet* FindHelmertSet(int from, int to)
{
    for (const THelmertSet& set : HelmertSets) {
        if (set.From == from && set.To == to) {
            return &set;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// UTM on GRS80 (with the rounded e^2 of the UTM series).
constexpr double UtmEccSq = 0.00669438;
constexpr double UtmScale = 0.9996;
constexpr double UtmFalseEasting = 500000.0;
constexpr double UtmSouthFalseNorthing = 10000000.0;
// Bands south of the equator, whose northings carry the false northing.
constexpr char UtmFirstSouthLetter = 'C';
constexpr char UtmLastSouthLetter = 'M';
// Band letter the chains pass to the UTM routines (the letter of Slovakia).
constexpr char ChainUtmLetter = 'U';

// Central meridian of a UTM zone, degrees.
int UtmCentralMeridian(int zone)
{
    return 6 * zone - 183;
}

// Latitude bands, from the north: each band holds its lower bound; X also
// holds 84, and anything above 84 or below -80 is Z.
struct TUtmBand {
    double LowerBound;
    char Letter;
};

constexpr double UtmBandTop = 84.0;
constexpr char UtmOutsideLetter = 'Z';
constexpr std::array<TUtmBand, 20> UtmBands{{
    {72, 'X'}, {64, 'W'}, {56, 'V'}, {48, 'U'}, {40, 'T'}, {32, 'S'}, {24, 'R'},
    {16, 'Q'}, {8, 'P'}, {0, 'N'}, {-8, 'M'}, {-16, 'L'}, {-24, 'K'}, {-32, 'J'},
    {-40, 'H'}, {-48, 'G'}, {-56, 'F'}, {-64, 'E'}, {-72, 'D'}, {-80, 'C'},
}};

// ---------------------------------------------------------------------------
// Coordinate types and their conversion chains.
enum class TCoordKind : std::uint8_t {
    Krovak,        // S-JTSK, S-JTSK03: X, Y in either order and sign
    GaussKrueger,  // x = northing, y = easting
    Utm,           // easting, northing
    Geographic,    // longitude, latitude
};

constexpr unsigned FirstCode = 1;
constexpr unsigned LastCode = 11;
constexpr unsigned TypeCount = LastCode - FirstCode + 1;

constexpr std::array<TCoordKind, TypeCount> KindOfType{
    TCoordKind::Krovak,       TCoordKind::Krovak,       TCoordKind::GaussKrueger,
    TCoordKind::GaussKrueger, TCoordKind::GaussKrueger, TCoordKind::GaussKrueger,
    TCoordKind::Utm,          TCoordKind::Utm,          TCoordKind::Geographic,
    TCoordKind::Geographic,   TCoordKind::Geographic,
};

constexpr bool IsConvertible(unsigned code)
{
    return code >= FirstCode && code <= LastCode;
}

constexpr TCoordKind KindOf(unsigned code)
{
    return KindOfType[code - FirstCode];
}

// One step of a chain; the current latitude and longitude pass from step to
// step. Inverse projections read InX, InY; forward projections write OutX,
// OutY; a chain that ends on a geographic type writes its longitude and
// latitude.
enum class TStep : std::uint8_t {
    None,
    KInv, KFwd,                      // Krovak
    JAdd, JSub,                      // S-JTSK corrections added / subtracted
    SAdd, SSub,                      // S-42 corrections added / subtracted
    G15Inv, G21Inv, G15Fwd, G21Fwd,  // Gauss-Krueger, central meridian 15 or 21
    H21, H12, H13, H31,              // datum change between ellipsoid codes
    U33Inv, U34Inv, U33Fwd, U34Fwd,  // UTM zone 33 or 34
};

constexpr std::size_t MaxChainSteps = 6;

struct TChain {
    unsigned From;
    unsigned To;
    std::array<TStep, MaxChainSteps> Steps;
};

using enum TStep;

// The 110 chains, by source code and then target code.
constexpr TChain ChainList[] = {
    {1, 2, {KInv, JAdd, KFwd}},
    {1, 3, {KInv, JAdd, H21, H13, SSub, G15Fwd}},
    {1, 4, {KInv, JAdd, H21, H13, G15Fwd}},
    {1, 5, {KInv, JAdd, H21, H13, SSub, G21Fwd}},
    {1, 6, {KInv, JAdd, H21, H13, G21Fwd}},
    {1, 7, {KInv, JAdd, H21, U33Fwd}},
    {1, 8, {KInv, JAdd, H21, U34Fwd}},
    {1, 9, {KInv}},
    {1, 10, {KInv, JAdd, H21, H13}},
    {1, 11, {KInv, JAdd, H21}},
    {2, 1, {KInv, JSub, KFwd}},
    {2, 3, {KInv, H21, H13, SSub, G15Fwd}},
    {2, 4, {KInv, H21, H13, G15Fwd}},
    {2, 5, {KInv, H21, H13, SSub, G21Fwd}},
    {2, 6, {KInv, H21, H13, G21Fwd}},
    {2, 7, {KInv, H21, U33Fwd}},
    {2, 8, {KInv, H21, U34Fwd}},
    {2, 9, {KInv}},
    {2, 10, {KInv, H21, H13}},
    {2, 11, {KInv, H21}},
    {3, 1, {G15Inv, SAdd, H31, H12, JSub, KFwd}},
    {3, 2, {G15Inv, SAdd, H31, H12, KFwd}},
    {3, 4, {G15Inv, SAdd, G15Fwd}},
    {3, 5, {G15Inv, G21Fwd}},
    {3, 6, {G15Inv, SAdd, G21Fwd}},
    {3, 7, {G15Inv, SAdd, H31, U33Fwd}},
    {3, 8, {G15Inv, SAdd, H31, U34Fwd}},
    {3, 9, {G15Inv, SAdd, H31, H12}},
    {3, 10, {G15Inv}},
    {3, 11, {G15Inv, SAdd, H31}},
    {4, 1, {G15Inv, H31, H12, JSub, KFwd}},
    {4, 2, {G15Inv, H31, H12, KFwd}},
    {4, 3, {G15Inv, SSub, G15Fwd}},
    {4, 5, {G15Inv, SSub, G21Fwd}},
    {4, 6, {G15Inv, G21Fwd}},
    {4, 7, {G15Inv, H31, U33Fwd}},
    {4, 8, {G15Inv, H31, U34Fwd}},
    {4, 9, {G15Inv, H31, H12}},
    {4, 10, {G15Inv}},
    {4, 11, {G15Inv, H31}},
    {5, 1, {G21Inv, SAdd, H31, H12, JSub, KFwd}},
    {5, 2, {G21Inv, SAdd, H31, H12, KFwd}},
    {5, 3, {G21Inv, G15Fwd}},
    {5, 4, {G21Inv, SAdd, G15Fwd}},
    {5, 6, {G21Inv, SAdd, G21Fwd}},
    {5, 7, {G21Inv, SAdd, H31, U33Fwd}},
    {5, 8, {G21Inv, SAdd, H31, U34Fwd}},
    {5, 9, {G21Inv, SAdd, H31, H12}},
    {5, 10, {G21Inv}},
    {5, 11, {G21Inv, SAdd, H31}},
    {6, 1, {G21Inv, H31, H12, JSub, KFwd}},
    {6, 2, {G21Inv, H31, H12, KFwd}},
    {6, 3, {G21Inv, SSub, G15Fwd}},
    {6, 4, {G21Inv, G15Fwd}},
    {6, 5, {G21Inv, SSub, G21Fwd}},
    {6, 7, {G21Inv, H31, U33Fwd}},
    {6, 8, {G21Inv, H31, U34Fwd}},
    {6, 9, {G21Inv, H31, H12}},
    {6, 10, {G21Inv}},
    {6, 11, {G21Inv, H31}},
    {7, 1, {U33Inv, H12, JSub, KFwd}},
    {7, 2, {U33Inv, H12, KFwd}},
    {7, 3, {U33Inv, H13, SSub, G15Fwd}},
    {7, 4, {U33Inv, H13, G15Fwd}},
    {7, 5, {U33Inv, H13, SSub, G21Fwd}},
    {7, 6, {U33Inv, H13, G21Fwd}},
    {7, 8, {U33Inv, U34Fwd}},
    {7, 9, {U33Inv, H12}},
    {7, 10, {U33Inv, H13}},
    {7, 11, {U33Inv}},
    {8, 1, {U34Inv, H12, JSub, KFwd}},
    {8, 2, {U34Inv, H12, KFwd}},
    {8, 3, {U34Inv, H13, SSub, G15Fwd}},
    {8, 4, {U34Inv, H13, G15Fwd}},
    {8, 5, {U34Inv, H13, SSub, G21Fwd}},
    {8, 6, {U34Inv, H13, G21Fwd}},
    {8, 7, {U34Inv, U33Fwd}},
    {8, 9, {U34Inv, H12}},
    {8, 10, {U34Inv, H13}},
    {8, 11, {U34Inv}},
    {9, 1, {KFwd}},
    {9, 2, {JAdd, KFwd}},
    {9, 3, {H21, H13, SSub, G15Fwd}},
    {9, 4, {H21, H13, G15Fwd}},
    {9, 5, {H21, H13, SSub, G21Fwd}},
    {9, 6, {H21, H13, G21Fwd}},
    {9, 7, {H21, U33Fwd}},
    {9, 8, {H21, U34Fwd}},
    {9, 10, {H21, H13}},
    {9, 11, {H21}},
    {10, 1, {H31, H12, JSub, KFwd}},
    {10, 2, {H31, H12, KFwd}},
    {10, 3, {G15Fwd}},
    {10, 4, {SAdd, G15Fwd}},
    {10, 5, {G21Fwd}},
    {10, 6, {SAdd, G21Fwd}},
    {10, 7, {H31, U33Fwd}},
    {10, 8, {H31, U34Fwd}},
    {10, 9, {H31, H12}},
    {10, 11, {H31}},
    {11, 1, {H12, JSub, KFwd}},
    {11, 2, {H12, KFwd}},
    {11, 3, {H13, SSub, G15Fwd}},
    {11, 4, {H13, G15Fwd}},
    {11, 5, {H13, SSub, G21Fwd}},
    {11, 6, {H13, G21Fwd}},
    {11, 7, {U33Fwd}},
    {11, 8, {U34Fwd}},
    {11, 9, {H12}},
    {11, 10, {H13}},
};

constexpr std::size_t ChainCount = std::size(ChainList);
static_assert(ChainCount == TypeCount * (TypeCount - 1), "one chain per ordered pair");

// ChainList indexed by [from - 1][to - 1]; every ordered pair of distinct
// codes must be listed exactly once.
struct TChainIndex {
    std::array<std::array<const TChain*, TypeCount>, TypeCount> Of{};
};

constexpr TChainIndex BuildChainIndex()
{
    TChainIndex index;
    for (const TChain& chain : ChainList) {
        index.Of[chain.From - FirstCode][chain.To - FirstCode] = &chain;
    }
    return index;
}

constexpr bool EveryPairHasOneChain()
{
    std::array<std::array<int, TypeCount>, TypeCount> count{};
    for (const TChain& chain : ChainList) {
        if (!IsConvertible(chain.From) || !IsConvertible(chain.To) || chain.From == chain.To) {
            return false;
        }
        ++count[chain.From - FirstCode][chain.To - FirstCode];
    }
    for (unsigned from = 0; from < TypeCount; ++from) {
        for (unsigned to = 0; to < TypeCount; ++to) {
            if (count[from][to] != (from == to ? 0 : 1)) {
                return false;
            }
        }
    }
    return true;
}
static_assert(EveryPairHasOneChain(), "chain table misses or repeats a pair");

constexpr TChainIndex ChainIndex = BuildChainIndex();

}  // namespace

// ===========================================================================

TCoordinate::TCoordinate()
    : DegToRad(Pi / 180.0),
      RadToDeg(180.0 / Pi),
      GkDegToRad(Pi / 180.0),
      ArcSecToRad(0.0),
      InX(0.0),
      InY(0.0),
      OutX(0.0),
      OutY(0.0),
      KrassPolarRadius(KrassPolarRadiusValue),
      KrassSecondEccSq(KrassSecondEccSqValue),
      MeridianArcA(MeridianArcAValue),
      MeridianArcB(MeridianArcBValue),
      MeridianArcC(MeridianArcCValue),
      MeridianArcD(MeridianArcDValue)
{
    ArcSecToRad = GkDegToRad / ArcSecondsPerDegree;
    GridS42dfi = std::make_unique<TS42dfi>();
    GridS42dla = std::make_unique<TS42dla>();
    GridJTSKdfi = std::make_unique<TJTSKdfi>();
    GridJTSKdla = std::make_unique<TJTSKdla>();
}

TCoordinate::~TCoordinate()
{
    GridJTSKdla.reset();
    GridJTSKdfi.reset();
    GridS42dla.reset();
    GridS42dfi.reset();
}

// ---------------------------------------------------------------------------

void TCoordinate::Transform(double x, double y, double& outX, double& outY, unsigned from,
                            unsigned to)
{
    if (from == to) {
        return;
    }
    OutX = 0.0;
    OutY = 0.0;

    if (IsConvertible(from)) {
        switch (KindOf(from)) {
        case TCoordKind::Krovak: {
            // X is the value of larger magnitude; on a tie X = |y|.
            const double ax = std::fabs(x);
            const double ay = std::fabs(y);
            InX = ax > ay ? ax : ay;
            InY = ax > ay ? ay : ax;
            break;
        }
        case TCoordKind::GaussKrueger:
            InX = y;  // x, the northing
            InY = x;  // y, the easting
            break;
        case TCoordKind::Utm:
        case TCoordKind::Geographic:
            InX = x;
            InY = y;
            break;
        }
        if (IsConvertible(to)) {
            RunChain(from, to);
        }
    }

    outX = OutX;
    outY = OutY;
    if (IsConvertible(to) && KindOf(to) == TCoordKind::Krovak) {
        // S-JTSK results are (-Y, -X); 0 stays 0.
        if (outX > 0) {
            outX = -outX;
        }
        if (outY > 0) {
            outY = -outY;
        }
    }
}

void TCoordinate::RunChain(unsigned from, unsigned to)
{
    const TChain& chain = *ChainIndex.Of[from - FirstCode][to - FirstCode];

    // A chain from a geographic type starts with its longitude and latitude.
    double lon = InX;
    double lat = InY;
    double northing = 0.0;
    double easting = 0.0;
    int zone = 0;
    char letter = ChainUtmLetter;

    // Both grids of a pair are looked up at the point before the step.
    const auto applyJtsk = [&](double sign) {
        const double dLat = GridJTSKdfi->CorrectionAt(lat, lon);
        const double dLon = GridJTSKdla->CorrectionAt(lat, lon);
        lat += sign * dLat;
        lon += sign * dLon;
    };
    const auto applyS42 = [&](double sign) {
        const double dLat = GridS42dfi->CorrectionAt(lat, lon);
        const double dLon = GridS42dla->CorrectionAt(lat, lon);
        lat += sign * dLat;
        lon += sign * dLon;
    };
    const auto gkForward = [&](int cm) {
        GaussKruegerForward(lat, lon, northing, easting, cm);
        OutX = easting;
        OutY = northing;
    };
    const auto utmForward = [&](int utmZone) {
        zone = utmZone;
        letter = ChainUtmLetter;
        ToUtm(zone, letter, easting, northing, lat, lon);
        OutX = easting;
        OutY = northing;
    };

    for (const TStep step : chain.Steps) {
        switch (step) {
        case None:
            break;
        case KInv:
            KrovakInverse(InX, InY, lat, lon);
            break;
        case KFwd:
            KrovakForward(lat, lon, northing, easting);  // X, Y
            OutX = easting;
            OutY = northing;
            break;
        case JAdd: applyJtsk(+1.0); break;
        case JSub: applyJtsk(-1.0); break;
        case SAdd: applyS42(+1.0); break;
        case SSub: applyS42(-1.0); break;
        case G15Inv: GaussKruegerInverse(InX, InY, lat, lon, 15); break;
        case G21Inv: GaussKruegerInverse(InX, InY, lat, lon, 21); break;
        case G15Fwd: gkForward(15); break;
        case G21Fwd: gkForward(21); break;
        case H21: HelmertTransform(lon, lat, 2, 1, lon, lat); break;
        case H12: HelmertTransform(lon, lat, 1, 2, lon, lat); break;
        case H13: HelmertTransform(lon, lat, 1, 3, lon, lat); break;
        case H31: HelmertTransform(lon, lat, 3, 1, lon, lat); break;
        case U33Inv: FromUtm(33, ChainUtmLetter, InX, InY, lat, lon); break;
        case U34Inv: FromUtm(34, ChainUtmLetter, InX, InY, lat, lon); break;
        case U33Fwd: utmForward(33); break;
        case U34Fwd: utmForward(34); break;
        }
    }

    if (KindOf(to) == TCoordKind::Geographic) {
        OutX = lon;
        OutY = lat;
    }
}

// ---------------------------------------------------------------------------
// Krovak

void TCoordinate::KrovakInverse(double X, double Y, double& lat, double& lon) const
{
    const double rho = std::sqrt(X * X + Y * Y);
    // Polar angle in half-angle form (the apex X = Y = 0 gives 0/0).
    const double eps = 2.0 * std::atan(Y / (rho + X));
    const double D = eps / KrovakN;
    // S = 2 atan(w) - 90 degrees with w = (C / rho)^(1/n); its sine and
    // cosine follow from w by the half-angle identities.
    const double w = std::exp(std::log(KrovakC / rho) * (1.0 / KrovakN));
    const double sinS = (w * w - 1.0) / (w * w + 1.0);
    const double cosS = 2.0 * w / (w * w + 1.0);

    // Oblique sphere coordinates (S, D) to the conformal sphere (U, V).
    const double sinU = KrovakSinUk * sinS - KrovakCosUk * cosS * std::cos(D);
    const double cosU = std::sqrt(1.0 - sinU * sinU);
    const double sinV = std::sin(D) * cosS / cosU;
    const double cosV = std::sqrt(1.0 - sinV * sinV);

    // sin and cos of (alpha lambda0 - V), then the longitude by the half-angle form.
    const double a = KrovakSinAlphaLambda0 * cosV - KrovakCosAlphaLambda0 * sinV;
    const double b = KrovakCosAlphaLambda0 * cosV + KrovakSinAlphaLambda0 * sinV;
    const double lonRad = 2.0 * std::atan(a / (1.0 + b)) / KrovakAlpha;

    // Sphere latitude to ellipsoid latitude: s = sin(phi) is the fixed point
    // of s = G(s) = (t - 1) / (t + 1) with t = q ((1 + e s) / (1 - e s))^e.
    // G contracts only by about e^2 a step, so Newton's method on s - G(s)
    // is used to reach the same fixed point in three or four steps
    // (G'(s) = 2t / (t + 1)^2 * 2e^2 / (1 - e^2 s^2)). It ends when a step
    // moves s by 1e-15 or less.
    const double q = std::exp(std::log((1.0 + sinU) / cosU / KrovakK) * (2.0 / KrovakAlpha));
    const double e2 = KrovakE * KrovakE;
    double s = (q - 1.0) / (q + 1.0);
    for (int stepCount = 0; stepCount < IterationCap; ++stepCount) {
        const double es = KrovakE * s;
        const double t = q * std::exp(std::log((1.0 + es) / (1.0 - es)) * KrovakE);
        const double g = (t - 1.0) / (t + 1.0);
        const double slope = 2.0 * t / ((t + 1.0) * (t + 1.0)) * 2.0 * e2 / (1.0 - es * es);
        const double next = s - (s - g) / (1.0 - slope);
        const bool converged = !(std::fabs(next - s) > IterationTolerance);
        s = next;
        if (converged) {
            break;
        }
    }

    lat = RadiansToDegreesExt(std::atan(s / std::sqrt(1.0 - s * s)));
    lon = RadiansToDegreesExt(lonRad);
}

void TCoordinate::KrovakForward(double lat, double lon, double& X, double& Y) const
{
    const double phi = DegreesToRadiansExt(lat);
    const double lambda = DegreesToRadiansExt(lon);

    // Ellipsoid to conformal sphere: t = tan^2(phi/2 + 45) ((1 - e s)/(1 + e s))^e.
    const double s = std::sin(phi);
    const double t = std::exp(std::log((1.0 - KrovakE * s) / (1.0 + KrovakE * s)) * KrovakE) *
                     (1.0 + s) * (1.0 + s) / (1.0 - s * s);
    const double q = std::exp(std::log(t) * KrovakAlpha) * KrovakKSquared;
    const double sinU = (q - 1.0) / (q + 1.0);
    const double cosU = std::sqrt(1.0 - sinU * sinU);

    // V = alpha (lambda0 - lambda).
    const double beta = KrovakAlpha * lambda;
    const double cosV = KrovakCosAlphaLambda0 * std::cos(beta) + KrovakSinAlphaLambda0 * std::sin(beta);
    const double sinV = KrovakSinAlphaLambda0 * std::cos(beta) - KrovakCosAlphaLambda0 * std::sin(beta);

    // Conformal sphere to the oblique sphere of the cone axis.
    const double sinS = KrovakSinUk * sinU + KrovakCosUk * cosU * cosV;
    const double cosS = std::sqrt(1.0 - sinS * sinS);
    const double sinD = sinV * cosU / cosS;
    const double D = std::atan(sinD / std::sqrt(1.0 - sinD * sinD));

    // Onto the cone.
    const double eps = KrovakN * D;
    const double rho = std::exp(std::log((1.0 + sinS) / cosS) * (-KrovakN)) * KrovakC;
    X = rho * std::cos(eps);
    Y = rho * std::sin(eps);
}

// ---------------------------------------------------------------------------
// Gauss-Krueger (Krassovsky 1940, scale 1 on the central meridian)

void TCoordinate::GaussKruegerForward(double lat, double lon, double& x, double& y, int cm) const
{
    const double phi = lat * GkDegToRad;
    const double sinPhi = std::sin(phi);
    const double cosPhi = std::cos(phi);
    const double eta2 = KrassSecondEccSq * cosPhi * cosPhi;
    const double tanPhi = std::tan(phi);
    const double t2 = tanPhi * tanPhi;
    const double N = KrassPolarRadius / std::sqrt(1.0 + eta2);

    const double dLambda = (lon - cm) * GkDegToRad;
    const double l = cosPhi * dLambda;
    const double l2 = l * l;

    const double arc = MeridianArcA * lat + MeridianArcB * std::sin(2.0 * phi) +
                       MeridianArcC * std::sin(4.0 * phi) + MeridianArcD * std::sin(6.0 * phi);

    x = arc + (N / 2.0) * sinPhi * cosPhi * dLambda * dLambda *
                  (1.0 + (5.0 - t2 + 9.0 * eta2 + 4.0 * eta2 * eta2) * l2 / 12.0 +
                   (61.0 - 58.0 * t2 + t2 * t2 + 270.0 * eta2 - 330.0 * eta2 * t2) * l2 * l2 / 360.0);
    y = N * l *
            (1.0 + (1.0 - t2 + eta2) * l2 / 6.0 +
             (5.0 - 18.0 * t2 + t2 * t2 + 14.0 * eta2 - 58.0 * eta2 * t2) * l2 * l2 / 120.0) +
        GkFalseEasting(cm);
}

void TCoordinate::GaussKruegerInverse(double x, double y, double& lat, double& lon, int cm) const
{
    const double yr = y - GkFalseEasting(cm);

    // Footpoint latitude: three substitutions into the inverted meridian arc.
    const double phi0 = (x / MeridianArcA) * GkDegToRad;
    const double b = (MeridianArcB / MeridianArcA) * GkDegToRad;
    const double c = (MeridianArcC / MeridianArcA) * GkDegToRad;
    const double d = (MeridianArcD / MeridianArcA) * GkDegToRad;
    const double phi1 = phi0 - b * std::sin(2.0 * phi0);
    const double phi2 = phi0 - b * std::sin(2.0 * phi1) - c * std::sin(4.0 * phi1);
    const double phiF = phi0 - b * std::sin(2.0 * phi2) - c * std::sin(4.0 * phi2) - d * std::sin(6.0 * phi2);

    const double tanF = std::tan(phiF);
    const double cosF = std::cos(phiF);
    const double t2 = tanF * tanF;
    const double eta2 = KrassSecondEccSq * cosF * cosF;
    const double N = KrassPolarRadius / std::sqrt(1.0 + eta2);
    const double M = N / (1.0 + eta2);
    const double u = yr / N;
    const double u2 = u * u;

    lat = phiF / GkDegToRad -
          tanF / GkDegToRad * yr * yr / (2.0 * M * N) *
              (1.0 - (5.0 + 3.0 * t2 + eta2 - 9.0 * eta2 * t2) * u2 / 12.0 +
               (61.0 + 90.0 * t2 + 45.0 * t2 * t2) * u2 * u2 / 360.0);
    lon = cm + yr / (N * cosF) / GkDegToRad *
                   (1.0 - (1.0 + 2.0 * t2 + eta2) * u2 / 6.0 +
                    (5.0 + 28.0 * t2 + 24.0 * t2 * t2 + 6.0 * eta2 + 8.0 * eta2 * t2) * u2 * u2 / 120.0);
}

// ---------------------------------------------------------------------------
// UTM (GRS80)

void TCoordinate::UtmForward(double lat, double lon, double& northing, double& easting, int& zone,
                             char& letter) const
{
    const double e2 = UtmEccSq;
    const double ep2 = e2 / (1.0 - e2);

    // Whole turns off longitudes of 180 and more (truncation toward zero).
    const double lonR = lon - 360.0 * std::trunc((lon + 180.0) / 360.0);
    const double phi = lat * DegToRad;
    const double lambda = lonR * DegToRad;

    if (zone == 0) {
        zone = static_cast<int>(std::trunc((lonR + 180.0) / 6.0)) + 1;
    }
    const double lambda0 = UtmCentralMeridian(zone) * DegToRad;
    letter = UtmBandLetter(lat);

    const double sinPhi = std::sin(phi);
    const double cosPhi = std::cos(phi);
    const double tanPhi = std::tan(phi);
    const double N = Grs80SemiMajorAxis / std::sqrt(1.0 - e2 * sinPhi * sinPhi);
    const double T = tanPhi * tanPhi;
    const double C = ep2 * cosPhi * cosPhi;
    const double A = cosPhi * (lambda - lambda0);

    const double e4 = e2 * e2;
    const double e6 = e4 * e2;
    const double M = Grs80SemiMajorAxis *
                     ((1.0 - e2 / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0) * phi -
                      (3.0 * e2 / 8.0 + 3.0 * e4 / 32.0 + 45.0 * e6 / 1024.0) * std::sin(2.0 * phi) +
                      (15.0 * e4 / 256.0 + 45.0 * e6 / 1024.0) * std::sin(4.0 * phi) -
                      (35.0 * e6 / 3072.0) * std::sin(6.0 * phi));

    const double A2 = A * A;
    const double A3 = A2 * A;
    const double A4 = A2 * A2;
    easting = UtmScale * N *
                  (A + (1.0 - T + C) * A3 / 6.0 +
                   (5.0 - 18.0 * T + T * T + 72.0 * C - 58.0 * ep2) * A4 * A / 120.0) +
              UtmFalseEasting;
    northing = UtmScale *
               (M + N * tanPhi *
                        (A2 / 2.0 + (5.0 - T + 9.0 * C + 4.0 * C * C) * A4 / 24.0 +
                         (61.0 - 58.0 * T + T * T + 600.0 * C - 330.0 * ep2) * A4 * A2 / 720.0));
    if (lat < 0.0) {
        northing += UtmSouthFalseNorthing;
    }
}

void TCoordinate::UtmInverse(double northing, double easting, int zone, char letter,
                             double& lat, double& lon) const
{
    // A southern band letter (C to M) takes off the false northing that
    // UtmForward adds south of the equator; otherwise the northing is taken
    // as it is.
    if (letter >= UtmFirstSouthLetter && letter <= UtmLastSouthLetter) {
        northing -= UtmSouthFalseNorthing;
    }
    const double e2 = UtmEccSq;
    const double ep2 = e2 / (1.0 - e2);
    const double rootE = std::sqrt(1.0 - e2);
    const double e1 = (1.0 - rootE) / (1.0 + rootE);
    const double x = easting - UtmFalseEasting;
    const double lambda0 = UtmCentralMeridian(zone);

    const double e4 = e2 * e2;
    const double e6 = e4 * e2;
    const double mu = (northing / UtmScale) /
                      (Grs80SemiMajorAxis * (1.0 - e2 / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0));

    const double e1p2 = e1 * e1;
    const double e1p3 = e1p2 * e1;
    const double e1p4 = e1p2 * e1p2;
    const double phi1 = mu + (3.0 * e1 / 2.0 - 27.0 * e1p3 / 32.0) * std::sin(2.0 * mu) +
                        (21.0 * e1p2 / 16.0 - 55.0 * e1p4 / 32.0) * std::sin(4.0 * mu) +
                        (151.0 * e1p3 / 96.0) * std::sin(6.0 * mu);

    const double sinPhi1 = std::sin(phi1);
    const double cosPhi1 = std::cos(phi1);
    const double tanPhi1 = std::tan(phi1);
    const double w = 1.0 - e2 * sinPhi1 * sinPhi1;
    const double N1 = Grs80SemiMajorAxis / std::sqrt(w);
    const double T1 = tanPhi1 * tanPhi1;
    const double C1 = ep2 * cosPhi1 * cosPhi1;
    const double R1 = Grs80SemiMajorAxis * (1.0 - e2) / std::pow(w, 1.5);
    const double D = x / (N1 * UtmScale);
    const double D2 = D * D;
    const double D4 = D2 * D2;

    lat = (phi1 - (N1 * tanPhi1 / R1) *
                      (D2 / 2.0 - (5.0 + 3.0 * T1 + 10.0 * C1 - 4.0 * C1 * C1 - 9.0 * ep2) * D4 / 24.0 +
                       (61.0 + 90.0 * T1 + 298.0 * C1 + 45.0 * T1 * T1 - 252.0 * ep2 - 3.0 * C1 * C1) *
                           D4 * D2 / 720.0)) *
          RadToDeg;
    lon = ((D - (1.0 + 2.0 * T1 + C1) * D2 * D / 6.0 +
            (5.0 - 2.0 * C1 + 28.0 * T1 - 3.0 * C1 * C1 + 8.0 * ep2 + 24.0 * T1 * T1) * D4 * D / 120.0) /
           cosPhi1) *
              RadToDeg +
          lambda0;
}

void TCoordinate::ToUtm(int& zone, char& letter, double& easting, double& northing, double lat,
                        double lon) const
{
    UtmForward(lat, lon, northing, easting, zone, letter);
}

void TCoordinate::FromUtm(int zone, char letter, double easting, double northing, double& lat,
                          double& lon) const
{
    UtmInverse(northing, easting, zone, letter, lat, lon);
}

char TCoordinate::UtmBandLetter(double lat) const
{
    if (!(lat <= UtmBandTop)) {
        return UtmOutsideLetter;
    }
    for (const TUtmBand& band : UtmBands) {
        if (lat >= band.LowerBound) {
            return band.Letter;
        }
    }
    return UtmOutsideLetter;
}

// ---------------------------------------------------------------------------
// Datum transformation

void TCoordinate::HelmertTransform(double lon, double lat, int from, int to, double& lonOut,
                                   double& latOut) const
{
    const TEllipsoid* source = FindEllipsoid(from);
    const TEllipsoid* target = FindEllipsoid(to);
    const THelmertSet* set = FindHelmertSet(from, to);
    if (source == nullptr || target == nullptr || set == nullptr) {
        throw platform::Exception("No datum transformation from ellipsoid " + std::to_string(from) +
                                  " to ellipsoid " + std::to_string(to));
    }

    // Geodetic (height 0) to geocentric on the source ellipsoid.
    const double e2s = source->F * (2.0 - source->F);
    const double lambda = lon * ArcSecondsPerDegree * ArcSecToRad;
    const double phi = lat * ArcSecondsPerDegree * ArcSecToRad;
    const double sinPhi = std::sin(phi);
    const double Ns = source->A / std::sqrt(1.0 - e2s * sinPhi * sinPhi);
    const double X = Ns * std::cos(phi) * std::cos(lambda);
    const double Y = Ns * std::cos(phi) * std::sin(lambda);
    const double Z = Ns * (1.0 - e2s) * sinPhi;

    // Three shifts and three small rotations (coordinate frame), no scale.
    const double rx = set->Rx * ArcSecToRad;
    const double ry = set->Ry * ArcSecToRad;
    const double rz = set->Rz * ArcSecToRad;
    const double Xt = X + rz * Y - ry * Z + set->Tx;
    const double Yt = -rz * X + Y + rx * Z + set->Ty;
    const double Zt = ry * X - rx * Y + Z + set->Tz;

    // Two-argument arctangent, so that a point with X' < 0 (longitude beyond
    // +-90 degrees) keeps its half of the circle; for X' > 0 it equals
    // atan(Y' / X').
    const double lambdaOut = std::atan2(Yt, Xt);

    // Geocentric to geodetic on the target ellipsoid. The latitude is the
    // fixed point of phi' = atan((Z'/p) (N + h) / (N + h - e^2 N)) with
    // h = p / cos(phi) - N. Since N + h = p / cos(phi), this reads
    // tan(phi') = Z' / (p - e^2 N cos(phi)), and with t = tan(phi)
    // N cos(phi) = a / sqrt(1 + (1 - e^2) t^2): t is the fixed point of
    //   T(t) = Z' / (p - e^2 a / r),  r = sqrt(k),  k = 1 + (1 - e^2) t^2,
    // found without trigonometry. T contracts only by about e^2 a step, so
    // Newton's method on t - T(t) reaches the same point in three or four
    // steps, with T'(t) = -T e^2 a (1 - e^2) t / ((p - e^2 a / r) k r).
    // A step moves phi by atan(|t' - t| / (1 + t t')); the iteration ends
    // when that is 1e-15 or less.
    const double e2t = target->F * (2.0 - target->F);
    const double p = std::sqrt(Xt * Xt + Yt * Yt);
    const double e2a = e2t * target->A;
    double tanPhi = (1.0 - e2t) * Zt / p;
    for (int stepCount = 0; stepCount < IterationCap; ++stepCount) {
        const double k = 1.0 + (1.0 - e2t) * tanPhi * tanPhi;
        const double r = std::sqrt(k);
        const double denominator = p - e2a / r;
        const double value = Zt / denominator;
        const double slope = -value * e2a * (1.0 - e2t) * tanPhi / (denominator * k * r);
        const double next = tanPhi - (tanPhi - value) / (1.0 - slope);
        const double step = std::fabs(next - tanPhi) / (1.0 + next * tanPhi);
        tanPhi = next;
        if (!(step > IterationTolerance)) {
            break;
        }
    }
    const double phiOut = std::atan(tanPhi);

    lonOut = RadiansToDegreesExt(lambdaOut);
    latOut = RadiansToDegreesExt(phiOut);
}
