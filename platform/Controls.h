// The form library's controls on Qt 6 Widgets. Each control is a small
// wrapper that owns no widget memory (Qt's parent chain does) and raises the
// events the program relies on:
//  - a list's selection set in code raises no change event; a user's choice does;
//  - a radio group's selection or a check box's state set in code raises its
//    click event when the value changes; a user's change does too;
//  - an edit raises its exit event when the focus leaves it for another
//    control of the program, after which a handler may give the focus back.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QLineEdit;
class QComboBox;
class QCheckBox;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QProgressBar;
class QTabWidget;

namespace platform {

class TObject {
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// Calls an event handler; an exception leaving it goes to the application's
// exception box instead of through the window system.
void RaiseEvent(const TNotifyEvent& event, TObject* sender);

class TForm;
class TWinControl;

class TControl : public TObject {
public:
    TControl(TWinControl* parent, const std::string& name, QWidget* widget);
    ~TControl() override;
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    const std::string& Name() const { return ControlName; }
    QWidget* Widget() const { return W; }
    TWinControl* Parent() const { return ParentControl; }

    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool Visible() const;  // the control's own visibility flag
    void SetVisible(bool visible);
    std::string Hint() const;
    void SetHint(const std::string& hint);  // shown as a tool tip
    void SetBounds(int left, int top, int width, int height);
    void SetFocus();
    bool Focused() const;

    // Cuts the control off from its widget's signals; used before the
    // widgets are destroyed so no event reaches a dying form.
    virtual void Detach();

protected:
    QPointer<QWidget> W;

private:
    TWinControl* ParentControl;
    std::string ControlName;
};

// A control that holds other controls.
class TWinControl : public TControl {
public:
    using TControl::TControl;
    // The widget in which child controls are placed.
    virtual QWidget* Client() const { return W; }
    // The form that owns this control and its children.
    virtual TForm* OwnerForm() const;
};

class TLabel : public TControl {
public:
    TLabel(TWinControl* parent, const std::string& name, const std::string& caption);
    std::string Caption() const;
    void SetCaption(const std::string& caption);

private:
    QLabel* Label() const;
};

class TEdit : public TControl {
public:
    TEdit(TWinControl* parent, const std::string& name, const std::string& text = std::string());
    std::string Text() const;
    void SetText(const std::string& text);
    // Raised when the focus leaves the edit for another control.
    TNotifyEvent OnExit;
    // Raises the exit event as a focus change would.
    void DoExit();

private:
    friend class EditFocusFilter;
    QLineEdit* Edit() const;
    bool HasFocus = false;
};

class TButton : public TControl {
public:
    TButton(TWinControl* parent, const std::string& name, const std::string& caption);
    std::string Caption() const;
    void SetCaption(const std::string& caption);
    // With Cancel set, the Esc key of the button's form clicks it.
    void SetCancel(bool cancel);
    TNotifyEvent OnClick;
    // Clicks the button as the user would (raises OnClick when enabled).
    void Click();

private:
    QPushButton* Button() const;
    QObject* EscShortcut = nullptr;
};

// A drop-down list that allows only its items.
class TComboBox : public TControl {
public:
    TComboBox(TWinControl* parent, const std::string& name, const std::vector<std::string>& items);
    int ItemIndex() const;  // -1 when nothing is selected
    void SetItemIndex(int index);  // raises no change event
    std::string Text() const;  // the selected item's text, empty when none
    int ItemCount() const;
    std::string Item(int index) const;
    void SetDropDownCount(int rows);
    // Raised when the user chooses an item.
    TNotifyEvent OnChange;
    // Chooses an item as the user would (raises OnChange).
    void UserSelect(int index);

private:
    QComboBox* Combo() const;
};

class TCheckBox : public TControl {
public:
    // captionLeft puts the caption left of the box.
    TCheckBox(TWinControl* parent, const std::string& name, const std::string& caption, bool captionLeft = false);
    bool Checked() const;
    void SetChecked(bool checked);  // raises OnClick when the state changes
    std::string Caption() const;
    TNotifyEvent OnClick;
    // Clicks the box as the user would.
    void Click();

private:
    QCheckBox* Box() const;
};

// A group box of radio buttons, `columns` items side by side.
class TRadioGroup : public TControl {
public:
    TRadioGroup(TWinControl* parent, const std::string& name, const std::string& caption,
                const std::vector<std::string>& items, int columns = 2);
    int ItemIndex() const;  // -1 when none is selected
    // Selects an item (-1 for none; an index beyond the items selects the
    // last one); raises OnClick when the selection changes.
    void SetItemIndex(int index);
    std::string Caption() const;
    int ItemCount() const;
    std::string Item(int index) const;
    TNotifyEvent OnClick;
    // Clicks item `index` as the user would (nothing happens while disabled).
    void Click(int index);
    void Detach() override;

private:
    QGroupBox* Group() const;
    QButtonGroup* Buttons = nullptr;
    int Current = -1;
};

class TGroupBox : public TWinControl {
public:
    TGroupBox(TWinControl* parent, const std::string& name, const std::string& caption);
    std::string Caption() const;
};

class TPageControl;

class TTabSheet : public TWinControl {
public:
    TTabSheet(TPageControl* pages, const std::string& name, const std::string& caption);
    std::string Caption() const;
    void SetCaption(const std::string& caption);
    // Enables or disables the page and its tab.
    void SetSheetEnabled(bool enabled);
    bool SheetEnabled() const;
    int PageIndex() const;

private:
    TPageControl* Pages;
};

class TPageControl : public TWinControl {
public:
    TPageControl(TWinControl* parent, const std::string& name);
    TTabSheet* ActivePage() const;
    void SetActivePage(TTabSheet* sheet);
    int PageCount() const;
    TTabSheet* Page(int index) const;

private:
    friend class TTabSheet;
    QTabWidget* Tabs() const;
    std::vector<TTabSheet*> Sheets;
};

// A picture drawn proportionally inside its bounds.
class TImage : public TControl {
public:
    TImage(TWinControl* parent, const std::string& name);
    void SetPicture(const QPixmap& picture);

private:
    QLabel* Label() const;
};

class TProgressBar : public TControl {
public:
    TProgressBar(TWinControl* parent, const std::string& name);
    int Max() const;
    void SetMax(int max);
    int Position() const;
    void SetPosition(int position);

private:
    QProgressBar* Bar() const;
};

}  // namespace platform
