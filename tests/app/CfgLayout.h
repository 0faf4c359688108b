// The configuration file's layout typed field by field from the file format,
// independently of the program's own table, and little-endian byte helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace apptest {

// name, offset, width, type: t text, i int32, d double, f flag, r reserved.
struct TTypedField {
    // The lookup key; it is compared with its case, so "CHB_T1" and "chb_check" must be spelled as
    // in the table.
    const char* Name;
    std::size_t Offset;
    std::size_t Width;
    char Type;
};

// The rows follow each other without gaps, each offset being the previous offset plus its width,
// up to 3800 + 1 = 3801 bytes. Nothing is aligned (the double txt_dens sits at 1669), so values
// are read and written bytewise. The order matters too, because the layout test compares row by
// row.
inline constexpr TTypedField CfgLayout[] = {
    {"dataPath", 0, 256, 't'},         {"CMB_dataCoord", 256, 4, 'i'},     {"gridT0", 260, 256, 't'},
    {"CMB_gridCoord", 516, 4, 'i'},    {"seg", 520, 8, 'd'},               {"CHB_T2", 528, 1, 'f'},
    {"gridT3", 529, 256, 't'},         {"CHB_T3", 785, 1, 'f'},            {"gridT3o", 786, 256, 't'},
    {"CHB_T3o", 1042, 1, 'f'},         {"CMB_FormatT2", 1043, 4, 'i'},     {"CMB_FormatT3i", 1047, 4, 'i'},
    {"CMB_FormatT3o", 1051, 4, 'i'},   {"txt_grdt1", 1055, 256, 't'},      {"cmb_gridt1", 1311, 4, 'i'},
    {"CHB_T1", 1315, 1, 'f'},          {"txt_segt3i", 1316, 8, 'd'},       {"txt_segt3o", 1324, 8, 'd'},
    {"cmb_formatt1", 1332, 4, 'i'},    {"chb_inter1", 1336, 1, 'f'},       {"chb_inter2", 1337, 1, 'f'},
    {"chb_inter3i", 1338, 1, 'f'},     {"chb_inter3o", 1339, 1, 'f'},      {"txt_dist0", 1340, 8, 'd'},
    {"txt_dist1", 1348, 8, 'd'},       {"txt_dist2", 1356, 8, 'd'},        {"txt_dist3", 1364, 8, 'd'},
    {"txt_dist4", 1372, 8, 'd'},       {"", 1380, 1, 'r'},                 {"chb_check", 1381, 1, 'f'},
    {"cmb_inter1", 1382, 4, 'i'},      {"cmb_inter2", 1386, 4, 'i'},       {"cmb_inter3i", 1390, 4, 'i'},
    {"cmb_inter3o", 1394, 4, 'i'},     {"rg_calc1", 1398, 4, 'i'},         {"rg_calc2", 1402, 4, 'i'},
    {"rg_calc3i", 1406, 4, 'i'},       {"rg_calc3o", 1410, 4, 'i'},        {"txt_densgrd", 1414, 255, 't'},
    {"txt_dens", 1669, 8, 'd'},        {"txt_subt1", 1677, 512, 't'},      {"txt_subt2", 2189, 512, 't'},
    {"txt_subt31", 2701, 512, 't'},    {"txt_subt32", 3213, 512, 't'},     {"chb_fix1", 3725, 1, 'f'},
    {"chb_fix2", 3726, 1, 'f'},        {"chb_fix3i", 3727, 1, 'f'},        {"chb_fix3o", 3728, 1, 'f'},
    {"rg_dens1", 3729, 4, 'i'},        {"rg_dens2", 3733, 4, 'i'},         {"rg_dens3i", 3737, 4, 'i'},
    {"rg_dens3o", 3741, 4, 'i'},       {"cmb_densgrd", 3745, 4, 'i'},      {"txt_k1", 3749, 4, 'i'},
    {"txt_increment1", 3753, 8, 'd'},  {"txt_k2", 3761, 4, 'i'},           {"txt_increment2", 3765, 8, 'd'},
    {"txt_k3i", 3773, 4, 'i'},         {"txt_increment3i", 3777, 8, 'd'},  {"txt_k3o", 3785, 4, 'i'},
    {"txt_increment3o", 3789, 8, 'd'}, {"chb_increment1", 3797, 1, 'f'},   {"chb_increment2", 3798, 1, 'f'},
    {"chb_increment3i", 3799, 1, 'f'}, {"chb_increment3o", 3800, 1, 'f'},
};

inline const TTypedField& LayoutOf(const std::string& name)
{
    for (const TTypedField& f : CfgLayout)
        if (name == f.Name) return f;
    // A mistyped name stops the test here instead of letting it check the wrong bytes.
    throw std::logic_error("no field " + name);
}

inline std::int32_t Int32At(const unsigned char* b, std::size_t offset)
{
    std::uint32_t v = 0;
    // Starts at the highest byte, so the byte at the lowest offset ends up least significant
    // whatever the host's byte order: FE FF FF FF gives 0xFFFFFFFE, which is -2.
    for (int i = 3; i >= 0; --i) v = v << 8 | b[offset + static_cast<std::size_t>(i)];
    return static_cast<std::int32_t>(v);
}

inline void PutInt32(unsigned char* b, std::size_t offset, std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    // The inverse of Int32At: 0x01020304 is stored as 04 03 02 01. The caller must provide four
    // bytes from offset on.
    for (int i = 0; i < 4; ++i) b[offset + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
}

inline double DoubleAt(const unsigned char* b, std::size_t offset)
{
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = bits << 8 | b[offset + static_cast<std::size_t>(i)];
    double d;
    // Copying the bits keeps the value exact, NaN included, and needs no aligned address.
    std::memcpy(&d, &bits, 8);
    return d;
}

inline void PutDouble(unsigned char* b, std::size_t offset, double d)
{
    std::uint64_t bits;
    std::memcpy(&bits, &d, 8);
    // Lowest byte first: 1.0 has the bits 0x3FF0000000000000, so F0 and 3F land at offset + 6 and
    // offset + 7.
    for (int i = 0; i < 8; ++i) b[offset + static_cast<std::size_t>(i)] = static_cast<unsigned char>(bits >> (8 * i));
}

// The zero-ended text of a field.
inline std::string TextAt(const unsigned char* b, const TTypedField& f)
{
    // The width bounds the scan, so a field filled to its last byte without a zero is returned
    // whole and the next field is not read.
    std::size_t n = 0;
    while (n < f.Width && b[f.Offset + n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(b) + f.Offset, n);
}

}  // namespace apptest
