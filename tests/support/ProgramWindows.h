// The program's windows for the Qt test programs: the main window and the
// seven progress windows, created once before the first test in the order
// of the program's start-up, and reached through their global instances.
//
//   const auto* const kWindows = testsupport::AddProgramWindows();  // at namespace scope
#pragma once

#include "app/Wmain.h"
#include "platform/Application.h"
#include "zones/Wt1.h"
#include "zones/Wt2.h"
#include "zones/Wt2p.h"
#include "zones/Wt3i.h"
#include "zones/Wt3ip.h"
#include "zones/Wt3o.h"
#include "zones/Wt3op.h"

#include <gtest/gtest.h>

namespace testsupport {

class ProgramWindows : public ::testing::Environment {
public:
    void SetUp() override
    {
        platform::Application->CreateForm(Form1);
        platform::Application->CreateForm(FormT1);
        platform::Application->CreateForm(Form2);
        platform::Application->CreateForm(FormT2p);
        platform::Application->CreateForm(Form3);
        platform::Application->CreateForm(Form3p);
        platform::Application->CreateForm(Form4);
        platform::Application->CreateForm(Form4p);
    }
};

// Registers the windows' creation with the test program; the application
// object of the Qt test main destroys them after the last test.
inline ::testing::Environment* AddProgramWindows() { return ::testing::AddGlobalTestEnvironment(new ProgramWindows); }

}  // namespace testsupport
