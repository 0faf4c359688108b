// main() of the test programs without Qt: as in the Qt ones, a message box or
// confirmation that a test did not script fails it (testsupport::DialogScript
// installs the scripted answers for its scope).
#include "platform/Dialogs.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    platform::SetMessageHandler([](const std::string& t) { ADD_FAILURE() << "unexpected message: " << t; });
    platform::SetConfirmHandler([](const std::string& t) {
        ADD_FAILURE() << "unexpected confirmation: " << t;
        return false;
    });
    platform::SetExceptionHandler([](const std::string& t) { ADD_FAILURE() << "unexpected exception box: " << t; });
    return RUN_ALL_TESTS();
}
