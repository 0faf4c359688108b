// Helpers of the main window tests: a main window of its own for one test,
// recording fakes of the seven zone computations, and small files.
#pragma once

#include "app/Wmain.h"
#include "grids/Gridimport.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "tests/grids/GridFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace apptest {

// A main window created as the program creates it (constructor, then the
// create event that loads the configuration), but with its configuration
// file at `cfgPath`. Form1 points to the newest such window while it lives,
// then back to the test program's main window.
class TTestMainWindow {
public:
    explicit TTestMainWindow(const std::string& cfgPath) : Window(std::make_unique<TForm1>(nullptr))
    {
        Window->CfgFileName = cfgPath;
        Form1 = Window.get();
        Window->DoCreate();
    }
    ~TTestMainWindow()
    {
        if (Form1 == Window.get()) Form1 = dynamic_cast<TForm1*>(platform::Application->MainForm);
    }
    TTestMainWindow(const TTestMainWindow&) = delete;
    TTestMainWindow& operator=(const TTestMainWindow&) = delete;

    TForm1* operator->() const { return Window.get(); }
    TForm1& operator*() const { return *Window; }

private:
    std::unique_ptr<TForm1> Window;
};

// One call of a zone computation: its arguments and the run parameters of
// the main window as they stood at the call.
struct TCall {
    std::string Zone;  // T1, T2, T2p, T31, T31p, T32, T32p
    std::string DataFile;
    int DataCoord = -1;
    std::string GridFile;
    int GridCoord = -1;        // T1, T2, T2p
    double Segment = NAN;      // T2, T31, T32
    double Inner = NAN;        // T31p, T32p
    double Outer = NAN;
    int Interp = -1;
    double Dist[5] = {};
    unsigned char UseDensityGrid = 0;
    unsigned char UseInterpolatedHeight = 0;
    double ConstDensity = 0;
    double Increment = 0;
    int PointsAround = 0;
    double SegmentSize = 0;
    TGridImport* DensityGrid = nullptr;
    int DensityCols = 0, DensityRows = 0;  // of the density grid, read during the call (the run releases it)
    bool WindowEnabled = true;

    // The zone and the subzone's distances, e.g. "T2 250-1000".
    std::string Ring() const
    {
        const int inner = Zone[1] == '1' ? 0 : Zone[1] == '2' ? 1 : Zone[2] == '1' ? 2 : 3;
        char text[96];
        std::snprintf(text, sizeof text, "%s %g-%g", Zone.c_str(), Dist[inner], Dist[inner + 1]);
        return text;
    }
};

// Replaces the window's seven computations by fakes that record each call
// and answer it with `Answer` (true when it is empty).
class TZoneFakes {
public:
    explicit TZoneFakes(TForm1& window) : W(window)
    {
        auto& z = window.ZoneCalls;
        z.CalcT1 = [this](const std::string& d, int dc, const std::string& g, int gc, int i) {
            return Record({"T1", d, dc, g, gc, NAN, NAN, NAN, i});
        };
        z.CalcT2 = [this](const std::string& d, int dc, const std::string& g, int gc, double s, int i) {
            return Record({"T2", d, dc, g, gc, s, NAN, NAN, i});
        };
        z.CalcT2Prisms = [this](const std::string& d, int dc, const std::string& g, int gc, int i) {
            return Record({"T2p", d, dc, g, gc, NAN, NAN, NAN, i});
        };
        z.CalcT31 = [this](const std::string& d, int dc, const std::string& g, double s, int i) {
            return Record({"T31", d, dc, g, -1, s, NAN, NAN, i});
        };
        z.CalcT32 = [this](const std::string& d, int dc, const std::string& g, double s, int i) {
            return Record({"T32", d, dc, g, -1, s, NAN, NAN, i});
        };
        z.CalcT31Prisms = [this](const std::string& d, int dc, const std::string& g, double a, double b, int i) {
            return Record({"T31p", d, dc, g, -1, NAN, a, b, i});
        };
        z.CalcT32Prisms = [this](const std::string& d, int dc, const std::string& g, double a, double b, int i) {
            return Record({"T32p", d, dc, g, -1, NAN, a, b, i});
        };
    }

    std::vector<TCall> Calls;
    // Answers call number n (from 0); may throw, or act as the user would.
    std::function<bool(const TCall& call, std::size_t n)> Answer;

    std::vector<std::string> Rings() const
    {
        std::vector<std::string> rings;
        for (const TCall& c : Calls) rings.push_back(c.Ring());
        return rings;
    }

private:
    bool Record(TCall call)
    {
        const double* dist[5] = {&W.Dist0, &W.Dist1, &W.Dist2, &W.Dist3, &W.Dist4};
        for (int i = 0; i < 5; ++i) call.Dist[i] = *dist[i];
        call.UseDensityGrid = W.UseDensityGrid;
        call.UseInterpolatedHeight = W.UseInterpolatedHeight;
        call.ConstDensity = W.ConstDensity;
        call.Increment = W.Increment;
        call.PointsAround = W.PointsAround;
        call.SegmentSize = W.SegmentSize;
        call.DensityGrid = W.DensityGrid;
        if (W.DensityGrid != nullptr) {
            call.DensityCols = W.DensityGrid->NumCols;
            call.DensityRows = W.DensityGrid->NumRows;
        }
        call.WindowEnabled = W.Enabled();
        Calls.push_back(call);
        return Answer ? Answer(Calls.back(), Calls.size() - 1) : true;
    }

    TForm1& W;
};

// Checks exactly the zones named (1 T1, 2 T2, 3 T31, 4 T32).
inline void CheckZones(TForm1& w, const std::vector<int>& zones)
{
    platform::TCheckBox* boxes[] = {w.CHB_T1, w.CHB_T2, w.CHB_T3, w.CHB_T3o};
    for (int i = 0; i < 4; ++i) boxes[i]->SetChecked(std::find(zones.begin(), zones.end(), i + 1) != zones.end());
}

// A small density grid of 3 x 3 nodes, 2.5 everywhere.
inline void WriteDensityGrid(const std::string& path)
{
    gridtest::SurferGrid(3, 3, -500000, -1300000, 100000, 100000, [](int, int) { return 2.5f; }).Bytes().Write(path);
}

inline std::vector<unsigned char> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Records whether the main window was enabled at each plain message, then
// hands the message on to the handler it replaced (a DialogScript's).
class TEnabledAtMessage {
public:
    explicit TEnabledAtMessage(TForm1& w)
    {
        Previous = platform::SetMessageHandler([this, &w](const std::string& text) {
            States.push_back(w.Enabled());
            Previous(text);
        });
    }
    ~TEnabledAtMessage() { platform::SetMessageHandler(std::move(Previous)); }
    std::vector<bool> States;

private:
    platform::MessageHandler Previous;
};

}  // namespace apptest
