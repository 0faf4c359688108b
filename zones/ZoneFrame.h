// The frame that every zone computation runs in, written once: one call
// shows the progress window, scans the data file, loads the grid window,
// opens the result file and writes its header, then for every station
// converts it, finds its height, its computation heights and its density,
// lets the zone compute its rows, and steps the progress bar; cancelling and
// every exit (failures, cancels, exceptions) are handled here.
//
// The frame knows no window: a caller hands it the call's arguments, the run
// parameters (TRunSettings), the fields of its progress window
// (TProgressFields) and the window's progress operations (TProgressHooks).
// The differences between the computations are data (TZoneRules).
//
// A zone computation plugs in through TZonePart:
//   Prepare(call)  runs once per call after the grid window is loaded, the
//                  coordinate engine exists and the progress bar is set, and
//                  before the result file is opened (model buffers, ring
//                  tables). It may fail: it shows its message and returns
//                  false, and the call ends with false, no result file made.
//   ComputeStation(call, station, rows)
//                  runs for every station once its height, computation
//                  heights and density are known. It writes one row per
//                  computation height with rows.Row(hc, result, second) and
//                  returns:
//                    Done      rows written (or none): the progress step and
//                              the end-of-station cancel rule follow;
//                    Skipped   no rows because the station's model could not
//                              be built: no progress step, no cancel check;
//                    EndCall   Row() or CancelPoint() returned false: the call
//                              ends as after its last station (true), or
//                              with false when the result file could not
//                              take a row (the frame shows its message) or
//                              a node of a grid could not be read (the
//                              grid showed its message);
//                    FailCall  a confirmed cancel inside the T31/T32 prism
//                              cell loop: the call ends with false, which
//                              ends the run.
//                  Row() writes the row and applies the after-row cancel rule
//                  of the rules; WriteRow() and AfterRow() are its two halves
//                  (T1's polyhedral body asks after a height without a row).
//                  A row computed after a node of the elevation grid or of
//                  the density grid could not be read from its file is not
//                  written: the grid has shown "Error by reading grid" once,
//                  Row() and AfterRow() return false and the call ends with
//                  false, as when the result file cannot take a row.
//                  CancelPoint() is the cancel question of an inner loop (the
//                  T31/T32 prisms after each grid cell): messages through,
//                  then the question when Cancel was clicked.
// Scratch of the zone lives in the part's own locals (the lambdas capture
// them), not in fields of the window. TZoneCall and TZoneStation are valid
// only while the call runs.
//
// The computations on this frame:
//   CalcT2, CalcT3  the templates (zones/TemplatePlane.h, TemplateSphere.h).
//   CalcT1          rules ZoneRules(CalcMethodT1 != 0 ? T1Polyhedral : T1Prisms)
//                   (zones/ZoneT1.h): the planar model per station, Skipped
//                   when it cannot be built; the polyhedral body calls
//                   AfterRow() after a height whose row it could not write.
//   CalcT2Prisms    rules T2Prisms (zones/T2Prisms.h); Prepare sizes the model
//                   buffers (false after "Not enough memory for model");
//                   Skipped as in T1.
//   CalcT3Prisms    rules T31Prisms / T32Prisms (zones/PrismSphere.h),
//                   Settings.Inner and Outer from its arguments; a confirmed
//                   cancel after a grid cell gives FailCall.
// ReadRunSettings and ProgressHooks of TProgressForm (zones/ProgressForm.h)
// give a window its half of the call.
//
// Floating-point errors: the flags are cleared before the scan, the zone's
// preparation and each station, and tested after the scan and the
// preparation and, with the row's values, before each row is written (a
// station without rows leaves nothing for the next); reading a data line and
// the window's operations leave them as they were. A raised flag
// or a value that is not finite throws the platform's math exception
// (EZeroDivide, EOverflow, EInvalidOp); so does a subzone distance that is
// not finite, before the window is shown. It leaves the call after the
// window, the data file and the result file have been closed (rows so far
// kept); the run control ends the run and the layer shows the message.
#pragma once

#include "grids/Gridimport.h"
#include "zones/DataFile.h"
#include "zones/ResultFile.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TCoordinate;

namespace zones {

// The seven computations; T1 by its two methods, which differ in the frame.
enum class TZoneComputation {
    T1Prisms,
    T1Polyhedral,
    T2Template,
    T2Prisms,
    T31Template,
    T31Prisms,
    T32Template,
    T32Prisms,
};

enum class TCaptionTime {
    BeforeShow,        // set before the window is shown
    AfterPreparation,  // the window shows its old caption until Prepare is done (T32 template)
};

enum class TStationEndRule {
    Question,            // a Cancel found at the end of a station is asked about
    EndWithoutQuestion,  // it ends the call at once, with true
};

// What one computation does differently in the frame.
struct TZoneRules {
    const char* CaptionFormat;   // with the inner and outer distance
    TCaptionTime CaptionTime;
    bool MessagesAfterShow;      // pending messages let through once the window shows
    bool BarToZeroAtShow;        // the bar's position set to 0 when the window shows
    bool MessagesAfterBar;       // pending messages let through once the bar is set
    bool AppendGrd;              // ".grd" appended to a grid path without any '.'
    bool Sphere;                 // ETRS89 longitude/latitude stations and grid
    int Margin;                  // of the grid window [nodes]
    bool TinyBaseHeight;         // a base height of exactly 0 becomes 0.0001
    bool AskAfterRow;            // messages through and the cancel question after each row
    TStationEndRule StationEnd;
    const char* ZoneTag;         // of the result file's name
    const char* ResultName;      // column head of the result: "NTE1" ... "NTE32"
    const char* TailName;        // column head of the second result: "T1" ... "T32"
    const char* SegmentFormat;   // header line of the template methods, else nullptr
    const char* MethodLine;
    const char* OpenErrorPrefix; // before the result path when it cannot be created
};

const TZoneRules& ZoneRules(TZoneComputation computation);

// The arguments of a computation call, as the run control passes them.
struct TZoneArguments {
    std::string DataFile;
    int DataCoord = 0;   // item of the data coordinate list (0..11)
    std::string GridFile;
    int GridCoord = 0;   // T1, T2: item of the zone's grid coordinate list (0..8)
    double Segment = 0;  // template methods: [m] in T2, [arc seconds] in T31, T32
    int Interp = 0;      // item of the interpolation list; the method code is + 2
};

// The run parameters and main-window controls that a call reads when it
// starts (the window fills this from Form1; tests fill it directly).
struct TRunSettings {
    double Inner = 0;  // the subzone's distances [m]
    double Outer = 0;
    bool UseInterpolatedHeight = false;
    bool UseDensityGrid = false;
    double ConstDensity = 1;  // g.cm-3
    double Increment = 0;     // m
    int PointsAround = 0;
    bool IncrementOnly = false;         // the zone's "Calc only Increment" box
    TGridImport* DensityGrid = nullptr; // needed when UseDensityGrid
    int DensityGridType = 1;            // item of cmb_densgrd (0..11)
    int CalcMethodT1 = 1;               // item of rg_calc1
    // For the header only.
    std::string DataCoordText;
    std::string DensityGridText;
    std::string GridCoordText;  // T1, T2
    std::string FormatText;
    std::string InterpText;
    bool ConstDensityType = true;  // the zone's density list on "Const density"
    // Physical memory that must stay free for the elevation grid's window to
    // be held in memory (the grid's MemoryReserve); a test raises it beyond
    // any machine's memory to read the grid from its file.
    double GridMemoryReserve = TGridImport::DefaultMemoryReserve;
};

// The fields of a progress window that a call reads and writes.
struct TProgressFields {
    unsigned char CancelRequested = 0;  // set by Cancel; looked at by the frame
    // Set when the program closes during a run: wherever the frame looks at
    // the cancel flag it ends the call without a question, as a confirmed
    // cancel there would (inside the T31/T32 prism cells: with false).
    unsigned char AbortRequested = 0;
    std::string DataFileName;
    std::string OutFileName;
    int DataCoord = 0;   // of the stations as read
    int TargetType = 0;  // of the stations as computed (data list index)
    TExtent Extent;      // the scan's count and extent
};

// Reads DataFileName once and leaves the count and extent of its stations,
// converted from DataCoord into TargetType, in Extent. Always true; a file
// that cannot be opened raises platform::EFOpenError.
bool ScanDataFile(TProgressFields& fields);

// The progress window's operations; an empty one does nothing.
struct TProgressHooks {
    std::function<void(const std::string& caption)> SetCaption;
    std::function<void()> Show;
    std::function<void()> Close;
    std::function<void(int max)> SetMax;
    std::function<void(int position)> SetPosition;
};

// What the zone's part sees of one call.
struct TZoneCall {
    const TZoneRules& Rules;
    const TZoneArguments& Args;
    const TRunSettings& Settings;
    const std::string& GridFile;  // as used (".grd" appended)
    int TargetType;               // of the stations and the elevation grid
    std::uint32_t MethodCode;     // Interp + 2
    std::uint8_t Geographic;      // Interpolate's flag for the elevation grid
    TGridImport& Grid;            // the loaded grid window
    TCoordinate& Coordinates;     // the call's coordinate engine
    const TExtent& Extent;
};

// One station, ready for the zone's computation.
struct TZoneStation {
    double X = 0, Y = 0;    // as read
    std::string Name;
    double H = 0;           // as read
    double Tx = 0, Ty = 0;  // in the target type
    double Hi = 0;          // elevation grid at the station
    double Hc = 0;          // base height
    double Density = 0;     // ConstDensity, or the density grid at the station
    std::vector<double> Heights;  // the computation heights, lowest first
};

// The rows of the current station and the cancel points inside it.
class TZoneRows {
public:
    TZoneRows(const TZoneRules& rules, const TRunSettings& settings, TProgressFields& fields, TResultFile& file,
              const TGridImport& grid, const TZoneStation& station, bool geographicRows, char decimalSeparator);

    // Writes the row of computation height hc with the zone's result and its
    // second result (replaced by the station's density with a density grid),
    // then applies the after-row cancel rule. False: end the call now.
    bool Row(double hc, double result, double second)
    {
        WriteRow(hc, result, second);
        return AfterRow();
    }
    // Writes nothing once a grid node could not be read; otherwise tests the
    // floating-point flags and the row's values, then writes it.
    void WriteRow(double hc, double result, double second);
    // The after-row cancel rule of the rules; false: end the call now (also
    // when the result file failed or a grid node could not be read).
    bool AfterRow();
    // True once a node of the elevation grid or of the density grid in use
    // could not be read: nothing computed since is a result.
    bool NodeReadFailed() const;
    // Messages through, then the cancel question when Cancel was clicked (or
    // the end without a question when the program closes). False: end the call.
    bool CancelPoint();

private:
    const TZoneRules& Rules;
    const TRunSettings& Settings;
    TProgressFields& Fields;
    TResultFile& File;
    const TGridImport& Grid;
    const TZoneStation& Station;
    bool GeographicRows;
    char DecimalSeparator;
};

enum class TStationEnd { Done, Skipped, EndCall, FailCall };

struct TZonePart {
    std::function<bool(const TZoneCall& call)> Prepare;  // may be empty; ComputeStation may not
    std::function<TStationEnd(const TZoneCall& call, const TZoneStation& station, TZoneRows& rows)> ComputeStation;
};

// Runs one call of a computation. True: the run goes on (normal end, a
// confirmed cancel, a data file without stations); false: it stops (a
// failure after its message, or FailCall).
bool RunZoneFrame(const TZoneRules& rules, const TZoneArguments& args, const TRunSettings& settings,
                  TProgressFields& fields, const TProgressHooks& hooks, const TZonePart& part);

// The message of a T31 or T32 call with a density grid of the user type,
// which no conversion reaches from ETRS89: the call is refused before its
// scan.
extern const char* const UserDensityGridOnSphereMessage;

// The question asked when Cancel was clicked.
extern const char* const CancelQuestion;

// The station's density: ConstDensity, or with the density grid its value at
// the station (tx, ty in the target type) brought into the density grid's
// type, in the S-JTSK form for the S-JTSK types.
double StationDensity(const TRunSettings& settings, TCoordinate& engine, int targetType, std::uint32_t methodCode,
                      double tx, double ty);

}  // namespace zones
