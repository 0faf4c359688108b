// The configuration record without a window: its layout, the encoding of
// each kind of field at its offset, and the file written safely.
#include "app/CfgRecord.h"
#include "platform/SysUtils.h"
#include "tests/app/CfgLayout.h"
#include "tests/grids/GridFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sys/resource.h>

using app::CfgFields;
using app::TCfgField;
using app::TCfgKind;
using app::TCfgRecord;
using app::TCfgValue;
using apptest::DoubleAt;
using apptest::Int32At;
using apptest::PutDouble;

namespace {

// Gives the letter that CfgLayout uses for a kind. Index and Points share 'i', Number and Segment
// share 'd', because they are stored alike; the letter cannot tell them apart, so the layout test
// checks those kinds by name as well.
char TypeOf(TCfgKind kind)
{
    switch (kind) {
    case TCfgKind::Text: return 't';
    case TCfgKind::Index:
    case TCfgKind::Points: return 'i';
    case TCfgKind::Number:
    case TCfgKind::Segment: return 'd';
    case TCfgKind::Flag: return 'f';
    case TCfgKind::Reserved: return 'r';
    }
    // Reached for a value outside the enumerators; '?' matches no letter of the layout table, so
    // the comparison fails.
    return '?';
}

// Looks in the program's own table, where LayoutOf looks in the typed one. The reference points
// into that table, so it can be kept for the whole test.
const TCfgField& Field(const std::string& name)
{
    for (const TCfgField& f : CfgFields)
        if (name == f.Name) return f;
    throw std::logic_error("no field " + name);
}

std::vector<unsigned char> ReadFile(const std::string& path)
{
    // Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty vector,
    // which the size checks of the callers then catch.
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

TCfgValue Text(const std::string& t)
{
    TCfgValue v;
    v.Text = t;
    return v;
}

}  // namespace

TEST(CfgRecord, LayoutIsTheFilesFieldForField)
{
    // Must stop the test on a mismatch, because the loop below indexes both tables with the same
    // i.
    ASSERT_EQ(std::size(CfgFields), std::size(apptest::CfgLayout));
    for (std::size_t i = 0; i < std::size(apptest::CfgLayout); ++i) {
        EXPECT_STREQ(CfgFields[i].Name, apptest::CfgLayout[i].Name) << i;
        EXPECT_EQ(CfgFields[i].Offset, apptest::CfgLayout[i].Offset) << apptest::CfgLayout[i].Name;
        EXPECT_EQ(CfgFields[i].Width, apptest::CfgLayout[i].Width) << apptest::CfgLayout[i].Name;
        EXPECT_EQ(TypeOf(CfgFields[i].Kind), apptest::CfgLayout[i].Type) << apptest::CfgLayout[i].Name;
    }
    EXPECT_EQ(app::CfgRecordSize, 3801u);
    // The struct is exactly as large as the record, so it has no padding and no further data.
    EXPECT_EQ(sizeof(TCfgRecord), 3801u);
    // The points edits hold integers, the segment edits their own rule.
    for (const char* name : {"txt_k1", "txt_k2", "txt_k3i", "txt_k3o"}) EXPECT_EQ(Field(name).Kind, TCfgKind::Points);
    for (const char* name : {"seg", "txt_segt3i", "txt_segt3o"}) EXPECT_EQ(Field(name).Kind, TCfgKind::Segment);
}

TEST(CfgRecord, EveryKindOfFieldSitsAtItsOffsetLittleEndian)
{
    TCfgRecord r;
    // 0xCC differs from what the encoder is expected to store, so a byte that was not written, or
    // was written by mistake, shows up.
    r.Bytes.fill(0xCC);
    const unsigned char* b = r.Bytes.data();

    TCfgValue index;
    // -2 is FE FF FF FF in little-endian order: the first and last byte are checked, then the
    // neighbour at 3749 for a write that runs too far.
    index.Index = -2;
    app::EncodeCfgField(r, Field("cmb_densgrd"), index);  // 3745
    EXPECT_EQ(b[3745], 0xFE);
    EXPECT_EQ(b[3748], 0xFF);
    EXPECT_EQ(b[3749], 0xCC);
    // Four different bytes show a reversed order, and the bytes at 255 and 260 guard both sides of
    // the field.
    index.Index = 0x01020304;
    app::EncodeCfgField(r, Field("CMB_dataCoord"), index);  // 256
    EXPECT_EQ(b[255], 0xCC);
    EXPECT_EQ(b[256], 0x04);
    EXPECT_EQ(b[259], 0x01);
    EXPECT_EQ(b[260], 0xCC);

    // Points and Number fields take their value as edit text and store it in binary.
    app::EncodeCfgField(r, Field("txt_k3o"), Text("-7"));  // 3785
    EXPECT_EQ(Int32At(b, 3785), -7);
    app::EncodeCfgField(r, Field("txt_dist4"), Text("166730"));  // 1372
    EXPECT_EQ(DoubleAt(b, 1372), 166730.0);
    EXPECT_EQ(b[1380], 0xCC);  // the reserved byte beside it
    app::EncodeCfgField(r, Field("txt_increment3o"), Text("0.25"));  // 3789, the last double
    EXPECT_EQ(DoubleAt(b, 3789), 0.25);

    TCfgValue flag;
    flag.Checked = true;
    app::EncodeCfgField(r, Field("chb_check"), flag);
    EXPECT_EQ(b[1381], 1);
    // The byte was 0xCC before, so the 0 below shows that a cleared flag is written and not
    // skipped.
    flag.Checked = false;
    app::EncodeCfgField(r, Field("chb_increment3o"), flag);
    EXPECT_EQ(b[3800], 0);
    app::EncodeCfgField(r, Field(""), flag);  // the reserved byte is never written
    EXPECT_EQ(b[1380], 0xCC);

    // And back.
    EXPECT_EQ(app::DecodeCfgField(r, Field("cmb_densgrd")).Index, -2);
    EXPECT_EQ(app::DecodeCfgField(r, Field("CMB_dataCoord")).Index, 0x01020304);
    EXPECT_EQ(app::DecodeCfgField(r, Field("txt_k3o")).Text, "-7");
    EXPECT_EQ(app::DecodeCfgField(r, Field("txt_dist4")).Text, "166730");
    EXPECT_EQ(app::DecodeCfgField(r, Field("txt_increment3o")).Text, "0.25");
    EXPECT_TRUE(app::DecodeCfgField(r, Field("chb_check")).Checked);
    EXPECT_TRUE(app::DecodeCfgField(r, Field("CHB_T1")).Checked);  // 0xCC: any value but 0 is checked
    EXPECT_FALSE(app::DecodeCfgField(r, Field("chb_increment3o")).Checked);
}

TEST(CfgRecord, TextFieldsAreCutToTheirWidthWithoutSplittingACharacter)
{
    struct Case {
        const char* field;
        std::string text;
        std::size_t stored;  // bytes before the zero
    };
    // Written as byte escapes so that the lengths do not depend on the encoding of the source.
    const std::string e = "\xC3\xA9";         // é, two bytes
    const std::string euro = "\xE2\x82\xAC";  // €, three bytes
    // A field of width W holds at most W - 1 bytes of text plus the zero. In 256 bytes, 254
    // letters and é need 256 and é is dropped whole, leaving 254; with 253 letters the text is 255
    // bytes and fits. In 255 bytes, 252 letters and € need 255, one more than the 254 allowed, so
    // 252 remain.
    const Case cases[] = {
        {"dataPath", "/data/stations.dat", 18},
        {"dataPath", std::string(255, 'a'), 255},
        {"dataPath", std::string(300, 'a'), 255},
        {"dataPath", std::string(254, 'a') + e, 254},     // é would end at byte 256
        {"dataPath", std::string(253, 'a') + e, 255},     // é fits whole
        {"txt_densgrd", std::string(253, 'a') + e, 253},  // 255 bytes wide: 254 of text
        {"txt_densgrd", std::string(252, 'a') + euro, 252},
        {"txt_subt1", std::string(600, '1'), 511},
        {"txt_subt32", "", 0},
    };
    for (const Case& c : cases) {
        TCfgRecord r;
        // '#' occurs in none of the texts and is not zero, so both the end mark and the untouched
        // bytes can be recognised.
        r.Bytes.fill('#');
        const TCfgField& f = Field(c.field);
        app::EncodeCfgField(r, f, Text(c.text));
        const unsigned char* b = r.Bytes.data() + f.Offset;
        EXPECT_EQ(std::string(b, b + c.stored), c.text.substr(0, c.stored)) << c.field << " " << c.text.size();
        EXPECT_EQ(b[c.stored], 0) << c.field << " " << c.text.size();
        // What lies after the zero byte keeps its value.
        if (c.stored + 1 < f.Width) {
            // Skipped when the zero is the field's last byte, as with 255 letters in 256 bytes.
            EXPECT_EQ(b[c.stored + 1], '#');
        }
        // This byte exists because none of the fields used here is the last one of the record.
        EXPECT_EQ(r.Bytes[f.Offset + f.Width], '#') << "next field touched";
        EXPECT_EQ(app::DecodeCfgField(r, f).Text, c.text.substr(0, c.stored));
    }
}

TEST(CfgRecord, TextIsReadUpToItsZeroOrTheWholeField)
{
    TCfgRecord r;
    const TCfgField& f = Field("gridT3o");  // 786, 256 bytes
    std::memset(r.Bytes.data() + f.Offset, 'x', f.Width);
    // A nonzero byte after the field makes a read past its end visible: the text would be longer
    // than 256.
    r.Bytes[f.Offset + f.Width] = 1;  // CHB_T3o after it
    EXPECT_EQ(app::DecodeCfgField(r, f).Text, std::string(256, 'x'));
    // The 'x' bytes behind the zero stay in the record and must not come back in the text.
    r.Bytes[f.Offset + 3] = 0;
    EXPECT_EQ(app::DecodeCfgField(r, f).Text, "xxx");
}

TEST(CfgRecord, SegmentFieldsStoreAnEmptyEditAsZeroAndComeBackAsZeroFromMinusOneDown)
{
    TCfgRecord r;
    const TCfgField& seg = Field("seg");
    // With other bytes there beforehand, the 0.0 must come from encoding the empty text.
    r.Bytes.fill(0x11);
    app::EncodeCfgField(r, seg, Text(""));
    EXPECT_EQ(DoubleAt(r.Bytes.data(), 520), 0.0);
    EXPECT_EQ(app::DecodeCfgField(r, seg).Text, "0");

    // The limit is -1 itself: -0.999 keeps its text, -1 already reads as "0". NaN needs its own
    // case because ordering comparisons with it are false.
    const std::pair<double, const char*> stored[] = {
        {30, "30"}, {-0.5, "-0.5"}, {-0.999, "-0.999"}, {-1, "0"}, {-1.5, "0"}, {-1e300, "0"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
    };
    for (const auto& [value, text] : stored) {
        // Puts the bytes in directly, without the encoder, so that decoding is tested alone.
        PutDouble(r.Bytes.data(), Field("txt_segt3o").Offset, value);
        EXPECT_EQ(app::DecodeCfgField(r, Field("txt_segt3o")).Text, text) << value;
    }
    // Other doubles keep their own text, -1 and below included.
    PutDouble(r.Bytes.data(), 1669, -1);
    EXPECT_EQ(app::DecodeCfgField(r, Field("txt_dens")).Text, "-1");
    // An empty number edit other than a segment does not convert.
    EXPECT_THROW(app::EncodeCfgField(r, Field("txt_dens"), Text("")), platform::EConvertError);
}

TEST(CfgRecord, ANumberThatDoesNotConvertLeavesItsFieldAsItWas)
{
    TCfgRecord r;
    r.Bytes.fill(0x5A);
    // Each pair fails for its own reason: no number, a fraction in an integer field, a value
    // beyond 32 bits, a blank where a segment accepts just the empty text, and a comma while the
    // separator is '.'. The first pair names the type for the braced ones after it.
    for (const auto& [field, text] : {std::pair<const char*, const char*>{"txt_dist2", "abc"},
                                      {"txt_k1", "1.5"},
                                      {"txt_k2", "99999999999"},
                                      {"seg", " "},
                                      {"txt_increment1", "1,5"}}) {
        EXPECT_THROW(app::EncodeCfgField(r, Field(field), Text(text)), platform::EConvertError) << field;
    }
    // One record goes through all five failures, so a single pass at the end covers them. ASSERT
    // stops at the first changed byte instead of reporting thousands.
    for (unsigned char byte : r.Bytes) ASSERT_EQ(byte, 0x5A);
}

TEST(CfgRecord, NumbersUseTheLocalesDecimalSeparator)
{
    TCfgRecord r;
    // The separator is global to the process; it is put back below so that later tests parse with
    // the one they expect.
    const char saved = platform::FormatSettings.DecimalSeparator;
    platform::FormatSettings.DecimalSeparator = ',';
    app::EncodeCfgField(r, Field("txt_dens"), Text("2,67"));
    EXPECT_EQ(DoubleAt(r.Bytes.data(), 1669), 2.67);
    EXPECT_EQ(app::DecodeCfgField(r, Field("txt_dens")).Text, "2,67");
    platform::FormatSettings.DecimalSeparator = saved;
    // The same stored bytes now read with '.', so the separator belongs to the text and not to the
    // record.
    EXPECT_EQ(app::DecodeCfgField(r, Field("txt_dens")).Text, "2.67");
}

TEST(CfgRecord, AShortInputFillsTheRecordFromItsStart)
{
    std::vector<unsigned char> input(5000, 0x42);
    // Covers nothing, one byte, a stop just before txt_k1 at 3749, an exact record and an input
    // longer than the record.
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{3749}, std::size_t{3801}, std::size_t{5000}}) {
        TCfgRecord r;
        app::LoadCfgBytes(r, input.data(), size);
        // Bytes past the input are expected to be 0 and bytes past the record to be ignored; for
        // 3749 the last 52 bytes are 0.
        const std::size_t taken = std::min<std::size_t>(size, 3801);
        for (std::size_t i = 0; i < 3801; ++i) ASSERT_EQ(r.Bytes[i], i < taken ? 0x42 : 0) << size << " " << i;
    }
}

TEST(CfgRecordFile, ReadTakesUpToOneRecordAndIgnoresTheRest)
{
    gridtest::TTempDir dir;
    const std::string path = dir.Path("morvel.cfg");
    TCfgRecord r;
    EXPECT_FALSE(app::ReadCfgRecord(path, r));  // no file
    gridtest::TBytes bytes;
    bytes.Zeros(3749);
    bytes.Data[3748] = 7;
    bytes.Write(path);
    ASSERT_TRUE(app::ReadCfgRecord(path, r));
    EXPECT_EQ(r.Bytes[3748], 7);
    // The file ended at byte 3748, so this is the first byte it did not supply.
    EXPECT_EQ(r.Bytes[3749], 0);
    bytes.Zeros(100);
    bytes.Data[3800] = 9;
    // Index 3801 is the first byte beyond one record; the read must succeed although it is there.
    bytes.Data[3801] = 10;
    bytes.Write(path);
    ASSERT_TRUE(app::ReadCfgRecord(path, r));
    EXPECT_EQ(r.Bytes[3800], 9);
    // A file that cannot be read (a folder) fails.
    EXPECT_FALSE(app::ReadCfgRecord(dir.Path(""), r));
}

TEST(CfgRecordFile, WriteReplacesTheFileWithTheWholeRecord)
{
    gridtest::TTempDir dir;
    const std::string path = dir.Path("morvel.cfg");
    gridtest::TBytes old;
    // Longer than a record on purpose: overwriting in place without truncating would leave 1199
    // old bytes at the end.
    old.Zeros(5000);
    old.Write(path);
    TCfgRecord r;
    // Neighbouring bytes differ and the pattern repeats after 256 bytes, so shifted or swapped
    // data would not compare equal.
    for (std::size_t i = 0; i < r.Bytes.size(); ++i) r.Bytes[i] = static_cast<unsigned char>(i * 7);
    ASSERT_TRUE(app::WriteCfgRecord(path, r));
    const auto written = ReadFile(path);
    ASSERT_EQ(written.size(), 3801u);  // no trailing data of the old, longer file
    EXPECT_TRUE(std::equal(written.begin(), written.end(), r.Bytes.begin()));
    // Nothing else is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path("")), {}), 1);
}

TEST(CfgRecordFile, AFolderThatTakesNoFileFailsAndCreatesNothing)
{
    gridtest::TTempDir dir;
    // The parent of the path is a regular file: no file can be made there,
    // also not by root.
    const std::string notAFolder = dir.Path("file");
    gridtest::TBytes().Text("x").Write(notAFolder);
    TCfgRecord r;
    EXPECT_FALSE(app::WriteCfgRecord(notAFolder + "/morvel.cfg", r));
    EXPECT_FALSE(app::WriteCfgRecord(dir.Path("missing/morvel.cfg"), r));
    // The one entry is the regular file made above; neither failed write may add another.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path("")), {}), 1);
    // A folder in the file's place: the new file is written but cannot
    // replace it, and is removed again.
    std::filesystem::create_directory(dir.Path("morvel.cfg"));
    // Content in the folder keeps it from being removed like an empty one to make room for the
    // file.
    gridtest::TBytes().Text("x").Write(dir.Path("morvel.cfg/inside"));
    EXPECT_FALSE(app::WriteCfgRecord(dir.Path("morvel.cfg"), r));
    // The entries are "file" and the folder; the iterator does not descend, so "inside" is not
    // counted.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path("")), {}), 2);
}

TEST(CfgRecordFile, AWriteThatFailsHalfwayLeavesTheOldFileWhole)
{
    // A file-size limit makes the write fail after 1000 bytes, as a full disk
    // would; it holds for root too.
    gridtest::TTempDir dir;
    const std::string path = dir.Path("morvel.cfg");
    TCfgRecord old;
    old.Bytes.fill(0x33);
    ASSERT_TRUE(app::WriteCfgRecord(path, old));

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without privileges.
    small.rlim_cur = 1000;
    // The default action of SIGXFSZ ends the process. Ignored, it lets the write return an error,
    // so this must come before the limit is set.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    TCfgRecord next;
    next.Bytes.fill(0x44);
    // The result is kept and checked after the limit and the signal are restored, so that a failed
    // check cannot leave them changed for later tests.
    const bool ok = app::WriteCfgRecord(path, next);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(ok);
    const auto kept = ReadFile(path);
    ASSERT_EQ(kept.size(), 3801u);
    // A write straight into the old file would have left 0x44 at its start.
    EXPECT_TRUE(std::all_of(kept.begin(), kept.end(), [](unsigned char c) { return c == 0x33; }));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path("")), {}), 1) << "temporary file left";
}
