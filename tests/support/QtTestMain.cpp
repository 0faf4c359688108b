// main() of the Qt test programs: the application object exists for the
// whole run (as in the program), on the offscreen platform.
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/OpenDialog.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    platform::TApplication application(argc, argv);
    // No modal box may open in a test: a dialog that a test did not script
    // fails it (testsupport::DialogScript installs the scripted answers).
    platform::SetMessageHandler([](const std::string& t) { ADD_FAILURE() << "unexpected message: " << t; });
    platform::SetConfirmHandler([](const std::string& t) {
        ADD_FAILURE() << "unexpected confirmation: " << t;
        return false;
    });
    platform::SetExceptionHandler([](const std::string& t) { ADD_FAILURE() << "unexpected exception box: " << t; });
    platform::SetOpenDialogHandler([](platform::TOpenDialog& d) {
        ADD_FAILURE() << "unexpected open-file dialog: " << d.Title;
        return false;
    });
    const int result = RUN_ALL_TESTS();
    application.DestroyForms();
    return result;
}
