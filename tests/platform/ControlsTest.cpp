// The event rules of the form library that the windows rely on.
#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/OpenDialog.h"
#include "tests/support/DialogScript.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

using namespace platform;

namespace {

struct Counted {
    int calls = 0;
    TNotifyEvent Handler() { return [this](TObject*) { ++calls; }; }
};

class ControlsTest : public ::testing::Test {
protected:
    TForm Form;
    TGroupBox* Group = Form.Add<TGroupBox>(&Form, "GroupBox1", "Data");
};

}  // namespace

TEST_F(ControlsTest, ListSelectionInCodeRaisesNoChangeButTheUsersChoiceDoes)
{
    auto* list = Form.Add<TComboBox>(Group, "CMB", std::vector<std::string>{"a", "b", "c"});
    Counted change;
    list->OnChange = change.Handler();
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(list->Text(), "");
    list->SetItemIndex(2);
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(list->Text(), "c");
    EXPECT_EQ(change.calls, 0);
    list->UserSelect(1);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(change.calls, 1);
    list->SetItemIndex(7);  // outside the items: nothing selected
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(change.calls, 1);
}

TEST_F(ControlsTest, RadioGroupRaisesClickWhenItsSelectionChangesFromCodeOrUser)
{
    auto* group = Form.Add<TRadioGroup>(Group, "rg", "Density type", std::vector<std::string>{"Density grid", "Const density"});
    Counted click;
    group->OnClick = click.Handler();
    group->SetItemIndex(1);
    EXPECT_EQ(click.calls, 1);
    group->SetItemIndex(1);  // no change, no event
    EXPECT_EQ(click.calls, 1);
    group->Click(0);
    EXPECT_EQ(group->ItemIndex(), 0);
    EXPECT_EQ(click.calls, 2);
    group->Click(0);  // clicking the selected item changes nothing
    EXPECT_EQ(click.calls, 2);
    group->SetEnabled(false);
    group->Click(1);  // a disabled group takes no click
    EXPECT_EQ(group->ItemIndex(), 0);
    EXPECT_EQ(group->Item(1), "Const density");
    group->SetItemIndex(5);  // beyond the items: the last one
    EXPECT_EQ(group->ItemIndex(), 1);
}

TEST_F(ControlsTest, CheckBoxRaisesClickWhenItsStateChangesFromCodeOrUser)
{
    auto* box = Form.Add<TCheckBox>(Group, "chb", "Calc only Increment");
    Counted click;
    box->OnClick = click.Handler();
    box->SetChecked(false);
    EXPECT_EQ(click.calls, 0);
    box->SetChecked(true);
    EXPECT_EQ(click.calls, 1);
    box->Click();
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(click.calls, 2);
}

TEST_F(ControlsTest, EditExitFiresOnFocusMoveAndTheHandlerCanTakeTheFocusBack)
{
    auto* first = Form.Add<TEdit>(Group, "first", "12a");
    auto* second = Form.Add<TEdit>(Group, "second", "1");
    first->SetBounds(10, 20, 80, 21);
    second->SetBounds(10, 50, 80, 21);
    Form.SetClientSize(200, 120);
    Form.Show();
    QApplication::setActiveWindow(Form.Widget());
    QApplication::processEvents();

    int exits = 0;
    first->OnExit = [&](TObject* sender) {
        ++exits;
        EXPECT_EQ(sender, first);
        first->SetFocus();  // give the focus back, as a failed number check does
    };
    Counted secondExits;
    second->OnExit = secondExits.Handler();

    first->SetFocus();
    QApplication::processEvents();
    ASSERT_TRUE(first->Focused());
    second->SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(first->Focused());
    EXPECT_EQ(secondExits.calls, 0);  // it never really had the focus
    Form.Hide();
}

TEST_F(ControlsTest, ExceptionInAHandlerGoesToTheExceptionBox)
{
    testsupport::DialogScript script;
    auto* button = Form.Add<TButton>(Group, "btn", "&Calc");
    button->OnClick = [](TObject*) { throw std::runtime_error("'x' is not a valid floating point value"); };
    button->Click();
    EXPECT_EQ(script.Exceptions(), std::vector<std::string>{"'x' is not a valid floating point value"});
}

TEST_F(ControlsTest, CancelButtonIsClickedByEscape)
{
    auto* button = Form.Add<TButton>(&Form, "Button1", "&Cancel");
    button->SetCancel(true);
    Counted click;
    button->OnClick = click.Handler();
    Form.Show();
    QApplication::setActiveWindow(Form.Widget());
    QApplication::processEvents();
    QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Escape, Qt::NoModifier);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(Form.Widget(), &press);
    QApplication::sendEvent(Form.Widget(), &key);
    QApplication::processEvents();
    EXPECT_EQ(click.calls, 1);
    Form.Hide();
}

TEST_F(ControlsTest, CloseEventCanKeepTheFormOpen)
{
    Form.Show();
    int closes = 0;
    Form.OnClose = [&](TObject*, TCloseAction& action) {
        ++closes;
        action = TCloseAction::caNone;
    };
    Form.Close();
    EXPECT_TRUE(Form.Showing());
    Form.OnClose = [&](TObject*, TCloseAction&) { ++closes; };
    Form.Widget()->close();  // as from the window frame
    EXPECT_FALSE(Form.Showing());
    EXPECT_EQ(closes, 2);
}

// A form cuts its controls' own handlers off before its widgets go, but not
// what others connected to those widgets: Qt's accessibility cache follows
// each widget's destroyed signal to drop what it keeps of it (cut off, it
// kept every widget of every form ever destroyed, which the fuzz target
// cfg_window, a new main window for every input, showed as memory that
// grew without end).
TEST(FormLifetime, WidgetsStillTellOthersThatTheyGo)
{
    QObject watcher;
    std::vector<std::string> gone;
    {
        TForm form;
        TGroupBox* group = form.Add<TGroupBox>(&form, "GroupBox1", "Data");
        const std::vector<TControl*> controls = {
            form.Add<TCheckBox>(group, "chb", "Box"),
            form.Add<TComboBox>(group, "cmb", std::vector<std::string>{"a", "b"}),
            form.Add<TRadioGroup>(group, "rg", "Type", std::vector<std::string>{"a", "b"}),
            form.Add<TButton>(group, "btn", "Go"),
        };
        for (TControl* c : controls) {
            const std::string name = c->Widget()->objectName().toStdString();
            QObject::connect(c->Widget(), &QObject::destroyed, &watcher, [&gone, name] { gone.push_back(name); });
        }
    }
    std::sort(gone.begin(), gone.end());
    EXPECT_EQ(gone, (std::vector<std::string>{"btn", "chb", "cmb", "rg"}));
}

TEST(OpenDialog, ScriptedHandlerAndStartFolder)
{
    OpenDialogHandler before = SetOpenDialogHandler([](TOpenDialog& d) {
        EXPECT_EQ(d.Title, "Open density Grid");
        d.FileName = "/data/dens.grd";
        return true;
    });
    TOpenDialog dialog;
    dialog.Title = "Open density Grid";
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, "/data/dens.grd");
    // Before the switch a dialog starts where the last file was chosen.
    TOpenDialog next;
    EXPECT_EQ(DialogStartFolder(next), "/data");
    SetForceCurrentDirectory(true);
    EXPECT_EQ(DialogStartFolder(next), QDir::currentPath().toStdString());
    SetForceCurrentDirectory(false);
    SetOpenDialogHandler(before);
    EXPECT_EQ(QtFilterFromPlatformFilter("Density Grid (*.grd)|*.grd"), "Density Grid (*.grd)");
    EXPECT_EQ(QtFilterFromPlatformFilter("Data|*.*"), "Data (*.*)");
}

TEST(ApplicationObject, KeepsTheCNumberLocaleForResultFiles)
{
    ASSERT_NE(Application, nullptr);
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.3lf", 2.5);
    EXPECT_STREQ(buf, "2.500");
}
