// The configuration file through the main window: loaded when the window is
// created, saved when it closes, every field at its offset.
#include "app/Wmain.h"
#include "platform/SysUtils.h"
#include "tests/app/CfgLayout.h"
#include "tests/app/MainWindowHelpers.h"
#include "tests/support/DialogScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using namespace platform;
using apptest::CfgLayout;
using apptest::DoubleAt;
using apptest::FileBytes;
using apptest::Int32At;
using apptest::LayoutOf;
using apptest::TTestMainWindow;

namespace {

using Bytes = std::vector<unsigned char>;

// A setting of one control: the text of an edit, the item of a list or radio
// group, or the state of a check box.
struct Setting {
    const char* Name;
    std::string Text;
    int Index;
    bool Checked;
};

Setting Edit(const char* name, std::string text) { return {name, std::move(text), 0, false}; }
Setting Item(const char* name, int index) { return {name, "", index, false}; }
Setting Box(const char* name, bool checked) { return {name, "", 0, checked}; }

// A value for every field, each different from the constructor's default,
// and consistent with the rules that tie controls together (T1's method
// follows its density type; a checked "Calc only Increment" holds 0 points).
const std::vector<Setting> kEverySetting = {
    Edit("dataPath", "/data/\xC5\xBDilina/stations.dat"),
    Item("CMB_dataCoord", 7),
    Edit("gridT0", "/grids/t2.grd"),
    Item("CMB_gridCoord", 4),
    Edit("seg", "25.5"),
    Box("CHB_T2", false),
    Edit("gridT3", "/grids/t31.grd"),
    Box("CHB_T3", false),
    Edit("gridT3o", "/grids/t32.grd"),
    Box("CHB_T3o", false),
    Item("CMB_FormatT2", 1),
    Item("CMB_FormatT3i", 1),
    Item("CMB_FormatT3o", 1),
    Edit("txt_grdt1", "/grids/t1.grd"),
    Item("cmb_gridt1", 6),
    Box("CHB_T1", false),
    Edit("txt_segt3i", "4"),
    Edit("txt_segt3o", "45"),
    Item("cmb_formatt1", 1),
    Box("chb_inter1", false),
    Box("chb_inter2", true),
    Box("chb_inter3i", true),
    Box("chb_inter3o", true),
    Edit("txt_dist0", "10"),
    Edit("txt_dist1", "300"),
    Edit("txt_dist2", "6000.5"),
    Edit("txt_dist3", "30000"),
    Edit("txt_dist4", "150000"),
    Box("chb_check", true),
    Item("cmb_inter1", 1),
    Item("cmb_inter2", 2),
    Item("cmb_inter3i", 1),
    Item("cmb_inter3o", 2),
    Item("rg_calc1", 0),
    Item("rg_calc2", 1),
    Item("rg_calc3i", 1),
    Item("rg_calc3o", 1),
    Edit("txt_densgrd", "/grids/density.grd"),
    Edit("txt_dens", "2.67"),
    Edit("txt_subt1", "100;200"),
    Edit("txt_subt2", "1000"),
    Edit("txt_subt31", "10000;20000"),
    Edit("txt_subt32", "50000"),
    Box("chb_fix1", true),
    Box("chb_fix2", true),
    Box("chb_fix3i", true),
    Box("chb_fix3o", true),
    Item("rg_dens1", 0),
    Item("rg_dens2", 0),
    Item("rg_dens3i", 0),
    Item("rg_dens3o", 0),
    Item("cmb_densgrd", 10),
    Edit("txt_k1", "0"),
    Edit("txt_increment1", "1.5"),
    Edit("txt_k2", "2"),
    Edit("txt_increment2", "5"),
    Edit("txt_k3i", "-1"),
    Edit("txt_increment3i", "-2.25"),
    Edit("txt_k3o", "3"),
    Edit("txt_increment3o", "10"),
    Box("chb_increment1", true),
    Box("chb_increment2", false),
    Box("chb_increment3i", false),
    Box("chb_increment3o", false),
};

void ApplySetting(TForm1& w, const Setting& s)
{
    TControl* c = w.FindComponent(s.Name);
    ASSERT_NE(c, nullptr) << s.Name;
    if (auto* e = dynamic_cast<TEdit*>(c)) e->SetText(s.Text);
    else if (auto* l = dynamic_cast<TComboBox*>(c)) l->SetItemIndex(s.Index);
    else if (auto* r = dynamic_cast<TRadioGroup*>(c)) r->SetItemIndex(s.Index);
    else if (auto* b = dynamic_cast<TCheckBox*>(c)) b->SetChecked(s.Checked);
    else FAIL() << s.Name;
}

void ExpectSetting(TForm1& w, const Setting& s)
{
    TControl* c = w.FindComponent(s.Name);
    ASSERT_NE(c, nullptr) << s.Name;
    if (auto* e = dynamic_cast<TEdit*>(c)) {
        EXPECT_EQ(e->Text(), s.Text) << s.Name;
    } else if (auto* l = dynamic_cast<TComboBox*>(c)) {
        EXPECT_EQ(l->ItemIndex(), s.Index) << s.Name;
    } else if (auto* r = dynamic_cast<TRadioGroup*>(c)) {
        EXPECT_EQ(r->ItemIndex(), s.Index) << s.Name;
    } else if (auto* b = dynamic_cast<TCheckBox*>(c)) {
        EXPECT_EQ(b->Checked(), s.Checked) << s.Name;
    }
}

// The field as the file holds it, in the setting's own terms.
void ExpectField(const Bytes& b, const Setting& s)
{
    const apptest::TTypedField& f = LayoutOf(s.Name);
    switch (f.Type) {
    case 't':
        EXPECT_EQ(apptest::TextAt(b.data(), f), s.Text) << s.Name;
        break;
    case 'i':
        EXPECT_EQ(Int32At(b.data(), f.Offset), s.Text.empty() ? s.Index : std::stoi(s.Text)) << s.Name;
        break;
    case 'd':
        EXPECT_EQ(DoubleAt(b.data(), f.Offset), std::stod(s.Text)) << s.Name;
        break;
    case 'f':
        EXPECT_EQ(b[f.Offset], s.Checked ? 1 : 0) << s.Name;
        break;
    default:
        ADD_FAILURE() << s.Name;
    }
}

class ConfigFile : public ::testing::Test {
protected:
    gridtest::TTempDir Dir;
    std::string Path = Dir.Path("morvel.cfg");
    testsupport::DialogScript Script;

    // Creates a window from `bytes` written as the configuration file.
    std::unique_ptr<TTestMainWindow> Load(const Bytes& bytes)
    {
        gridtest::TBytes file;
        file.Data = bytes;
        file.Write(Path);
        return std::make_unique<TTestMainWindow>(Path);
    }
    // The file a window with the constructor's defaults saves.
    Bytes DefaultRecord()
    {
        TTestMainWindow w(Dir.Path("defaults.cfg"));
        w->Close();
        return FileBytes(Dir.Path("defaults.cfg"));
    }
};

}  // namespace

TEST_F(ConfigFile, EveryFieldFindsAControlOfItsKind)
{
    // The record is bound to the controls by their names when it is loaded
    // and saved: a renamed control, or one of another kind, would hold no
    // setting. Each field holds its own control.
    TTestMainWindow w(Path);
    std::set<const TControl*> bound;
    for (const app::TCfgField& f : app::CfgFields) {
        if (f.Kind == app::TCfgKind::Reserved) {
            EXPECT_EQ(w->CfgControl(f), nullptr);
            continue;
        }
        const TControl* c = w->FindComponent(f.Name);
        ASSERT_NE(c, nullptr) << f.Name;
        bool ofItsKind = false;
        switch (f.Kind) {
        case app::TCfgKind::Text:
        case app::TCfgKind::Points:
        case app::TCfgKind::Number:
        case app::TCfgKind::Segment:
            ofItsKind = dynamic_cast<const TEdit*>(c) != nullptr;
            break;
        case app::TCfgKind::Index:
            ofItsKind = dynamic_cast<const TComboBox*>(c) != nullptr || dynamic_cast<const TRadioGroup*>(c) != nullptr;
            break;
        case app::TCfgKind::Flag:
            ofItsKind = dynamic_cast<const TCheckBox*>(c) != nullptr;
            break;
        case app::TCfgKind::Reserved:
            break;
        }
        EXPECT_TRUE(ofItsKind) << f.Name;
        EXPECT_EQ(w->CfgControl(f), ofItsKind ? c : nullptr) << f.Name;
        EXPECT_TRUE(bound.insert(c).second) << f.Name << " shares its control with another field";
    }
    EXPECT_EQ(bound.size() + 1, std::size(CfgLayout));  // every field but the reserved byte
}

TEST_F(ConfigFile, AFieldFindsNoControlUnderAnotherNameOrOfAnotherKind)
{
    // What a renamed control or a field of the wrong kind would meet: no
    // control, so that loading and saving fail instead of going past it.
    TTestMainWindow w(Path);
    using K = app::TCfgKind;
    const struct {
        const char* Name;
        K Kind;
        const TControl* Expected;
    } cases[] = {
        {"txt_dist5", K::Number, nullptr},       // no control of that name
        {"Txt_dist0", K::Number, nullptr},       // names are matched exactly
        {"txt_dist0", K::Number, w->txt_dist0},  // an edit for each kind of text or number
        {"txt_dist0", K::Index, nullptr},
        {"txt_dist0", K::Flag, nullptr},
        {"cmb_inter1", K::Index, w->cmb_inter1},  // a list or a radio group for an item
        {"rg_calc1", K::Index, w->rg_calc1},
        {"cmb_inter1", K::Text, nullptr},
        {"rg_calc1", K::Points, nullptr},
        {"rg_calc1", K::Flag, nullptr},
        {"chb_check", K::Flag, w->chb_check},  // a check box for a flag
        {"chb_check", K::Index, nullptr},
        {"chb_check", K::Segment, nullptr},
        {"Label1", K::Text, nullptr},  // a label holds no setting
        {"Label1", K::Index, nullptr},
        {"btn_Exit", K::Flag, nullptr},
        {"txt_dist0", K::Reserved, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(w->CfgControl(app::TCfgField{c.Name, 0, 8, c.Kind}), c.Expected)
            << c.Name << " as kind " << static_cast<int>(c.Kind);
}

TEST_F(ConfigFile, TheFirstCloseWithoutAFileSavesTheConstructorsDefaults)
{
    TTestMainWindow w(Path);
    EXPECT_EQ(w->Caption(), "Morvel32");
    EXPECT_FALSE(std::filesystem::exists(Path));
    w->Show();
    w->Widget()->close();  // the window frame's close
    EXPECT_FALSE(w->Showing());
    const Bytes b = FileBytes(Path);
    ASSERT_EQ(b.size(), 3801u);
    EXPECT_EQ(DoubleAt(b.data(), 1372), 166730.0);  // txt_dist4
    EXPECT_EQ(DoubleAt(b.data(), 1669), 1.0);       // txt_dens
    EXPECT_EQ(Int32At(b.data(), 256), 1);           // CMB_dataCoord: "JTSK03 (x,y)"
    EXPECT_EQ(DoubleAt(b.data(), 520), 30.0);       // seg
    EXPECT_EQ(DoubleAt(b.data(), 1316), 3.0);       // txt_segt3i
    EXPECT_EQ(b[1336], 1);                          // chb_inter1
    EXPECT_EQ(b[1315], 1);                          // CHB_T1
    EXPECT_EQ(Int32At(b.data(), 3729), 1);          // rg_dens1: "Const density"
    EXPECT_EQ(Int32At(b.data(), 1398), 1);          // rg_calc1: "Polyhedral body"
    EXPECT_EQ(b[1380], 0);                          // the reserved byte of a record that never came from a file
    EXPECT_EQ(b[0], 0);                             // dataPath empty
    EXPECT_TRUE(Script.Messages().empty());
}

TEST_F(ConfigFile, EverySettingIsSavedAtItsOffsetAndSurvivesARestart)
{
    {
        TTestMainWindow w(Path);
        for (const Setting& s : kEverySetting) ApplySetting(*w, s);
        for (const Setting& s : kEverySetting) ExpectSetting(*w, s);  // the settings hold together
        w->Close();
    }  // the window is destroyed, as at the program's end
    const Bytes saved = FileBytes(Path);
    ASSERT_EQ(saved.size(), 3801u);
    ASSERT_EQ(kEverySetting.size() + 1, std::size(CfgLayout));  // every field but the reserved byte
    for (const Setting& s : kEverySetting) ExpectField(saved, s);

    TTestMainWindow again(Path);
    for (const Setting& s : kEverySetting) ExpectSetting(*again, s);
    EXPECT_EQ(again->TabSheet1->Caption(), "T1(10 - 300m)");
    EXPECT_EQ(again->TabSheet3->Caption(), "T31(6000.5 - 30000m)");
    EXPECT_EQ(again->PageControl1->ActivePage(), again->TabSheet1);
    // A second save of what was loaded gives the same file.
    again->Close();
    EXPECT_EQ(FileBytes(Path), saved);
    EXPECT_TRUE(Script.Messages().empty());
}

TEST_F(ConfigFile, EmptyAndMinusOneSegmentsComeBackAsZero)
{
    {
        TTestMainWindow w(Path);
        w->seg->SetText("");
        w->txt_segt3i->SetText("");
        w->Close();
    }
    Bytes b = FileBytes(Path);
    EXPECT_EQ(DoubleAt(b.data(), 520), 0.0);
    EXPECT_EQ(DoubleAt(b.data(), 1316), 0.0);
    apptest::PutDouble(b.data(), 1324, -1.0);   // txt_segt3o
    apptest::PutDouble(b.data(), 1669, -1.0);   // txt_dens: no such rule
    apptest::PutDouble(b.data(), 3753, -0.5);   // txt_increment1
    auto w = Load(b);
    EXPECT_EQ((*w)->seg->Text(), "0");
    EXPECT_EQ((*w)->txt_segt3i->Text(), "0");
    EXPECT_EQ((*w)->txt_segt3o->Text(), "0");
    EXPECT_EQ((*w)->txt_dens->Text(), "-1");
    EXPECT_EQ((*w)->txt_increment1->Text(), "-0.5");
    apptest::PutDouble(b.data(), 1324, -0.5);
    w = Load(b);
    EXPECT_EQ((*w)->txt_segt3o->Text(), "-0.5");
    EXPECT_TRUE(Script.Messages().empty());
}

TEST_F(ConfigFile, ASettingThatDoesNotConvertKeepsThePreviousFile)
{
    {
        TTestMainWindow w(Path);
        w->txt_dist4->SetText("150000");
        w->Close();
    }
    const Bytes before = FileBytes(Path);
    ASSERT_EQ(before.size(), 3801u);
    for (const auto& [edit, text] : std::vector<std::pair<TEdit* TForm1::*, const char*>>{
             {&TForm1::txt_dist2, "abc"}, {&TForm1::txt_k3i, "1.5"}, {&TForm1::txt_dens, ""}}) {
        testsupport::DialogScript script;
        TTestMainWindow w(Path);
        w->txt_subt1->SetText("100");  // collected before the failing edit
        ((*w).*edit)->SetText(text);
        w->Show();
        w->Close();
        EXPECT_EQ(script.Messages(), std::vector<std::string>{"Error by save config file"}) << text;
        EXPECT_FALSE(w->Showing()) << "the window closes all the same";
        EXPECT_EQ(FileBytes(Path), before) << text;
    }
}

TEST_F(ConfigFile, AShortFileLoadsTheFieldsItHoldsAndLeavesTheRestAtZero)
{
    Bytes b = DefaultRecord();
    apptest::PutInt32(b.data(), 3745, 4);  // cmb_densgrd, the last field before txt_k1
    for (std::size_t k : {3749u, 3761u, 3773u, 3785u}) apptest::PutInt32(b.data(), k, 2);
    for (std::size_t d : {3753u, 3765u, 3777u, 3789u}) apptest::PutDouble(b.data(), d, 5.0);
    // The whole record: everything loads.
    auto w = Load(b);
    EXPECT_EQ((*w)->txt_k1->Text(), "2");
    EXPECT_EQ((*w)->txt_increment3o->Text(), "5");

    // A file of 3749 bytes ends where txt_k1 begins.
    b.resize(3749);
    w = Load(b);
    EXPECT_EQ((*w)->cmb_densgrd->ItemIndex(), 4);
    EXPECT_EQ((*w)->txt_dist4->Text(), "166730");
    for (TEdit* e : {(*w)->txt_k1, (*w)->txt_k2, (*w)->txt_k3i, (*w)->txt_k3o, (*w)->txt_increment1,
                     (*w)->txt_increment2, (*w)->txt_increment3i, (*w)->txt_increment3o})
        EXPECT_EQ(e->Text(), "0") << e->Name();
    for (TCheckBox* c : {(*w)->chb_increment1, (*w)->chb_increment2, (*w)->chb_increment3i, (*w)->chb_increment3o})
        EXPECT_FALSE(c->Checked()) << c->Name();

    // An empty file zeroes everything: no zone, every item 0, zero distances.
    w = Load({});
    EXPECT_FALSE((*w)->CHB_T1->Checked());
    EXPECT_EQ((*w)->txt_dist4->Text(), "0");
    EXPECT_EQ((*w)->CMB_dataCoord->ItemIndex(), 0);
    EXPECT_EQ((*w)->TabSheet4->Caption(), "T32(0 - 0m)");

    // Bytes beyond the record are ignored.
    b = DefaultRecord();
    b.resize(5000, 0xFF);
    w = Load(b);
    EXPECT_TRUE(Script.Messages().empty());
    (*w)->Close();
    EXPECT_EQ(FileBytes(Path).size(), 3801u);
}

TEST_F(ConfigFile, TextsAreStoredCutToTheirFieldWithoutSplittingACharacter)
{
    const std::string long600(600, '7');
    const std::string path255 = "/" + std::string(253, 'd') + "\xC3\xA9";  // 256 bytes, é last
    {
        TTestMainWindow w(Path);
        w->txt_subt2->SetText(long600);
        w->dataPath->SetText(path255);
        w->Close();
    }
    const Bytes b = FileBytes(Path);
    EXPECT_EQ(apptest::TextAt(b.data(), LayoutOf("txt_subt2")), long600.substr(0, 511));
    EXPECT_EQ(b[2189 + 511], 0);
    EXPECT_EQ(apptest::TextAt(b.data(), LayoutOf("dataPath")), path255.substr(0, 254));
    TTestMainWindow w(Path);
    EXPECT_EQ(w->txt_subt2->Text(), long600.substr(0, 511));
    EXPECT_EQ(w->dataPath->Text(), path255.substr(0, 254));
}

TEST_F(ConfigFile, LoadingRaisesTheDependentControlsButNotTheUserTypeRule)
{
    Bytes b = DefaultRecord();
    apptest::PutInt32(b.data(), 256, 11);    // CMB_dataCoord: user coordinates
    apptest::PutInt32(b.data(), 1402, 1);    // rg_calc2: prisms
    apptest::PutInt32(b.data(), 1406, 1);    // rg_calc3i: prisms
    apptest::PutInt32(b.data(), 1410, 0);    // rg_calc3o: template
    apptest::PutInt32(b.data(), 1398, 1);    // rg_calc1: polyhedral body ...
    apptest::PutInt32(b.data(), 3729, 0);    // ... but rg_dens1: density grid
    apptest::PutInt32(b.data(), 3785, 5);    // txt_k3o
    b[3800] = 1;                             // chb_increment3o
    apptest::PutInt32(b.data(), 3761, 4);    // txt_k2 ...
    b[3798] = 0;                             // ... chb_increment2 unchecked
    apptest::PutDouble(b.data(), 1348, 300); // txt_dist1
    b[1381] = 0;                             // chb_check unchecked
    auto w = Load(b);
    TForm1& f = **w;
    EXPECT_FALSE(f.seg->Enabled());
    EXPECT_FALSE(f.Label6->Enabled());
    EXPECT_FALSE(f.txt_segt3i->Enabled());
    EXPECT_FALSE(f.Label14->Enabled());
    EXPECT_TRUE(f.txt_segt3o->Enabled());
    EXPECT_EQ(f.rg_calc1->ItemIndex(), 0);  // moved by the density type
    EXPECT_EQ(f.txt_k3o->Text(), "0");
    EXPECT_FALSE(f.txt_k3o->Enabled());
    EXPECT_FALSE(f.Label38->Enabled());
    EXPECT_EQ(f.txt_k2->Text(), "4");
    EXPECT_TRUE(f.txt_k2->Enabled());
    EXPECT_EQ(f.TabSheet1->Caption(), "T1(0 - 300m)");
    EXPECT_EQ(f.TabSheet2->Caption(), "T2(300 - 5240m)");
    // The user type as loaded imposes nothing.
    EXPECT_EQ(f.CMB_dataCoord->ItemIndex(), 11);
    EXPECT_TRUE(f.TabSheet3->SheetEnabled());
    EXPECT_TRUE(f.TabSheet4->SheetEnabled());
    EXPECT_TRUE(f.CHB_T3->Enabled() && f.CHB_T3->Checked());
    EXPECT_FALSE(f.chb_check->Checked());
    EXPECT_EQ(f.cmb_gridt1->ItemIndex(), 1);
    // Nor does loading touch the visibility of the "Calc only Increment" boxes.
    for (TCheckBox* c : {f.chb_increment1, f.chb_increment2, f.chb_increment3i, f.chb_increment3o})
        EXPECT_TRUE(c->Visible()) << c->Name();

    // With a constant density, T1's method keeps what the file holds.
    apptest::PutInt32(b.data(), 3729, 1);
    apptest::PutInt32(b.data(), 1398, 0);
    w = Load(b);
    EXPECT_EQ((**w).rg_calc1->ItemIndex(), 0);
    EXPECT_TRUE(Script.Messages().empty());
}

TEST_F(ConfigFile, ItemsOutsideTheirListsAndTheReservedByteAreKeptAsTheyCome)
{
    Bytes b = DefaultRecord();
    b[1380] = 0x5A;
    apptest::PutInt32(b.data(), 3745, 50);  // cmb_densgrd: no such item
    apptest::PutInt32(b.data(), 1402, 7);   // rg_calc2
    apptest::PutInt32(b.data(), 1382, -3);  // cmb_inter1
    auto w = Load(b);
    EXPECT_EQ((**w).cmb_densgrd->ItemIndex(), -1);  // a list shows no item
    EXPECT_EQ((**w).rg_calc2->ItemIndex(), 1);      // a radio group its last one
    EXPECT_EQ((**w).cmb_inter1->ItemIndex(), -1);
    (**w).Close();
    const Bytes saved = FileBytes(Path);
    EXPECT_EQ(saved[1380], 0x5A);
    EXPECT_EQ(Int32At(saved.data(), 3745), -1);
    EXPECT_TRUE(Script.Messages().empty());
}

TEST_F(ConfigFile, AFileThatCannotBeReadLeavesTheDefaults)
{
    // The file exists but no byte of it can be read, also not by root.
    auto w = std::make_unique<TForm1>(nullptr);
    w->CfgFileName = "/proc/self/mem";
    w->PageControl1->SetActivePage(w->TabSheet3);
    w->TabSheet1->SetCaption("untouched");
    w->DoCreate();
    EXPECT_EQ(Script.Messages(), std::vector<std::string>{"Error by read config file - use default"});
    EXPECT_EQ(w->Caption(), "Morvel32");
    EXPECT_EQ(w->txt_dist4->Text(), "166730");
    EXPECT_EQ(w->PageControl1->ActivePage(), w->TabSheet3);  // captions and the first tab are skipped
    EXPECT_EQ(w->TabSheet1->Caption(), "untouched");
}

TEST_F(ConfigFile, LoadingShowsTheFirstTabAndNoFileLeavesTheTabsAsTheyAre)
{
    const Bytes b = DefaultRecord();
    gridtest::TBytes file;
    file.Data = b;
    file.Write(Path);
    for (const bool withFile : {true, false}) {
        auto w = std::make_unique<TForm1>(nullptr);
        w->CfgFileName = withFile ? Path : Dir.Path("none.cfg");
        w->PageControl1->SetActivePage(w->TabSheet3);
        w->TabSheet2->SetCaption("as it was");
        w->DoCreate();
        EXPECT_EQ(w->PageControl1->ActivePage(), withFile ? w->TabSheet1 : w->TabSheet3) << withFile;
        EXPECT_EQ(w->TabSheet2->Caption(), withFile ? "T2(250 - 5240m)" : "as it was") << withFile;
    }
    EXPECT_TRUE(Script.Messages().empty());
}

TEST_F(ConfigFile, ASaveIntoAFolderThatTakesNoFileSaysSo)
{
    gridtest::TBytes().Text("x").Write(Dir.Path("file"));
    TTestMainWindow w(Dir.Path("file/morvel.cfg"));
    w->Show();
    w->Close();
    EXPECT_EQ(Script.Messages(), std::vector<std::string>{"Error by save config file"});
    EXPECT_FALSE(w->Showing());
}

TEST(ConfigFilePath, IsTheExecutablesPathWithItsExtensionReplaced)
{
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(Form1->CfgFileName, exe.replace_extension(".cfg").string());
}
