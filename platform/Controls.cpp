/*
 * Wraps Qt widgets in control classes with plain properties and replaceable event handlers. A
 * constructor creates its Qt widget inside the parent's client widget and hands it to the base,
 * which keeps it in W; the typed accessors cast it back. Qt signals and the edit's focus filter
 * end in RaiseEvent, which runs the handler and keeps its exceptions out of Qt. The signal
 * connections capture the control itself, so Detach cuts the widget's links to it before the two
 * part. Tab sheets register with their page control, whose sheet list has to stay in step with
 * Qt's tabs.
 */
#include "Controls.h"

#include "Application.h"
#include "Dialogs.h"
#include "Form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>

#include <algorithm>

namespace platform {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
// A null parent yields a null widget, which makes Qt create the new widget without a parent.
QWidget* ParentWidget(TWinControl* parent) { return parent != nullptr ? parent->Client() : nullptr; }

}  // namespace

void RaiseEvent(const TNotifyEvent& event, TObject* sender)
{
    if (!event) return;
    // An exception must not unwind through Qt's event loop: it is shown by
    // the application's exception box and the loop goes on.
    try {
        event(sender);
    } catch (...) {
        ShowCurrentException();
    }
}

// ---------------------------------------------------------------- TControl

TControl::TControl(TWinControl* parent, const std::string& name, QWidget* widget)
    : W(widget), ParentControl(parent), ControlName(name)
{
    W->setObjectName(Q(name));
}

TControl::~TControl() = default;

// Reads the control's own setting, not the effective state: a control inside a disabled group box
// still answers true here, while QWidget::isEnabled would answer false.
bool TControl::Enabled() const { return W && !W->testAttribute(Qt::WA_ForceDisabled); }
void TControl::SetEnabled(bool enabled)
{
    if (W) W->setEnabled(enabled);
}
// Likewise the control's own setting: a control on a tab page that is not in front can still count
// as visible, although nothing of it is on the screen.
bool TControl::Visible() const { return W && !W->isHidden(); }
void TControl::SetVisible(bool visible)
{
    if (W) W->setVisible(visible);
}
std::string TControl::Hint() const { return W ? S(W->toolTip()) : std::string(); }
void TControl::SetHint(const std::string& hint)
{
    if (W) W->setToolTip(Q(hint));
}
void TControl::SetBounds(int left, int top, int width, int height)
{
    if (W) W->setGeometry(left, top, width, height);
}
void TControl::SetFocus()
{
    if (W) W->setFocus(Qt::OtherFocusReason);
}
bool TControl::Focused() const { return W && W->hasFocus(); }
void TControl::Detach()
{
    if (W) {
        // Only the control's own connections, whose context is the widget:
        // what others connected stays (Qt's accessibility cache drops a
        // widget when its destroyed signal reaches it).
        QObject::disconnect(W, nullptr, W, nullptr);
        // The focus filter holds a pointer to its TEdit and must stop calling it. For other
        // controls the search finds nothing, or in a container the filter of a nested edit;
        // neither is installed on W, so the removal has no effect.
        W->removeEventFilter(W->findChild<QObject*>(QStringLiteral("morvel_focus_filter")));
    }
}

// Climbs the parent chain until a class that overrides this answers; a chain that ends without one
// gives null.
TForm* TWinControl::OwnerForm() const { return Parent() != nullptr ? Parent()->OwnerForm() : nullptr; }

// ---------------------------------------------------------------- TLabel

TLabel::TLabel(TWinControl* parent, const std::string& name, const std::string& caption)
    : TControl(parent, name, new QLabel(Q(caption), ParentWidget(parent)))
{
}
// The cast holds because the constructor passed a QLabel to the base. The other typed accessors
// rest on the same pairing, so a changed widget class has to be changed in both places.
QLabel* TLabel::Label() const { return static_cast<QLabel*>(W.data()); }
std::string TLabel::Caption() const { return S(Label()->text()); }
void TLabel::SetCaption(const std::string& caption) { Label()->setText(Q(caption)); }

// ---------------------------------------------------------------- TEdit

// Watches the edit's focus. The exit event fires only after the edit really
// had the focus, and not when the whole window merely loses activation (a
// message box opening, another program): it marks a move between controls.
class EditFocusFilter : public QObject {
public:
    // The parent is the edit's widget, so Qt deletes the filter together with it. The object name
    // is the one Detach searches for; the two strings must stay equal.
    EditFocusFilter(TEdit* edit, QObject* parent) : QObject(parent), Edit(edit)
    {
        setObjectName(QStringLiteral("morvel_focus_filter"));
    }

    // Returns false on all paths, so the line edit still receives its focus events and can draw
    // its cursor and selection.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            Edit->HasFocus = true;
        } else if (event->type() == QEvent::FocusOut) {
            auto reason = static_cast<QFocusEvent*>(event)->reason();
            // HasFocus stays set here, so the exit event is still due when the user comes back to
            // the window and then moves to another control.
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
            if (Edit->HasFocus) Edit->DoExit();
        }
        return false;
    }

private:
    TEdit* Edit;
};

TEdit::TEdit(TWinControl* parent, const std::string& name, const std::string& text)
    : TControl(parent, name, new QLineEdit(Q(text), ParentWidget(parent)))
{
    W->installEventFilter(new EditFocusFilter(this, W));
}
QLineEdit* TEdit::Edit() const { return static_cast<QLineEdit*>(W.data()); }
std::string TEdit::Text() const { return S(Edit()->text()); }
void TEdit::SetText(const std::string& text) { Edit()->setText(Q(text)); }
void TEdit::DoExit()
{
    // Cleared before the handler runs: a handler that opens a message box or moves the focus may
    // cause another FocusOut, which would otherwise raise the exit event a second time.
    HasFocus = false;
    RaiseEvent(OnExit, this);
}

// ---------------------------------------------------------------- TButton

TButton::TButton(TWinControl* parent, const std::string& name, const std::string& caption)
    : TControl(parent, name, new QPushButton(Q(caption), ParentWidget(parent)))
{
    // The button is also the context object of the connection, which makes it the receiver that
    // Detach disconnects.
    QObject::connect(Button(), &QPushButton::clicked, Button(), [this] {
        RaiseEvent(OnClick, this);
    });
}
QPushButton* TButton::Button() const { return static_cast<QPushButton*>(W.data()); }
std::string TButton::Caption() const { return S(Button()->text()); }
void TButton::SetCaption(const std::string& caption) { Button()->setText(Q(caption)); }
// Makes Esc press this button. Any earlier shortcut is deleted first, since two shortcuts on the
// same key in one window are ambiguous to Qt and neither would fire its activated signal. The
// shortcut is tied to the window the button belongs to at the time of the call, so the button must
// already sit in its form.
void TButton::SetCancel(bool cancel)
{
    delete EscShortcut;
    EscShortcut = nullptr;
    if (!cancel) return;
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), Button()->window());
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, Button(), [this] { Click(); });
    EscShortcut = shortcut;
}
void TButton::Click()
{
    // isEnabled is the effective state, so a button in a disabled parent does not react. The click
    // passes through Qt and reaches OnClick by the same connection as a mouse click.
    if (Button()->isEnabled()) Button()->click();
}

// ---------------------------------------------------------------- TComboBox

TComboBox::TComboBox(TWinControl* parent, const std::string& name, const std::vector<std::string>& items)
    : TControl(parent, name, new QComboBox(ParentWidget(parent)))
{
    Combo()->setEditable(false);
    for (const auto& item : items) Combo()->addItem(Q(item));
    // Has to follow the filling: Qt selects the first item by itself when items are added to an
    // empty combo box.
    Combo()->setCurrentIndex(-1);
    // `activated` comes only from the user, never from setCurrentIndex.
    QObject::connect(Combo(), &QComboBox::activated, Combo(), [this](int) {
        RaiseEvent(OnChange, this);
    });
}
QComboBox* TComboBox::Combo() const { return static_cast<QComboBox*>(W.data()); }
int TComboBox::ItemIndex() const { return Combo()->currentIndex(); }
void TComboBox::SetItemIndex(int index)
{
    // An index outside the items selects nothing, as -1 does.
    Combo()->setCurrentIndex(index >= 0 && index < Combo()->count() ? index : -1);
}
std::string TComboBox::Text() const { return ItemIndex() < 0 ? std::string() : S(Combo()->currentText()); }
int TComboBox::ItemCount() const { return Combo()->count(); }
std::string TComboBox::Item(int index) const { return S(Combo()->itemText(index)); }
void TComboBox::SetDropDownCount(int rows) { Combo()->setMaxVisibleItems(rows); }
// Acts as if the user had picked the item. SetItemIndex raises no event, so the signal is emitted
// by hand, and OnChange runs even when the item was already selected. An index outside the items
// clears the selection and still raises OnChange.
void TComboBox::UserSelect(int index)
{
    if (!Combo()->isEnabled()) return;
    SetItemIndex(index);
    emit Combo()->activated(index);
}

// ---------------------------------------------------------------- TCheckBox

TCheckBox::TCheckBox(TWinControl* parent, const std::string& name, const std::string& caption, bool captionLeft)
    : TControl(parent, name, new QCheckBox(Q(caption), ParentWidget(parent)))
{
    // The reversed layout direction puts the box to the right of its text.
    if (captionLeft) Box()->setLayoutDirection(Qt::RightToLeft);
    // `toggled` fires on every change of state, from code or from the user.
    QObject::connect(Box(), &QCheckBox::toggled, Box(), [this](bool) {
        RaiseEvent(OnClick, this);
    });
}
QCheckBox* TCheckBox::Box() const { return static_cast<QCheckBox*>(W.data()); }
bool TCheckBox::Checked() const { return Box()->isChecked(); }
// Raises OnClick when the state changes, before this call returns; setting the state it already
// has raises nothing.
void TCheckBox::SetChecked(bool checked) { Box()->setChecked(checked); }
std::string TCheckBox::Caption() const { return S(Box()->text()); }
void TCheckBox::Click()
{
    if (Box()->isEnabled()) Box()->click();
}

// ---------------------------------------------------------------- TRadioGroup

TRadioGroup::TRadioGroup(TWinControl* parent, const std::string& name, const std::string& caption,
                         const std::vector<std::string>& items, int columns)
    : TControl(parent, name, new QGroupBox(Q(caption), ParentWidget(parent)))
{
    Buttons = new QButtonGroup(Group());
    Buttons->setExclusive(true);
    const int n = static_cast<int>(items.size());
    const int cols = columns < 1 ? 1 : columns;
    for (int i = 0; i < n; ++i) {
        auto* b = new QRadioButton(Q(items[static_cast<std::size_t>(i)]), Group());
        // The button's id is its item index, which is what lets Buttons->button(index) and
        // idToggled speak in item indexes.
        Buttons->addButton(b, i);
    }
    // Buttons are placed by Layout() once the group has its size.
    struct Placer : QObject {
        // Being a child of the group, the placer lives as long as the group does; that is why the
        // pointer from new is not kept.
        Placer(QGroupBox* g, QButtonGroup* b, int c) : QObject(g), G(g), B(b), Cols(c) { g->installEventFilter(this); }
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Resize || e->type() == QEvent::Show) Place();
            return false;
        }
        // Fills the group row by row, with the row count rounded up. Five items in 2 columns need
        // (5 + 1) / 2 = 3 rows; in a group 212 wide and 110 high a cell is 100 by 30, so item 3
        // (second column, second row) lands at 108, 46 and is 96 wide.
        void Place()
        {
            const auto buttons = B->buttons();
            const int n = static_cast<int>(buttons.size());
            const int rows = (n + Cols - 1) / Cols;
            const int top = 16;
            const int w = (G->width() - 12) / Cols;
            const int h = rows > 0 ? (G->height() - top - 4) / rows : 0;
            for (int i = 0; i < n; ++i)
                B->button(i)->setGeometry(8 + (i % Cols) * w, top + (i / Cols) * h, w - 4, h);
        }
        QGroupBox* G;
        QButtonGroup* B;
        int Cols;
    };
    new Placer(Group(), Buttons, cols);
    QObject::connect(Buttons, &QButtonGroup::idToggled, Group(), [this](int id, bool on) {
        // A change of selection toggles two buttons, the old one off and the new one on; just the
        // second counts. Current is updated before the event so that the handler already reads the
        // new ItemIndex.
        if (!on || id == Current) return;
        Current = id;
        RaiseEvent(OnClick, this);
    });
}
QGroupBox* TRadioGroup::Group() const { return static_cast<QGroupBox*>(W.data()); }
int TRadioGroup::ItemIndex() const { return Current; }
void TRadioGroup::SetItemIndex(int index)
{
    const int n = ItemCount();
    // Out-of-range indexes are clamped: in a group of 3 items, 7 becomes 2 and -5 becomes -1. In
    // an empty group 0 also becomes -1, so no missing button is asked for below.
    if (index >= n) index = n - 1;
    if (index < -1) index = -1;
    if (index == Current) return;
    if (index < 0) {
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for
        // that moment. The idToggled handler ignores buttons going off, which is why Current and
        // the event are handled here.
        Buttons->setExclusive(false);
        if (auto* b = Buttons->button(Current)) b->setChecked(false);
        Buttons->setExclusive(true);
        Current = -1;
        RaiseEvent(OnClick, this);
        return;
    }
    Buttons->button(index)->setChecked(true);  // raises OnClick through idToggled
}
std::string TRadioGroup::Caption() const { return S(Group()->title()); }
int TRadioGroup::ItemCount() const { return static_cast<int>(Buttons->buttons().size()); }
std::string TRadioGroup::Item(int index) const
{
    auto* b = Buttons->button(index);
    return b != nullptr ? S(b->text()) : std::string();
}
void TRadioGroup::Click(int index)
{
    auto* b = Buttons->button(index);
    // Clicking the button that is already checked toggles nothing and so raises no OnClick.
    if (b != nullptr && Group()->isEnabled()) b->click();
}
void TRadioGroup::Detach()
{
    TControl::Detach();
    // The sender of idToggled is the button group, not W, so the base class's disconnect does not
    // reach this connection.
    if (Buttons != nullptr) QObject::disconnect(Buttons, nullptr, W, nullptr);
}

// ---------------------------------------------------------------- TGroupBox

TGroupBox::TGroupBox(TWinControl* parent, const std::string& name, const std::string& caption)
    : TWinControl(parent, name, new QGroupBox(Q(caption), ParentWidget(parent)))
{
}
std::string TGroupBox::Caption() const { return S(static_cast<QGroupBox*>(W.data())->title()); }

// ---------------------------------------------------------------- TPageControl, TTabSheet

TPageControl::TPageControl(TWinControl* parent, const std::string& name)
    : TWinControl(parent, name, new QTabWidget(ParentWidget(parent)))
{
}
QTabWidget* TPageControl::Tabs() const { return static_cast<QTabWidget*>(W.data()); }
TTabSheet* TPageControl::ActivePage() const
{
    int i = Tabs()->currentIndex();
    // A tab index serves as an index into Sheets because both grow in the TTabSheet constructor.
    // Qt makes the first tab current as soon as it is added, when its sheet is not yet in the
    // list; the range test then gives null.
    return i >= 0 && i < PageCount() ? Sheets[static_cast<std::size_t>(i)] : nullptr;
}
void TPageControl::SetActivePage(TTabSheet* sheet)
{
    if (sheet != nullptr) Tabs()->setCurrentWidget(sheet->Widget());
}
int TPageControl::PageCount() const { return static_cast<int>(Sheets.size()); }
// The index is not tested, unlike in ActivePage: callers keep it within 0 to PageCount() - 1.
TTabSheet* TPageControl::Page(int index) const { return Sheets[static_cast<std::size_t>(index)]; }

TTabSheet::TTabSheet(TPageControl* pages, const std::string& name, const std::string& caption)
    : TWinControl(pages, name, new QWidget()), Pages(pages)
{
    // The page widget is created without a parent; addTab places it inside the tab widget, which
    // owns it from then on. Sheets must be appended in the same order as the tabs.
    pages->Tabs()->addTab(W, Q(caption));
    pages->Sheets.push_back(this);
}
int TTabSheet::PageIndex() const { return Pages->Tabs()->indexOf(W); }
std::string TTabSheet::Caption() const { return S(Pages->Tabs()->tabText(PageIndex())); }
void TTabSheet::SetCaption(const std::string& caption) { Pages->Tabs()->setTabText(PageIndex(), Q(caption)); }
void TTabSheet::SetSheetEnabled(bool enabled)
{
    // The page's contents and its tab are switched together; SheetEnabled reads the state back
    // from the tab.
    W->setEnabled(enabled);
    Pages->Tabs()->setTabEnabled(PageIndex(), enabled);
}
bool TTabSheet::SheetEnabled() const { return Pages->Tabs()->isTabEnabled(PageIndex()); }

// ---------------------------------------------------------------- TImage

TImage::TImage(TWinControl* parent, const std::string& name)
    : TControl(parent, name, new QLabel(ParentWidget(parent)))
{
    Label()->setAlignment(Qt::AlignCenter);
}
QLabel* TImage::Label() const { return static_cast<QLabel*>(W.data()); }
void TImage::SetPicture(const QPixmap& picture)
{
    // Scaled to the label's size at the time of the call, so the bounds must be set first; a later
    // resize does not scale the picture again. A 200 by 100 picture in a 100 by 100 label becomes
    // 100 by 50 and is centred.
    Label()->setPixmap(picture.scaled(Label()->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// ---------------------------------------------------------------- TProgressBar

TProgressBar::TProgressBar(TWinControl* parent, const std::string& name)
    : TControl(parent, name, new QProgressBar(ParentWidget(parent)))
{
    Bar()->setRange(0, 100);
    Bar()->setValue(0);
    Bar()->setTextVisible(false);
}
QProgressBar* TProgressBar::Bar() const { return static_cast<QProgressBar*>(W.data()); }
int TProgressBar::Max() const { return Bar()->maximum(); }
void TProgressBar::SetMax(int max) { Bar()->setMaximum(max); }
int TProgressBar::Position() const { return Bar()->value(); }
void TProgressBar::SetPosition(int position)
{
    // Held to the bar's range, as a position outside it means "at the end".
    Bar()->setValue(std::clamp(position, Bar()->minimum(), Bar()->maximum()));
}

}  // namespace platform
