// The configuration record TCfgRecord: every setting of the main window in
// one packed little-endian record of 3801 bytes, kept in a file beside the
// executable. The layout is a table of fields walked by one loop for reading
// and one for writing; this unit knows bytes and texts, not windows, so that
// it can be tested and fuzzed without Qt.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace app {

// How a field is stored, and which state of its control it holds.
enum class TCfgKind : std::uint8_t {
    Text,      // an edit's text, ended by a zero byte within the field
    Index,     // int32: the selected item of a list or radio group
    Points,    // int32: an edit holding an integer
    Number,    // double: an edit holding a number
    Segment,   // double: a segment edit; empty is stored as 0, -1 and below come back as "0"
    Flag,      // one byte: a check box, 1 checked, 0 not
    Reserved,  // one byte, never read or set: written back as it was read
};

struct TCfgField {
    const char* Name;  // the control whose state the field holds
    std::size_t Offset;
    std::size_t Width;
    TCfgKind Kind;
};

inline constexpr std::size_t CfgRecordSize = 3801;

// The record's fields in record order; loading applies them in this order.
inline constexpr TCfgField CfgFields[] = {
    {"dataPath", 0, 256, TCfgKind::Text},
    {"CMB_dataCoord", 256, 4, TCfgKind::Index},
    {"gridT0", 260, 256, TCfgKind::Text},
    {"CMB_gridCoord", 516, 4, TCfgKind::Index},
    {"seg", 520, 8, TCfgKind::Segment},
    {"CHB_T2", 528, 1, TCfgKind::Flag},
    {"gridT3", 529, 256, TCfgKind::Text},
    {"CHB_T3", 785, 1, TCfgKind::Flag},
    {"gridT3o", 786, 256, TCfgKind::Text},
    {"CHB_T3o", 1042, 1, TCfgKind::Flag},
    {"CMB_FormatT2", 1043, 4, TCfgKind::Index},
    {"CMB_FormatT3i", 1047, 4, TCfgKind::Index},
    {"CMB_FormatT3o", 1051, 4, TCfgKind::Index},
    {"txt_grdt1", 1055, 256, TCfgKind::Text},
    {"cmb_gridt1", 1311, 4, TCfgKind::Index},
    {"CHB_T1", 1315, 1, TCfgKind::Flag},
    {"txt_segt3i", 1316, 8, TCfgKind::Segment},
    {"txt_segt3o", 1324, 8, TCfgKind::Segment},
    {"cmb_formatt1", 1332, 4, TCfgKind::Index},
    {"chb_inter1", 1336, 1, TCfgKind::Flag},
    {"chb_inter2", 1337, 1, TCfgKind::Flag},
    {"chb_inter3i", 1338, 1, TCfgKind::Flag},
    {"chb_inter3o", 1339, 1, TCfgKind::Flag},
    {"txt_dist0", 1340, 8, TCfgKind::Number},
    {"txt_dist1", 1348, 8, TCfgKind::Number},
    {"txt_dist2", 1356, 8, TCfgKind::Number},
    {"txt_dist3", 1364, 8, TCfgKind::Number},
    {"txt_dist4", 1372, 8, TCfgKind::Number},
    {"", 1380, 1, TCfgKind::Reserved},
    {"chb_check", 1381, 1, TCfgKind::Flag},
    {"cmb_inter1", 1382, 4, TCfgKind::Index},
    {"cmb_inter2", 1386, 4, TCfgKind::Index},
    {"cmb_inter3i", 1390, 4, TCfgKind::Index},
    {"cmb_inter3o", 1394, 4, TCfgKind::Index},
    {"rg_calc1", 1398, 4, TCfgKind::Index},
    {"rg_calc2", 1402, 4, TCfgKind::Index},
    {"rg_calc3i", 1406, 4, TCfgKind::Index},
    {"rg_calc3o", 1410, 4, TCfgKind::Index},
    {"txt_densgrd", 1414, 255, TCfgKind::Text},
    {"txt_dens", 1669, 8, TCfgKind::Number},
    {"txt_subt1", 1677, 512, TCfgKind::Text},
    {"txt_subt2", 2189, 512, TCfgKind::Text},
    {"txt_subt31", 2701, 512, TCfgKind::Text},
    {"txt_subt32", 3213, 512, TCfgKind::Text},
    {"chb_fix1", 3725, 1, TCfgKind::Flag},
    {"chb_fix2", 3726, 1, TCfgKind::Flag},
    {"chb_fix3i", 3727, 1, TCfgKind::Flag},
    {"chb_fix3o", 3728, 1, TCfgKind::Flag},
    {"rg_dens1", 3729, 4, TCfgKind::Index},
    {"rg_dens2", 3733, 4, TCfgKind::Index},
    {"rg_dens3i", 3737, 4, TCfgKind::Index},
    {"rg_dens3o", 3741, 4, TCfgKind::Index},
    {"cmb_densgrd", 3745, 4, TCfgKind::Index},
    {"txt_k1", 3749, 4, TCfgKind::Points},
    {"txt_increment1", 3753, 8, TCfgKind::Number},
    {"txt_k2", 3761, 4, TCfgKind::Points},
    {"txt_increment2", 3765, 8, TCfgKind::Number},
    {"txt_k3i", 3773, 4, TCfgKind::Points},
    {"txt_increment3i", 3777, 8, TCfgKind::Number},
    {"txt_k3o", 3785, 4, TCfgKind::Points},
    {"txt_increment3o", 3789, 8, TCfgKind::Number},
    {"chb_increment1", 3797, 1, TCfgKind::Flag},
    {"chb_increment2", 3798, 1, TCfgKind::Flag},
    {"chb_increment3i", 3799, 1, TCfgKind::Flag},
    {"chb_increment3o", 3800, 1, TCfgKind::Flag},
};

// The record's bytes; a new record is all zero.
struct TCfgRecord {
    std::array<unsigned char, CfgRecordSize> Bytes{};
};

// A field's value as its control shows it.
struct TCfgValue {
    std::string Text;        // Text, Points, Number, Segment: the edit's text
    std::int32_t Index = 0;  // Index: the selected item, unchecked against the list
    bool Checked = false;    // Flag
};

// Fills the record from the start of `data`: at most CfgRecordSize bytes are
// taken, and the bytes beyond a shorter `size` keep their value.
void LoadCfgBytes(TCfgRecord& record, const unsigned char* data, std::size_t size);

// The value a field gives its control. Text: the bytes up to the first zero
// or the field's end (UTF-8 expected, not checked). Points: the decimal text.
// Number: the general float format under the locale's decimal separator.
// Segment: as Number when the value is greater than -1, else "0" (-1, below
// it, or not a number). Reserved: an empty value.
TCfgValue DecodeCfgField(const TCfgRecord& record, const TCfgField& field);

// Stores a control's value into its field. Text: at most Width - 1 bytes,
// cut before a UTF-8 character that would not fit whole, then a zero byte;
// the bytes after it keep their value. Points: the text's integer. Number:
// the text's number. Segment: 0 for an empty text, else the text's number.
// A text that does not convert raises platform::EConvertError and leaves the
// field unchanged. Reserved: nothing is written.
void EncodeCfgField(TCfgRecord& record, const TCfgField& field, const TCfgValue& value);

// Reads up to CfgRecordSize bytes of the file at `path` into the record
// (see LoadCfgBytes); false when it cannot be opened or read.
bool ReadCfgRecord(const std::string& path, TCfgRecord& record);

// Writes the whole record to `path` through a new file beside it, which then
// replaces the old file in one rename: a save that fails or is interrupted
// leaves the old file as it was, and the new file is removed on failure.
bool WriteCfgRecord(const std::string& path, const TCfgRecord& record);

}  // namespace app
