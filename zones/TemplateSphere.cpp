#include "zones/TemplateSphere.h"

#include "grids/Gridimport.h"
#include "platform/Dialogs.h"
#include "zones/KernelMath.h"
#include "zones/ZoneConstants.h"

#include <cmath>

namespace zones {

namespace {

// 2/3 as the double the closed form is written with.
constexpr double TwoThirds = 0.6666666666666666;

// F(psi, r', r) for one cos psi and one computation radius r: the parts that
// depend only on them are taken once, the rest per r'. SphericalRingTerm and
// the sector loop both go through here, so they agree to the last bit.
class TRingTerm {
public:
    TRingTerm(double c, double r)
        : C(c), RSq(Sqr(r)), TwoR(2 * r), ThreeRSq(3 * r * r), ThreeR(3 * r), RC(r * c), CSq(c * c),
          Q(r * (std::pow(c, 3) - c))
    {
    }

    double operator()(double rPrime) const
    {
        const double m = RSq - TwoR * rPrime * C + Sqr(rPrime);
        // l = 0 and L = 0 where the distance or the logarithm's argument
        // vanishes (psi = 0, or r' = r near the axis): F stays finite there.
        const double l = m > 0 ? std::sqrt(m) : 0;
        const double p = Sqr(rPrime) / ThreeRSq + rPrime * C / ThreeR + CSq - TwoThirds;
        const double g = 2 * l + 2 * (rPrime - RC);
        const double logG = g > 0 ? std::log(g) : 0;
        return p * l + Q * logG;
    }

private:
    double C, RSq, TwoR, ThreeRSq, ThreeR, RC, CSq, Q;
};

// The station's part of the direct problem: with flattening 0 the reduced
// latitude is the latitude, taken through its tangent as Vincenty's formula
// does.
struct TDirectStation {
    double Lambda1;
    double SinU, CosU;
    explicit TDirectStation(double phi1, double lambda1) : Lambda1(lambda1)
    {
        const double tanU = std::sin(phi1) / std::cos(phi1);
        CosU = 1 / std::sqrt(1 + tanU * tanU);
        SinU = tanU * CosU;
    }
};

// The products of the station and one angular distance sigma.
struct TDirectRing {
    double SinUCosSigma, CosUSinSigma, SinUSinSigma, CosUCosSigma, SinSigma, CosU, Lambda1;
    TDirectRing(const TDirectStation& s, double sinSigma, double cosSigma)
        : SinUCosSigma(s.SinU * cosSigma), CosUSinSigma(s.CosU * sinSigma), SinUSinSigma(s.SinU * sinSigma),
          CosUCosSigma(s.CosU * cosSigma), SinSigma(sinSigma), CosU(s.CosU), Lambda1(s.Lambda1)
    {
    }

    // The point at azimuth alpha (its cosine and sine) [degrees].
    void Reach(double cosAlpha, double sinAlpha, double& phi2, double& lambda2) const
    {
        const double phi = std::atan2(SinUCosSigma + CosUSinSigma * cosAlpha,
                                      std::sqrt(Sqr(CosU * sinAlpha) + Sqr(SinUSinSigma - CosUCosSigma * cosAlpha)));
        const double lambda = std::atan2(SinSigma * sinAlpha, CosUCosSigma - SinUSinSigma * cosAlpha);
        phi2 = phi * RadToDeg;
        lambda2 = (Lambda1 + lambda) * RadToDeg;
        if (lambda2 < -180) lambda2 += 360;
        if (lambda2 > 180) lambda2 -= 360;
    }
};

// Vincenty's iteration for the angular distance with flattening 0: A = 1 and
// B = 0, so it ends after one pass with the distance in metres divided back.
double DirectSigma(double sigma) { return sigma * SphereRadius / SphereRadius; }

const char* const RingLimitMessages[] = {
    "Error - Grid cell size must be greater then 1''",  // T31
    "Grid cell size must be greater then 1''",          // T32
};

}  // namespace

void SphereDirect(double phi1, double lambda1, double sigma, double alpha1, double& phi2, double& lambda2)
{
    const double s = DirectSigma(sigma);
    const TDirectRing ring(TDirectStation(phi1, lambda1), std::sin(s), std::cos(s));
    ring.Reach(std::cos(alpha1), std::sin(alpha1), phi2, lambda2);
}

double SphericalRingTerm(double psi, double rPrime, double r) { return TRingTerm(std::cos(psi), r)(rPrime); }

const char* RingLimitMessage(TZoneComputation zone)
{
    return RingLimitMessages[zone == TZoneComputation::T32Template ? 1 : 0];
}

bool LayoutSphereTemplate(double inner, double outer, double segmentSeconds, TSphereTemplate& tpl,
                          std::size_t tableLimit)
{
    const double omega = (outer - inner) * 360 / (TwoPi * SphereRadius);
    const double rings = std::floor(omega / (segmentSeconds / 3600));
    // A zero segment divides by zero here: nothing is laid out, and the
    // raised flag is the caller's to answer (the frame turns it into its
    // error after the preparation) rather than a refused ring count.
    if (std::isinf(rings)) {
        tpl = TSphereTemplate();
        return true;
    }
    if (rings > MaxSphereRings) return false;
    tpl = TSphereTemplate();
    tpl.Rings = TemplateRingCount(rings);
    tpl.Width = (outer - inner) / tpl.Rings;
    const double w = tpl.Width;
    for (int k = 0; k < tpl.Rings; ++k) {
        TSphereRing ring;
        ring.Psi1 = (inner + k * w) / SphereRadius;
        ring.Psi2 = (inner + (k + 1) * w) / SphereRadius;
        ring.CosPsi1 = std::cos(ring.Psi1);
        ring.CosPsi2 = std::cos(ring.Psi2);
        const double sigma = DirectSigma((ring.Psi1 + ring.Psi2) * 0.5);
        ring.SinSigma = std::sin(sigma);
        ring.CosSigma = std::cos(sigma);
        tpl.Ring.push_back(ring);
        tpl.Sectors.push_back(TemplateSectorCount(std::floor(TwoPi * (inner + k * w) / w)));
    }
    tpl.Angles.Build(tpl.Sectors, tableLimit);
    return true;
}

TTemplateSums SphereTemplateSums(const TSphereTemplate& tpl, const TTemplateLookup& look, double lon0, double lat0,
                                 double r)
{
    constexpr double R = SphereRadius;
    const TDirectStation station(lat0 * DegToRad, lon0 * DegToRad);
    const bool constDensity = !look.UseDensityGrid;
    double topo = 0, cap = 0;
    for (int k = 0; k < tpl.Rings; ++k) {
        const TSphereRing& ring = tpl.Ring[static_cast<std::size_t>(k)];
        const int sectors = tpl.Sectors[static_cast<std::size_t>(k)];
        const double count = sectors;
        const double dAlpha = tpl.Angles.SectorAngle(k);
        const TCosSin* angles = tpl.Angles.Ring(k);
        const TDirectRing direct(station, ring.SinSigma, ring.CosSigma);
        const TRingTerm f1(ring.CosPsi1, r), f2(ring.CosPsi2, r);
        // The shell from the sphere to R (subtracted from every sector) and,
        // with constant density, the cap from the sphere to r: once per ring.
        const double sphere = f2(R) - f1(R);
        const double capTerm = constDensity ? look.ConstDensity * ((f2(r) - f1(r)) - sphere) / count : 0;
        for (int j = 0; j < sectors; ++j) {
            const TCosSin a = TSectorAngles::At(angles, j, dAlpha);
            double lat, lon;
            direct.Reach(a.Cos, a.Sin, lat, lon);
            double hs = look.Grid->Interpolate(lon, lat, look.MethodCode, 1);
            if (hs < 0) hs = 0;
            const double rho = constDensity ? look.ConstDensity : look.SectorDensity(lon, lat, 1);
            topo += rho * ((f2(R + hs) - f1(R + hs)) - sphere) / count;
            if (constDensity) cap += capTerm;
        }
    }
    TTemplateSums sums;
    sums.Nte = TwoPi * GPrime * topo;
    if (constDensity) sums.T = TwoPi * GPrime * cap - sums.Nte;
    return sums;
}

bool RunTemplateSphere(TZoneComputation zone, const TZoneArguments& args, const TRunSettings& settings,
                       TProgressFields& fields, const TProgressHooks& hooks)
{
    TSphereTemplate tpl;
    TTemplateLookup look;
    std::vector<double> radii;
    TZonePart part;
    part.Prepare = [&](const TZoneCall& call) {
        if (!LayoutSphereTemplate(call.Settings.Inner, call.Settings.Outer, call.Args.Segment, tpl)) {
            platform::ShowMessage(RingLimitMessage(zone));
            return false;
        }
        look = TemplateLookup(call);
        return true;
    };
    part.ComputeStation = [&](const TZoneCall&, const TZoneStation& station, TZoneRows& rows) {
        // The computation heights as radii.
        radii.clear();
        for (double h : station.Heights) radii.push_back(SphereRadius + h);
        for (double r : radii) {
            const TTemplateSums sums = SphereTemplateSums(tpl, look, station.Tx, station.Ty, r);
            if (!rows.Row(r - SphereRadius, sums.Nte, sums.T)) return TStationEnd::EndCall;
        }
        return TStationEnd::Done;
    };
    return RunZoneFrame(ZoneRules(zone), args, settings, fields, hooks, part);
}

}  // namespace zones
