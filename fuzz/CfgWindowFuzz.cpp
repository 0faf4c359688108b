// ReadCfgFile of the main window on arbitrary bytes of any length as its
// configuration file, on Qt's offscreen platform: a new window for every
// input is created as the program creates it (constructor, then the create
// event that loads the file into the controls). No crash, no leak (looked
// for once, at the end of the run: see scripts/fuzz), no undefined
// behaviour, and:
//   - loading shows no message (the file can always be read here, and no
//     field fails to apply);
//   - every check box shows its flag (0 unchecked, any other value checked);
//   - the close event's save then succeeds, unless a number field holds a
//     value whose text no conversion takes back (one that is not finite, or
//     so near the largest double that its 15 digits lie beyond it): "Error
//     by save config file", and no file is written;
//   - a saved file loaded into a second new window and saved again gives
//     the same bytes: one load and save brings every field to a value that
//     stays (but for a segment just above -1, which takes a second one).
#include "app/CfgRecord.h"
#include "app/Wmain.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Messages.h"
#include "platform/OpenDialog.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

std::vector<std::string> Messages;
std::string Folder;  // for the files of one input, on a memory file system where there is one

using fuzzsupport::Check;

void WriteFile(const std::string& path, const unsigned char* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) std::abort();
}

bool ReadFile(const std::string& path, Bytes& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// A new main window loaded from `cfg`, then closed, which saves to `saved`.
// True when the save wrote the file.
bool LoadAndSave(const std::string& cfg, const std::string& saved, const Bytes* flagsOf)
{
    auto window = std::make_unique<TForm1>(nullptr);
    window->CfgFileName = cfg;
    TForm1* const previous = Form1;
    Form1 = window.get();
    Messages.clear();
    window->DoCreate();
    Check(Messages.empty());
    if (flagsOf != nullptr)
        for (const app::TCfgField& f : app::CfgFields) {
            if (f.Kind != app::TCfgKind::Flag) continue;
            auto* box = dynamic_cast<platform::TCheckBox*>(window->FindComponent(f.Name));
            Check(box != nullptr);
            const bool flag = f.Offset < flagsOf->size() && (*flagsOf)[f.Offset] != 0;
            Check(box->Checked() == flag);
        }
    std::filesystem::remove(saved);
    window->CfgFileName = saved;
    platform::TCloseAction action = platform::TCloseAction::caFree;
    window->SaveCfgFile(window.get(), action);
    window.reset();
    Form1 = previous;
    // What the window system posted meanwhile goes through, as the
    // program's message loop would let it.
    platform::ProcessMessages();
    const bool written = std::filesystem::exists(saved);
    Check(written ? Messages.empty() : Messages == std::vector<std::string>{"Error by save config file"});
    return written;
}

// True when the general float format's text of `v` (15 significant digits)
// converts to no double.
bool TextConvertsToNoDouble(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.14e", v);
    return !std::isfinite(v) || std::isinf(std::strtod(text, nullptr));
}

// A number field of the record whose text a save cannot take back; a
// segment field of -1 and below (NaN included) shows "0", not its value.
bool HoldsUnconvertibleNumber(const Bytes& file)
{
    app::TCfgRecord record;
    app::LoadCfgBytes(record, file.data(), file.size());
    for (const app::TCfgField& f : app::CfgFields) {
        if (f.Kind != app::TCfgKind::Number && f.Kind != app::TCfgKind::Segment) continue;
        double v;
        std::memcpy(&v, record.Bytes.data() + f.Offset, sizeof v);
        if (f.Kind == app::TCfgKind::Segment && !(v > -1)) continue;
        if (TextConvertsToNoDouble(v)) return true;
    }
    return false;
}

// The second save gives the first one's bytes, but for a segment field that
// the first save wrote as -1 (a value just above -1 shows as "-1" in 15
// digits): loaded again it shows "0" and is saved as 0.
bool SameAfterSecondSave(const Bytes& once, const Bytes& twice)
{
    if (once.size() != twice.size()) return false;
    Bytes expected = once;
    for (const app::TCfgField& f : app::CfgFields) {
        if (f.Kind != app::TCfgKind::Segment) continue;
        double v;
        std::memcpy(&v, once.data() + f.Offset, sizeof v);
        if (v != -1) continue;
        const double zero = 0;
        std::memcpy(expected.data() + f.Offset, &zero, sizeof zero);
    }
    return twice == expected;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt keeps argc and argv for the life of the application object.
    static int argc = 1;
    static char name[] = "fuzz_cfg_window";
    static char* argv[] = {name, nullptr};
    static platform::TApplication application(argc, argv);
    platform::SetMessageHandler([](const std::string& text) { Messages.push_back(text); });
    platform::SetConfirmHandler([](const std::string&) -> bool { __builtin_trap(); });
    platform::SetExceptionHandler([](const std::string&) { __builtin_trap(); });
    platform::SetOpenDialogHandler([](platform::TOpenDialog&) -> bool { __builtin_trap(); });
    std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = base + "/morvel_cfg_window_XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    Folder = pattern;
    std::atexit([] { std::filesystem::remove_all(Folder); });
    // A first window without a file: the font libraries beneath Qt build
    // their caches here, before any input, so that the leak check after an
    // input sees only what the input left.
    LoadAndSave(Folder + "/none.cfg", Folder + "/warm.cfg", nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input = Folder + "/input.cfg", first = Folder + "/first.cfg", second = Folder + "/second.cfg";
    WriteFile(input, data, size);
    const Bytes file(data, data + size);
    const bool saved = LoadAndSave(input, first, &file);
    Check(saved == !HoldsUnconvertibleNumber(file));
    if (!saved) return 0;
    Bytes once, twice;
    Check(ReadFile(first, once) && once.size() == app::CfgRecordSize);
    Check(LoadAndSave(first, second, &once));
    Check(ReadFile(second, twice) && SameAfterSecondSave(once, twice));
    return 0;
}
