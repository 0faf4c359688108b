// Writes a configuration file whose every path points at the sample survey,
// so that the program's first start shows a window ready to compute every
// zone of it:
//
//   make_example_cfg CONFIG_PATH EXAMPLES_FOLDER
//
// The settings are those of a first run: S-JTSK03 stations, the four zones
// at their default distances by the template methods (T1 by the polyhedral
// body), constant density 2.67 g.cm-3, bilinear interpolation, one row per
// station at its height.
#include "app/CfgRecord.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct TSetting {
    const char* Control;
    const char* Text;  // edits; for lists and radio groups the item, for boxes "1" or "0"
    bool InExamples = false;  // a file name of the examples folder
};

const TSetting kSettings[] = {
    {"dataPath", "stations.dat", true}, {"CMB_dataCoord", "1"}, {"chb_check", "0"},
    {"txt_densgrd", "density_etrs89_1m.grd", true}, {"cmb_densgrd", "10"}, {"txt_dens", "2.67"},
    // T1: S-JTSK03 Geosoft grid of 10 m, polyhedral body.
    {"CHB_T1", "1"}, {"txt_grdt1", "t1_jtsk03_10m.grd", true}, {"cmb_formatt1", "0"}, {"cmb_gridt1", "1"},
    {"rg_dens1", "1"}, {"rg_calc1", "1"}, {"cmb_inter1", "0"}, {"chb_inter1", "0"},
    {"txt_k1", "0"}, {"txt_increment1", "0"}, {"chb_increment1", "0"}, {"txt_subt1", ""}, {"chb_fix1", "0"},
    // T2: S-JTSK03 Surfer grid of 100 m, template of 100 m.
    {"CHB_T2", "1"}, {"gridT0", "t2_jtsk03_100m.grd", true}, {"CMB_FormatT2", "1"}, {"CMB_gridCoord", "1"},
    {"seg", "100"}, {"rg_dens2", "1"}, {"rg_calc2", "0"}, {"cmb_inter2", "0"}, {"chb_inter2", "0"},
    {"txt_k2", "0"}, {"txt_increment2", "0"}, {"chb_increment2", "0"}, {"txt_subt2", ""}, {"chb_fix2", "0"},
    // T31: ETRS89 Geosoft grid of 6", template of 3".
    {"CHB_T3", "1"}, {"gridT3", "t31_etrs89_6s.grd", true}, {"CMB_FormatT3i", "0"}, {"txt_segt3i", "3"},
    {"rg_dens3i", "1"}, {"rg_calc3i", "0"}, {"cmb_inter3i", "0"}, {"chb_inter3i", "0"},
    {"txt_k3i", "0"}, {"txt_increment3i", "0"}, {"chb_increment3i", "0"}, {"txt_subt31", ""}, {"chb_fix3i", "0"},
    // T32: ETRS89 Surfer grid of 30", template of 30".
    {"CHB_T3o", "1"}, {"gridT3o", "t32_etrs89_30s.grd", true}, {"CMB_FormatT3o", "1"}, {"txt_segt3o", "30"},
    {"rg_dens3o", "1"}, {"rg_calc3o", "0"}, {"cmb_inter3o", "0"}, {"chb_inter3o", "0"},
    {"txt_k3o", "0"}, {"txt_increment3o", "0"}, {"chb_increment3o", "0"}, {"txt_subt32", ""}, {"chb_fix3o", "0"},
    // The zone distances [m].
    {"txt_dist0", "0"}, {"txt_dist1", "250"}, {"txt_dist2", "5240"}, {"txt_dist3", "28800"}, {"txt_dist4", "166730"},
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_example_cfg CONFIG_PATH EXAMPLES_FOLDER\n");
        return 2;
    }
    const std::filesystem::path examples = std::filesystem::absolute(argv[2]).lexically_normal();
    app::TCfgRecord record;
    for (const TSetting& s : kSettings) {
        const app::TCfgField* field = nullptr;
        for (const app::TCfgField& f : app::CfgFields)
            if (s.Control == std::string(f.Name)) field = &f;
        if (field == nullptr) {
            std::fprintf(stderr, "make_example_cfg: no field %s\n", s.Control);
            return 1;
        }
        app::TCfgValue value;
        value.Text = s.InExamples ? (examples / s.Text).string() : s.Text;
        // A text field holds at most Width - 1 bytes: a longer path would be
        // cut and point nowhere.
        if (field->Kind == app::TCfgKind::Text && value.Text.size() >= field->Width) {
            std::fprintf(stderr, "make_example_cfg: %s is longer than the %zu bytes that %s holds\n",
                         value.Text.c_str(), field->Width - 1, s.Control);
            return 1;
        }
        value.Index = std::stoi(field->Kind == app::TCfgKind::Index || field->Kind == app::TCfgKind::Flag ? s.Text : "0");
        value.Checked = value.Index != 0;
        app::EncodeCfgField(record, *field, value);
    }
    if (!app::WriteCfgRecord(argv[1], record)) {
        std::fprintf(stderr, "make_example_cfg: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
