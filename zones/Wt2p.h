// Progress window of zone T2 by triangular prisms.
#pragma once

#include "zones/KernelMath.h"
#include "zones/PlanarModel.h"
#include "zones/PolyhedronLinear.h"
#include "zones/ProgressForm.h"

#include <string>

class TFormT2p : public TProgressForm {
public:
    explicit TFormT2p(platform::TObject* AOwner);

    // Zone T2 by triangular prisms for one subzone (Dist1 to Dist2 of the
    // main window), with the interpolation list's index. True lets the run go
    // on; false after a failure and its message.
    bool CalcT2Prisms(const std::string& DataFile, int DataCoord, const std::string& GridFile, int GridCoord,
                      int Interp);

    // The routines of the terrain model and the polyhedron kernel that
    // CalcT2Prisms runs, each written once in zones_core and shared with
    // TFormT1.
    static constexpr auto& ModelPoints = zones::ModelPoints;
    static constexpr auto& TriangulateModel = zones::TriangulateModel;
    static constexpr auto& BuildTrianglePrism = zones::BuildTrianglePrism;
    static constexpr auto& PolyhedronGravityLinearDensity = zones::PolyhedronGravityLinearDensity;
    static constexpr auto& LinearDensityToMgal = zones::LinearDensityToMgal;
    static constexpr auto& Sign = zones::Sign;
};

extern TFormT2p* FormT2p;
