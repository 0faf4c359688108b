// Zones T31 and T32 by the template method on a sphere of radius 6371001 m:
// the spherical ring between the zone's inner and outer distance around the
// station is cut into n rings of equal width w, ring k into about 2 pi r_k / w
// sectors of azimuth, and every sector is a segment of a spherical shell from
// the sphere up to the terrain at the sector's centre, whose attraction at
// the computation point is added in closed form.
#pragma once

#include "zones/TemplateSectors.h"
#include "zones/ZoneFrame.h"

#include <vector>

namespace zones {

// The point reached on the sphere from latitude phi1 and longitude lambda1
// [rad] at the angular distance sigma [rad] and the azimuth alpha1 [rad, from
// north towards east]: the direct problem solved by Vincenty's formula with
// flattening 0. Latitude phi2 and longitude lambda2 in degrees, the longitude
// brought into -180 .. 180.
void SphereDirect(double phi1, double lambda1, double sigma, double alpha1, double& phi2, double& lambda2);

// F(psi, r', r): the closed-form double primitive, over the radius r' of the
// masses and the angular distance psi, of the vertical attraction kernel
// (r − r'·cos psi)·r'²·sin psi / l³ at the radius r on the sphere's axis
// through the station. Finite where l or its logarithm's argument vanish.
double SphericalRingTerm(double psi, double rPrime, double r);

// The largest number of rings of a template on the sphere.
inline constexpr int MaxSphereRings = 5399;

struct TSphereRing {
    double Psi1, Psi2;          // angular radii of the ring [rad]
    double CosPsi1, CosPsi2;
    double SinSigma, CosSigma;  // of the angular distance of its sector centres
};

// The template of one call, the same for every station.
struct TSphereTemplate {
    int Rings = 0;
    double Width = 0;  // w [m]
    std::vector<TSphereRing> Ring;
    std::vector<int> Sectors;  // the ring table: floor(2 pi r_k / w), at least 1
    TSectorAngles Angles;
};

// Lays out the template for a zone from inner to outer [m] at a segment of
// segmentSeconds [arc seconds]: n = floor(omega / segment) rings, omega the
// zone's width as an angle. False (nothing laid out) for more than
// MaxSphereRings rings; a zone narrower than a segment gives one ring of its
// whole width. A zero segment lays out no ring (true); like any other
// floating-point flag it raises, it is left for the caller to test.
bool LayoutSphereTemplate(double inner, double outer, double segmentSeconds, TSphereTemplate& tpl,
                          std::size_t tableLimit = TSectorAngles::TableLimit);

// NTE and T at the computation radius r [m] above the station at longitude
// lon0 and latitude lat0 [degrees]; T only with constant density (else 0).
TTemplateSums SphereTemplateSums(const TSphereTemplate& tpl, const TTemplateLookup& look, double lon0, double lat0,
                                 double r);

// One call of CalcT3 on the frame; `zone` is T31Template or T32Template.
bool RunTemplateSphere(TZoneComputation zone, const TZoneArguments& args, const TRunSettings& settings,
                       TProgressFields& fields, const TProgressHooks& hooks);

// The message of a ring count above MaxSphereRings.
const char* RingLimitMessage(TZoneComputation zone);

}  // namespace zones
