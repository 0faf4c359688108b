// Closing the main window through the program's own message loop: the Exit
// button, its accelerator and the window frame, also while a zone computes.
// Each close saves the configuration once and shows a failed save once.
#include "app/Wmain.h"
#include "platform/Application.h"
#include "tests/app/MainWindowHelpers.h"
#include "tests/support/DialogScript.h"
#include "zones/Wt1.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace platform;

namespace {

using Strings = std::vector<std::string>;

// Counts the files renamed onto one name in a folder from construction on:
// a save of the configuration ends in one rename onto its file.
class TRenameCounter {
public:
    TRenameCounter(const std::string& folder, std::string name) : Name(std::move(name))
    {
        Fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        // The temporary's move away comes between two moves onto the file,
        // so that the kernel does not merge them into one event.
        if (Fd >= 0 && ::inotify_add_watch(Fd, folder.c_str(), IN_MOVED_FROM | IN_MOVED_TO) < 0) {
            ::close(Fd);
            Fd = -1;
        }
    }
    ~TRenameCounter()
    {
        if (Fd >= 0) ::close(Fd);
    }
    TRenameCounter(const TRenameCounter&) = delete;
    TRenameCounter& operator=(const TRenameCounter&) = delete;

    bool Watching() const { return Fd >= 0; }

    int Count()
    {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(Fd, buffer, sizeof buffer);
            if (n <= 0) break;
            for (const char* p = buffer; p < buffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                if ((e->mask & IN_MOVED_TO) != 0 && e->len > 0 && Name == e->name) ++Renames;
                p += sizeof(inotify_event) + e->len;
            }
        }
        return Renames;
    }

private:
    std::string Name;
    int Fd = -1;
    int Renames = 0;
};

// A main window of its own, made the application's main form while the
// message loop runs, with a station file and grid paths for a run of T1.
class TLoopBench {
public:
    gridtest::TTempDir Dir;
    apptest::TTestMainWindow W{Dir.Path("morvel.cfg")};
    apptest::TZoneFakes Fakes{*W};

    TLoopBench()
    {
        gridtest::TBytes().Text("-400000 -1200000 1 300\n").Write(Dir.Path("stations.dat"));
        W->dataPath->SetText(Dir.Path("stations.dat"));
        W->txt_grdt1->SetText(Dir.Path("t1.grd"));
        apptest::CheckZones(*W, {1});
    }

    // Runs the program's message loop (Application->Run) with this window
    // as the main form; `act` runs once the loop is going. A watchdog ends a
    // loop that does not end by itself and fails the test. False when the
    // watchdog had to end it.
    bool RunLoop(const std::function<void()>& act)
    {
        TForm* const mainForm = Application->MainForm;
        Application->MainForm = &*W;
        bool watchdogFired = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            watchdogFired = true;
            ADD_FAILURE() << "the message loop did not end";
            QCoreApplication::exit(1);
        });
        watchdog.start(20000);
        QTimer::singleShot(0, [&] {
            QApplication::setActiveWindow(W->Widget());
            act();
        });
        Application->Run();
        Application->MainForm = mainForm;
        return !watchdogFired;
    }

    // The close button of the window frame: the close request that the
    // window system delivers to the window.
    void CloseByFrame() { W->Widget()->windowHandle()->close(); }
};

// A fake T1 computation that lets pending messages through until the
// program's close reaches it (as a real computation looks at its flags), the
// close being requested from the window frame while it computes.
bool ComputeUntilClosed(TLoopBench& bench)
{
    QTimer::singleShot(0, [&bench] { bench.CloseByFrame(); });
    QDeadlineTimer deadline(10000);
    while (FormT1->AbortRequested == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_NE(FormT1->AbortRequested, 0) << "the close did not reach the computation";
    return true;
}

}  // namespace

TEST(ClosingInTheMessageLoop, EachWayOfClosingSavesOnceAndShowsAFailedSaveOnce)
{
    struct Case {
        const char* Name;
        std::function<void(TLoopBench&)> Close;
        bool DuringRun;
    };
    const Case cases[] = {
        {"the Exit button", [](TLoopBench& b) { QTest::mouseClick(b.W->btn_Exit->Widget(), Qt::LeftButton); }, false},
        {"Alt+E", [](TLoopBench& b) { QTest::keyClick(b.W->Widget(), Qt::Key_E, Qt::AltModifier); }, false},
        {"the window frame", [](TLoopBench& b) { b.CloseByFrame(); }, false},
        {"the window frame while a zone computes",
         [](TLoopBench& b) { QTest::mouseClick(b.W->btn_Calc->Widget(), Qt::LeftButton); }, true},
    };
    // Without inotify (none left for this user, or a kernel without it) the
    // saves are not counted; the close events and messages still are.
    std::string notCounted;
    for (const Case& c : cases) {
        for (const bool saveFails : {false, true}) {
            const std::string name = std::string(c.Name) + (saveFails ? ", the save failing" : "");
            testsupport::DialogScript script;
            TLoopBench bench;
            TRenameCounter renames(bench.Dir.Path(""), "morvel.cfg");
            if (!renames.Watching() && notCounted.empty()) notCounted = std::strerror(errno);
            // A number edit that holds no number fails the save before the
            // file is touched; T2's increment, which a run of T1 does not read.
            if (saveFails) bench.W->txt_increment2->SetText("12a");
            // Every close event of the window, whether it saves or not.
            int closeEvents = 0;
            const TCloseEvent onClose = bench.W->OnClose;
            bench.W->OnClose = [&](TObject* sender, TCloseAction& action) {
                ++closeEvents;
                onClose(sender, action);
            };
            if (c.DuringRun) bench.Fakes.Answer = [&bench](const apptest::TCall&, std::size_t) {
                return ComputeUntilClosed(bench);
            };

            // The first loop that does not end stops the test.
            ASSERT_TRUE(bench.RunLoop([&] { c.Close(bench); })) << name;

            EXPECT_FALSE(bench.W->Showing()) << name;
            if (renames.Watching()) {
                EXPECT_EQ(renames.Count(), saveFails ? 0 : 1) << name;
            }
            EXPECT_EQ(script.Messages(), saveFails ? Strings{"Error by save config file"} : Strings{}) << name;
            EXPECT_TRUE(script.Exceptions().empty()) << name;
            // A close during a run is put off until the run's end step, which
            // closes the window again; that close saves.
            EXPECT_EQ(closeEvents, c.DuringRun ? 2 : 1) << name;
            EXPECT_EQ(bench.Fakes.Rings(), c.DuringRun ? Strings{"T1 0-250"} : Strings{}) << name;
            EXPECT_TRUE(bench.W->Enabled()) << name;
            if (!saveFails) {
                const auto saved = apptest::FileBytes(bench.Dir.Path("morvel.cfg"));
                EXPECT_EQ(saved.size(), 3801u) << name;
            }
            FormT1->AbortRequested = 0;
        }
    }
    if (!notCounted.empty()) GTEST_SKIP() << "saves not counted, no inotify: " << notCounted;
}
