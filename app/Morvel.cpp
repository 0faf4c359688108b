// The program's entry point: creates the main window and the seven progress
// windows, runs the message loop until the main window closes.
#include "app/Wmain.h"
#include "platform/Application.h"
#include "zones/Wt1.h"
#include "zones/Wt2.h"
#include "zones/Wt2p.h"
#include "zones/Wt3i.h"
#include "zones/Wt3ip.h"
#include "zones/Wt3o.h"
#include "zones/Wt3op.h"

int main(int argc, char** argv)
{
    platform::TApplication application(argc, argv);
    try {
        application.Initialize();
        application.MainFormOnTaskBar = true;
        application.CreateForm(Form1);
        application.CreateForm(FormT1);
        application.CreateForm(Form2);
        application.CreateForm(FormT2p);
        application.CreateForm(Form3);
        application.CreateForm(Form3p);
        application.CreateForm(Form4);
        application.CreateForm(Form4p);
        application.Run();
    } catch (...) {
        platform::ShowCurrentException();
    }
    return 0;
}
