#include "Form.h"

#include "Application.h"
#include "Dialogs.h"

#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace platform {

namespace {

// The form's top-level window: hands a close from the window frame to the
// form's close event.
class FormWindow : public QWidget {
public:
    explicit FormWindow(TForm* form) : QWidget(nullptr), Form(form) {}
    void Release() { Form = nullptr; }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (Form == nullptr || Form->HandleCloseRequest())
            event->accept();
        else
            event->ignore();
    }

private:
    TForm* Form;
};

}  // namespace

TForm::TForm(TObject*) : TWinControl(nullptr, "Form", new FormWindow(this))
{
    SetBorderStyle(TBorderStyle::bsSingle);
}

TForm::~TForm()
{
    // Cut every control off from its widget before the widgets go, so that
    // no signal of a dying widget reaches a handler.
    for (auto& c : Components) c->Detach();
    static_cast<FormWindow*>(W.data())->Release();
    delete W.data();
    Components.clear();
}

std::string TForm::Caption() const { return W->windowTitle().toStdString(); }
void TForm::SetCaption(const std::string& caption) { W->setWindowTitle(QString::fromStdString(caption)); }

void TForm::SetClientSize(int width, int height) { W->setFixedSize(width, height); }
int TForm::ClientWidth() const { return W->width(); }
int TForm::ClientHeight() const { return W->height(); }

void TForm::SetBorderStyle(TBorderStyle style)
{
    Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint;
    if (style == TBorderStyle::bsSingle)
        flags |= Qt::Window | Qt::WindowMinimizeButtonHint;
    else
        flags |= Qt::Dialog;
    const bool shown = W->isVisible();
    W->setWindowFlags(flags);
    if (shown) W->show();
}

void TForm::SetPosition(TPosition position) { Position = position; }
void TForm::SetIcon(const QPixmap& icon) { W->setWindowIcon(QIcon(icon)); }

void TForm::SetFont(const std::string& family, int points)
{
    QFont font(QString::fromStdString(family), points);
    font.setStyleHint(QFont::SansSerif);
    W->setFont(font);
}

void TForm::Show()
{
    if (!Placed || Position == TPosition::poMainFormCenter) {
        QRect around;
        if (Position == TPosition::poMainFormCenter && Application != nullptr && Application->MainForm != nullptr &&
            Application->MainForm != this)
            around = Application->MainForm->Widget()->frameGeometry();
        else if (QScreen* screen = QGuiApplication::primaryScreen())
            around = screen->availableGeometry();
        if (!around.isEmpty()) {
            QRect frame = W->frameGeometry();
            W->move(around.center() - QPoint(frame.width() / 2, frame.height() / 2));
        }
        Placed = true;
    }
    W->show();
    W->raise();
}

void TForm::Hide() { W->hide(); }

void TForm::Close()
{
    if (HandleCloseRequest()) W->hide();
}

bool TForm::HandleCloseRequest()
{
    TCloseAction action = TCloseAction::caHide;
    if (OnClose) {
        try {
            OnClose(this, action);
        } catch (...) {
            ShowCurrentException();
        }
    }
    if (action == TCloseAction::caNone) return false;
    if (Application != nullptr && Application->MainForm == this) Application->Terminate();
    return true;
}

bool TForm::Showing() const { return W->isVisible(); }

void TForm::FocusControl(TControl* control)
{
    if (control != nullptr) control->SetFocus();
}

void TForm::DoCreate() { RaiseEvent(OnCreate, this); }

TControl* TForm::FindComponent(const std::string& name) const
{
    for (const auto& c : Components)
        if (c->Name() == name) return c.get();
    return nullptr;
}

}  // namespace platform
