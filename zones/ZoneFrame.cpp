#include "zones/ZoneFrame.h"

#include "coordinates/Geolat.h"
#include "grids/Gridimport.h"
#include "platform/Dialogs.h"
#include "platform/FloatingPoint.h"
#include "platform/Messages.h"
#include "platform/StreamReader.h"
#include "platform/SysUtils.h"
#include "zones/CalcHeights.h"
#include "zones/ZoneConstants.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <utility>

namespace zones {

const char* const UserDensityGridOnSphereMessage =
    "Density grid in User X-easting, Y-northing coordinates can not be used for T31 and T32";
const char* const CancelQuestion = "Cancel calculation?";

namespace {

constexpr const char* OpenError = "Error by opening file ";
constexpr const char* WriteError = "Error by writing file ";
constexpr const char* TemplateLine = "Calculation method....: Template method";
constexpr const char* PrismsLine = "Calculation method....: Triangular prisms method";

constexpr TZoneRules T1Rules{
    .CaptionFormat = "T1 (%10.0lf - %10.0lf m)",
    .CaptionTime = TCaptionTime::BeforeShow,
    .MessagesAfterShow = true,
    .BarToZeroAtShow = true,
    .MessagesAfterBar = true,
    .AppendGrd = true,
    .Sphere = false,
    .Margin = 1,
    .TinyBaseHeight = true,
    .AskAfterRow = false,
    .StationEnd = TStationEndRule::Question,
    .ZoneTag = "_ntc1_",
    .ResultName = "NTE1",
    .TailName = "T1",
    .SegmentFormat = nullptr,
    .MethodLine = PrismsLine,
    .OpenErrorPrefix = OpenError,
};

constexpr TZoneRules T1PolyhedralRules = [] {
    TZoneRules r = T1Rules;
    r.AskAfterRow = true;
    r.MethodLine = "Calculation method....: Polyhedral body";
    return r;
}();

constexpr TZoneRules T2Rules{
    .CaptionFormat = "T2 (%8.2lf - %8.2lf m)",
    .CaptionTime = TCaptionTime::BeforeShow,
    .MessagesAfterShow = true,
    .BarToZeroAtShow = false,
    .MessagesAfterBar = true,
    .AppendGrd = true,
    .Sphere = false,
    .Margin = 0,
    .TinyBaseHeight = true,
    .AskAfterRow = true,
    .StationEnd = TStationEndRule::EndWithoutQuestion,
    .ZoneTag = "_ntc2_",
    .ResultName = "NTE2",
    .TailName = "T2",
    .SegmentFormat = "Segment size [m]......: %lf",
    .MethodLine = TemplateLine,
    .OpenErrorPrefix = OpenError,
};

constexpr TZoneRules T2PrismsRules = [] {
    TZoneRules r = T2Rules;
    r.CaptionFormat = "T2 (%10.0lf - %10.0lf m)";
    r.TinyBaseHeight = false;
    r.AskAfterRow = false;
    r.StationEnd = TStationEndRule::Question;
    r.SegmentFormat = nullptr;
    r.MethodLine = PrismsLine;
    return r;
}();

// T31 by the template method lets no messages through once its bar is set;
// its T32 twin does, and sets its caption only once the ring table is laid
// out.
constexpr TZoneRules T31Rules{
    .CaptionFormat = "T31 (%8.2lf - %8.2lf m)",
    .CaptionTime = TCaptionTime::BeforeShow,
    .MessagesAfterShow = true,
    .BarToZeroAtShow = false,
    .MessagesAfterBar = false,
    .AppendGrd = false,
    .Sphere = true,
    .Margin = 0,
    .TinyBaseHeight = false,
    .AskAfterRow = true,
    .StationEnd = TStationEndRule::EndWithoutQuestion,
    .ZoneTag = "_ntc31_",
    .ResultName = "NTE31",
    .TailName = "T31",
    .SegmentFormat = "Segment size [sec]....: %lf",
    .MethodLine = TemplateLine,
    .OpenErrorPrefix = OpenError,
};

constexpr TZoneRules T32Rules = [] {
    TZoneRules r = T31Rules;
    r.CaptionFormat = "T32 (%8.2lf - %8.2lf m)";
    r.CaptionTime = TCaptionTime::AfterPreparation;
    r.MessagesAfterBar = true;
    r.ZoneTag = "_ntc32_";
    r.ResultName = "NTE32";
    r.TailName = "T32";
    return r;
}();

// The prisms on the sphere set their caption before showing, let no messages
// through before the scan, and put two blanks before the path of a result
// file that cannot be created.
constexpr TZoneRules SpherePrisms(TZoneRules r)
{
    r.CaptionTime = TCaptionTime::BeforeShow;
    r.MessagesAfterShow = false;
    r.MessagesAfterBar = true;
    r.SegmentFormat = nullptr;
    r.MethodLine = PrismsLine;
    r.OpenErrorPrefix = "Error by opening file  ";
    return r;
}

// In the order of TZoneComputation.
constexpr TZoneRules Rules[] = {
    T1Rules, T1PolyhedralRules, T2Rules, T2PrismsRules, T31Rules, SpherePrisms(T31Rules), T32Rules, SpherePrisms(T32Rules),
};
static_assert(std::size(Rules) == static_cast<std::size_t>(TZoneComputation::T32Prisms) + 1);

// Clears the watched flags. Testing them is cheap, clearing them reloads the
// floating-point environment: it is done only when one is raised.
void ClearFlags()
{
    if (platform::FloatingPointErrorRaised()) platform::ClearFloatingPointErrors();
}

// Window operations and pending messages run between the frame's flag
// tests: they leave the flags as they found them.
template <class F>
auto KeepingFlags(F&& f)
{
    const platform::TFloatingPointFlagsKept kept;
    return f();
}

void LetMessagesThrough() { KeepingFlags([] { platform::ProcessMessages(); }); }

// True when the call is to end where a cancel question is due: at once when
// the program closes, after Yes when Cancel was clicked; No clears the flag.
bool CancelConfirmed(TProgressFields& fields)
{
    if (fields.AbortRequested != 0) return true;
    if (fields.CancelRequested == 0) return false;
    if (platform::ConfirmYesNo(CancelQuestion)) return true;
    fields.CancelRequested = 0;
    return false;
}

template <class... Args, class... Values>
void Call(const std::function<void(Args...)>& hook, Values&&... values)
{
    if (hook) KeepingFlags([&] { hook(std::forward<Values>(values)...); });
}

// Closes the progress window on every way out of a call once it was shown.
class TShownWindow {
public:
    explicit TShownWindow(const TProgressHooks& hooks) : Hooks(hooks) { Call(Hooks.Show); }
    ~TShownWindow() { Call(Hooks.Close); }
    TShownWindow(const TShownWindow&) = delete;
    TShownWindow& operator=(const TShownWindow&) = delete;

private:
    const TProgressHooks& Hooks;
};

bool OnlyFinite(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// The grid window around the stations' extent widened by the outer distance:
// in the grid's units on the plane; on the sphere as an angle d in latitude
// and a longitude difference e at the window's northern edge [degrees].
void GridWindow(const TZoneRules& rules, const TExtent& extent, double outer, double& xmin, double& xmax, double& ymin,
                double& ymax)
{
    double ex = outer, ey = outer;
    if (rules.Sphere) {
        ey = outer * 360 / (TwoPi * SphereRadius);
        ex = outer * 360 / (std::cos((extent.YMax + ey) * DegToRad) * TwoPi * SphereRadius);
    }
    xmin = extent.XMin - ex;
    xmax = extent.XMax + ex;
    ymin = extent.YMin - ey;
    ymax = extent.YMax + ey;
}

std::string GridPathAsUsed(const TZoneRules& rules, const std::string& path)
{
    if (rules.AppendGrd && path.find('.') == std::string::npos) return path + ".grd";
    return path;
}

THeaderValues Header(const TZoneRules& rules, const TZoneArguments& args, const TRunSettings& settings,
                     const std::string& gridFile)
{
    THeaderValues h;
    h.DataFile = args.DataFile;
    h.DataCoordText = settings.DataCoordText;
    h.ConstDensityLine = settings.ConstDensityType;
    h.ConstDensity = settings.ConstDensity;
    h.DensityGridText = settings.DensityGridText;
    h.Increment = settings.Increment;
    h.UseInterpolatedHeight = settings.UseInterpolatedHeight;
    h.GridFile = gridFile;
    h.GridCoordLine = std::string("Grid coordinate.......: ") + (rules.Sphere ? "WGS84" : settings.GridCoordText);
    h.FormatText = settings.FormatText;
    h.InterpText = settings.InterpText;
    h.Inner = settings.Inner;
    h.Outer = settings.Outer;
    h.SegmentFormat = rules.SegmentFormat;
    h.Segment = args.Segment;
    h.MethodLine = rules.MethodLine;
    h.ColumnLine = ColumnLine(rules.ResultName, rules.TailName, settings.UseDensityGrid);
    return h;
}

}  // namespace

const TZoneRules& ZoneRules(TZoneComputation computation) { return Rules[static_cast<std::size_t>(computation)]; }

bool ScanDataFile(TProgressFields& fields)
{
    fields.Extent = ScanStations(fields.DataFileName, fields.DataCoord, fields.TargetType);
    return true;
}

double StationDensity(const TRunSettings& settings, TCoordinate& engine, int targetType, std::uint32_t methodCode,
                      double tx, double ty)
{
    if (!settings.UseDensityGrid) return settings.ConstDensity;
    const int t = settings.DensityGridType;
    double dx, dy;
    ToDensityType(engine, targetType, t, tx, ty, dx, dy);
    if (t == SjtskType || t == Sjtsk03Type) SjtskForm(dx, dy);
    return settings.DensityGrid->Interpolate(dx, dy, methodCode, IsGeographicType(t) ? 1 : 0);
}

TZoneRows::TZoneRows(const TZoneRules& rules, const TRunSettings& settings, TProgressFields& fields, TResultFile& file,
                     const TGridImport& grid, const TZoneStation& station, bool geographicRows,
                     char decimalSeparator)
    : Rules(rules), Settings(settings), Fields(fields), File(file), Grid(grid), Station(station),
      GeographicRows(geographicRows), DecimalSeparator(decimalSeparator)
{
}

bool TZoneRows::NodeReadFailed() const
{
    return Grid.NodeReadFailed() ||
           (Settings.UseDensityGrid && Settings.DensityGrid != nullptr && Settings.DensityGrid->NodeReadFailed());
}

void TZoneRows::WriteRow(double hc, double result, double second)
{
    // A row that needed a node the file could not give is no result.
    if (NodeReadFailed()) return;
    const TZoneStation& s = Station;
    const double last = Settings.UseDensityGrid ? s.Density : second;
    const double hMinusHi = s.H - s.Hi;
    platform::RaiseFloatingPointErrors();
    if (!OnlyFinite({s.X, s.Y, s.H, hc, hMinusHi, result, last})) throw platform::EInvalidOp();
    File.WriteLine(FormatRow(GeographicRows, Settings.UseDensityGrid, DecimalSeparator, s.X, s.Y, s.Name, s.H, hc,
                             hMinusHi, result, last));
}

bool TZoneRows::AfterRow()
{
    // A row that the result file could not take, or that was not written
    // for a grid node that could not be read, ends the call at once.
    if (File.Failed() || NodeReadFailed()) return false;
    if (!Rules.AskAfterRow) return true;
    return CancelPoint();
}

bool TZoneRows::CancelPoint()
{
    LetMessagesThrough();
    return !CancelConfirmed(Fields);
}

bool RunZoneFrame(const TZoneRules& rules, const TZoneArguments& args, const TRunSettings& settings,
                  TProgressFields& fields, const TProgressHooks& hooks, const TZonePart& part)
{
    // A routine's message about a bad input shows once in this call.
    platform::TMessageOnceScope onceScope;

    // Start.
    fields.CancelRequested = 0;
    fields.AbortRequested = 0;
    fields.DataFileName = args.DataFile;
    fields.DataCoord = args.DataCoord;
    fields.TargetType = rules.Sphere ? Etrs89Type : GridListType(args.GridCoord);
    fields.Extent = TExtent();
    const std::string gridFile = GridPathAsUsed(rules, args.GridFile);
    const auto methodCode = static_cast<std::uint32_t>(args.Interp + 2);
    const std::uint8_t geographic = rules.Sphere ? 1 : 0;
    const char separator = platform::FormatSettings.DecimalSeparator;
    if (settings.UseDensityGrid && settings.DensityGrid == nullptr)
        throw platform::Exception("No density grid is loaded for the computation");
    // An infinite distance divided by a finite segment or ring width gives an
    // infinite count without raising a flag, and a template of no rings would
    // write rows of 0: a distance that is no finite number is refused here.
    if (!OnlyFinite({settings.Inner, settings.Outer})) throw platform::EInvalidOp();

    // The window.
    const std::string caption = FormatString(rules.CaptionFormat, settings.Inner, settings.Outer);
    if (rules.CaptionTime == TCaptionTime::BeforeShow) Call(hooks.SetCaption, caption);
    TShownWindow window(hooks);
    if (rules.BarToZeroAtShow) Call(hooks.SetPosition, 0);
    if (rules.MessagesAfterShow) LetMessagesThrough();
    if (rules.Sphere && settings.UseDensityGrid && settings.DensityGridType == UserType) {
        platform::ShowMessage(UserDensityGridOnSphereMessage);
        return false;
    }

    // Count and extent of the stations.
    ClearFlags();
    try {
        ScanDataFile(fields);
    } catch (const platform::EFOpenError& e) {
        platform::ShowMessage(e.Message());
        return false;
    }
    platform::RaiseFloatingPointErrors();
    if (fields.Extent.Count == 0) return true;

    // The grid window, the coordinate engine, the bar.
    TGridImport grid;
    grid.MemoryReserve = settings.GridMemoryReserve;
    double xmin, xmax, ymin, ymax;
    GridWindow(rules, fields.Extent, settings.Outer, xmin, xmax, ymin, ymax);
    if (!grid.LoadGrid(gridFile, xmin, xmax, ymin, ymax, rules.Margin)) return false;
    TCoordinate engine;
    Call(hooks.SetMax, fields.Extent.Count);
    Call(hooks.SetPosition, 0);
    if (rules.MessagesAfterBar) LetMessagesThrough();

    const TZoneCall call{rules, args, settings, gridFile, fields.TargetType, methodCode, geographic, grid, engine,
                         fields.Extent};
    if (part.Prepare) {
        ClearFlags();
        if (!part.Prepare(call)) return false;
        platform::RaiseFloatingPointErrors();
    }

    // The data file again, the result file and its header.
    std::optional<platform::TStreamReader> reader;
    try {
        reader.emplace(fields.DataFileName);
    } catch (const platform::EFOpenError& e) {
        platform::ShowMessage(e.Message());
        return false;
    }
    if (rules.CaptionTime == TCaptionTime::AfterPreparation) Call(hooks.SetCaption, caption);
    fields.OutFileName = ResultFileName(fields.DataFileName, rules.ZoneTag, settings.Inner, settings.Outer);
    TResultFile out;
    if (!out.Create(fields.OutFileName)) {
        platform::ShowMessage(rules.OpenErrorPrefix + fields.OutFileName);
        return false;
    }
    for (const std::string& line : HeaderLines(Header(rules, args, settings, gridFile))) out.WriteLine(line);
    // The header is handed to the system before the first station: a full
    // disk shows before the computing, not after it.
    bool goOn = out.Flush();

    // The stations.
    TZoneStation station;
    station.Heights.reserve(static_cast<std::size_t>(
        std::max(0, CalcHeightCount(settings.IncrementOnly, settings.Increment, settings.PointsAround))));
    const bool geographicRows =
        IsGeographicType(args.DataCoord) || (rules.Sphere && args.DataCoord == UserType);
    TZoneRows rows(rules, settings, fields, out, grid, station, geographicRows, separator);
    int read = 0;
    std::string line;
    while (goOn && !reader->EndOfStream()) {
        line = reader->ReadLine();
        CleanDataLine(line, separator);
        if (!ParseDataLine(line, station.X, station.Y, station.Name, station.H)) continue;
        ClearFlags();
        ++read;
        ConvertStation(engine, args.DataCoord, fields.TargetType, station.X, station.Y, station.Tx, station.Ty);
        station.Hi = grid.Interpolate(station.Tx, station.Ty, methodCode, geographic);
        station.Hc = settings.UseInterpolatedHeight ? station.Hi : station.H;
        if (rules.TinyBaseHeight && station.Hc == 0) station.Hc = 0.0001;
        FillCalcHeights(station.Hc, settings.IncrementOnly, settings.Increment, settings.PointsAround,
                        station.Heights);
        station.Density = StationDensity(settings, engine, fields.TargetType, methodCode, station.Tx, station.Ty);

        const TStationEnd end = part.ComputeStation(call, station, rows);
        // A node that could not be read (also for a station without rows)
        // ends the call with false after the grid's one message.
        if (rows.NodeReadFailed()) {
            goOn = false;
            break;
        }
        if (out.Failed() || end == TStationEnd::EndCall) break;
        if (end == TStationEnd::FailCall) {
            goOn = false;
            break;
        }
        if (end == TStationEnd::Skipped) continue;

        Call(hooks.SetPosition, read);
        LetMessagesThrough();
        if (fields.AbortRequested != 0) break;
        if (fields.CancelRequested != 0 &&
            (rules.StationEnd == TStationEndRule::EndWithoutQuestion || CancelConfirmed(fields)))
            break;
    }

    // Every end but an exception's closes the file here. One that could not
    // be written whole (the header, a row, or what was still buffered) ends
    // the run, whatever the stations' end said; it keeps what the device
    // took.
    if (!out.Close()) {
        platform::ShowMessage(WriteError + fields.OutFileName);
        return false;
    }
    return goOn;
}

}  // namespace zones
