/*
 * Checks the platform layer's dialog, message-pump and cursor handlers, mostly through a
 * DialogScript. A script installs its own handlers when it is built and puts the earlier ones back
 * when it is destroyed, so calls in between land in its logs. Handlers outlive a test, so the
 * tests that set one directly also restore it.
 */
#include "platform/Dialogs.h"
#include "platform/Messages.h"
#include "tests/support/DialogScript.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Dialogs, ScriptRecordsMessagesAndAnswersConfirmations)
{
    testsupport::DialogScript script;
    script.AnswerConfirm(true);
    script.AnswerConfirm(false);
    ShowMessage("Error by opening file /x");
    EXPECT_TRUE(ConfirmYesNo("Cancel calculation?"));
    EXPECT_FALSE(ConfirmYesNo("Cancel calculation?"));
    ShowException("boom");
    EXPECT_EQ(script.Messages(), std::vector<std::string>{"Error by opening file /x"});
    EXPECT_EQ(script.Confirmations(), (std::vector<std::string>{"Cancel calculation?", "Cancel calculation?"}));
    EXPECT_EQ(script.Exceptions(), std::vector<std::string>{"boom"});
}

TEST(Dialogs, HandlersAreRestoredAfterTheScope)
{
    int outer = 0;
    MessageHandler before = SetMessageHandler([&](const std::string&) { ++outer; });
    {
        testsupport::DialogScript script;
        ShowMessage("inside");
        EXPECT_EQ(script.Messages().size(), 1u);
    }
    // The script is gone here, so this text reaches the counting lambda again; "inside" went to
    // the script's log, which leaves outer at 1.
    ShowMessage("outside");
    EXPECT_EQ(outer, 1);
    SetMessageHandler(before);
}

TEST(Messages, ActionRunsAtTheChosenCallOfProcessMessages)
{
    testsupport::DialogScript script;
    int cancelRequested = 0;
    script.OnProcessMessages(3, [&] { cancelRequested = 1; });
    int seenAt = 0;
    for (int call = 1; call <= 5 && seenAt == 0; ++call) {
        ProcessMessages();
        // The action runs inside call 3, so the loop stops there and calls 4 and 5 are not made.
        if (cancelRequested) seenAt = call;
    }
    EXPECT_EQ(seenAt, 3);
    EXPECT_EQ(script.ProcessMessagesCalls(), 3);
}

TEST(Messages, ScreenCursorReportsOnlyChanges)
{
    std::vector<TCursor> seen;
    CursorHandler before = SetCursorHandler([&](TCursor c) { seen.push_back(c); });
    SetScreenCursor(TCursor::crHourGlass);
    // Setting the same cursor again must not reach the handler: three calls, two entries in seen.
    SetScreenCursor(TCursor::crHourGlass);
    EXPECT_EQ(ScreenCursor(), TCursor::crHourGlass);
    SetScreenCursor(TCursor::crDefault);
    EXPECT_EQ(seen, (std::vector<TCursor>{TCursor::crHourGlass, TCursor::crDefault}));
    SetCursorHandler(before);
}
