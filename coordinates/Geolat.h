// TCoordinate: conversion of a point between the eleven convertible
// coordinate types (codes 1 to 11):
//   1 S-JTSK, 2 S-JTSK03 (Krovak plane X, Y),
//   3 G-K 15, 4 G-K 15/03, 5 G-K 21, 6 G-K 21/03 (Gauss-Krueger plane),
//   7 UTM 33, 8 UTM 34 (ETRS89 UTM plane),
//   9 Bessel, 10 Krassovsky, 11 ETRS89 (longitude, latitude in degrees).
// Code 12, the user plane type, is not convertible.
//
// Point convention: x is the easting-like value (S-JTSK Y, Gauss-Krueger y,
// UTM easting, longitude), y the northing-like one (S-JTSK X, Gauss-Krueger x,
// UTM northing, latitude). A caller creates one instance, calls Transform once
// per point and destroys it; the instance owns the four correction grids.
#pragma once

#include <memory>

#include "coordinates/Jtskdfi.h"
#include "coordinates/Jtskdla.h"
#include "coordinates/S42dfi.h"
#include "coordinates/S42dla.h"

class TCoordinate {
public:
    double DegToRad;          // pi/180, UTM forward projection
    double RadToDeg;          // 180/pi, UTM inverse projection
    double GkDegToRad;        // pi/180, Gauss-Krueger projection
    double ArcSecToRad;       // GkDegToRad / 3600, datum transformation
    double InX;               // first input value after normalisation
    double InY;               // second input value after normalisation
    double OutX;              // easting-like result of the current conversion
    double OutY;              // northing-like result of the current conversion
    double KrassPolarRadius;  // c, polar radius of curvature of Krassovsky 1940 (m)
    double KrassSecondEccSq;  // e'^2 of Krassovsky 1940
    double MeridianArcA;      // meridian arc: metres per degree of latitude
    double MeridianArcB;      // meridian arc: coefficient of sin 2phi (m)
    double MeridianArcC;      // meridian arc: coefficient of sin 4phi (m)
    double MeridianArcD;      // meridian arc: coefficient of sin 6phi (m)
    std::unique_ptr<TJTSKdfi> GridJTSKdfi;
    std::unique_ptr<TJTSKdla> GridJTSKdla;
    std::unique_ptr<TS42dfi> GridS42dfi;
    std::unique_ptr<TS42dla> GridS42dla;

    // Sets the constants and creates (and fills) the four correction grids.
    TCoordinate();
    ~TCoordinate();
    TCoordinate(const TCoordinate&) = delete;
    TCoordinate& operator=(const TCoordinate&) = delete;

    // Converts (x, y) of type `from` into (outX, outY) of type `to`. Equal
    // codes write nothing. Any other pair with a code outside 1 .. 11 gives
    // (0, 0). S-JTSK and S-JTSK03 input may come in either order and with
    // either sign (the value of larger magnitude is X); their results are
    // returned as (-Y, -X). outX and outY may be x and y themselves.
    void Transform(double x, double y, double& outX, double& outY, unsigned from, unsigned to);

    // Krovak projection (Bessel 1841, S-JTSK): plane X, Y (m, positive) to
    // latitude and longitude (degrees), and back.
    void KrovakInverse(double X, double Y, double& lat, double& lon) const;
    void KrovakForward(double lat, double lon, double& X, double& Y) const;

    // Gauss-Krueger projection on Krassovsky 1940, central meridian cm (15 or
    // 21 degrees): x northing, y easting with the zone's false easting.
    void GaussKruegerForward(double lat, double lon, double& x, double& y, int cm) const;
    void GaussKruegerInverse(double x, double y, double& lat, double& lon, int cm) const;

    // UTM on GRS80. zone 0 asks UtmForward to choose the zone; the zone used
    // is written back and letter is set to the latitude band. South of the
    // equator UtmForward adds a false northing of 10,000,000 m, which
    // UtmInverse takes off when given a southern band letter (C to M).
    void UtmForward(double lat, double lon, double& northing, double& easting, int& zone,
                    char& letter) const;
    void UtmInverse(double northing, double easting, int zone, char letter, double& lat,
                    double& lon) const;
    void ToUtm(int& zone, char& letter, double& easting, double& northing, double lat,
               double lon) const;
    void FromUtm(int zone, char letter, double easting, double northing, double& lat,
                 double& lon) const;
    char UtmBandLetter(double lat) const;

    // Datum change between ellipsoids (1 GRS80, 2 Bessel 1841, 3 Krassovsky
    // 1940) by three shifts and three rotations, no change of scale; the
    // height is taken as 0 and dropped. Only the pairs 1 -> 2,
    // 2 -> 1, 1 -> 3 and 3 -> 1 have parameters; any other pair raises
    // platform::Exception.
    void HelmertTransform(double lon, double lat, int from, int to, double& lonOut,
                          double& latOut) const;

private:
    void RunChain(unsigned from, unsigned to);
};
