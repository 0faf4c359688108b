// Progress window of zone T1 (polyhedral body or triangular prisms).
#pragma once

#include "zones/KernelMath.h"
#include "zones/PlanarModel.h"
#include "zones/PolyhedronLinear.h"
#include "zones/ProgressForm.h"

#include <string>

class TFormT1 : public TProgressForm {
public:
    explicit TFormT1(platform::TObject* AOwner);

    // Zone T1 for one subzone (Dist0 to Dist1 of the main window) by the
    // method of rg_calc1, with the interpolation list's index. True lets the
    // run go on; false after a failure and its message.
    bool CalcT1(const std::string& DataFile, int DataCoord, const std::string& GridFile, int GridCoord, int Interp);

    // The routines of the terrain model and the polyhedron kernel that CalcT1
    // runs, each written once in zones_core and shared with TFormT2p.
    static constexpr auto& ModelPoints = zones::ModelPoints;
    static constexpr auto& BuildTerrainModel = zones::BuildTerrainModel;
    static constexpr auto& BuildTrianglePrism = zones::BuildTrianglePrism;
    static constexpr auto& PolyhedronGravityLinearDensity = zones::PolyhedronGravityLinearDensity;
    static constexpr auto& LinearDensityToMgal = zones::LinearDensityToMgal;
    static constexpr auto& Sign = zones::Sign;
};

extern TFormT1* FormT1;
