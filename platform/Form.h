// The form: a top-level window that owns its controls.
#pragma once

#include "platform/Controls.h"

#include <memory>
#include <utility>

class QPixmap;

namespace platform {

enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

enum class TBorderStyle {
    bsSingle,  // fixed size, system menu and minimise button
    bsDialog,  // fixed dialog frame
};

enum class TPosition {
    poScreenCenter,    // centred on the screen
    poMainFormCenter,  // centred on the application's main window
};

class TForm : public TWinControl {
public:
    explicit TForm(TObject* owner = nullptr);
    ~TForm() override;

    std::string Caption() const;
    void SetCaption(const std::string& caption);
    void SetClientSize(int width, int height);
    int ClientWidth() const;
    int ClientHeight() const;
    void SetBorderStyle(TBorderStyle style);
    void SetPosition(TPosition position);
    void SetIcon(const QPixmap& icon);
    void SetFont(const std::string& family, int points);

    // Shows the form where its position says; hiding and closing keep it alive.
    void Show();
    void Hide();
    // Raises the close event; unless its action is caNone the form hides
    // (and the message loop ends when it is the main form).
    void Close();
    bool Showing() const;
    void FocusControl(TControl* control);

    TNotifyEvent OnCreate;
    TCloseEvent OnClose;

    // Raised by the application object once the constructor has finished.
    void DoCreate();

    TForm* OwnerForm() const override { return const_cast<TForm*>(this); }

    // Creates a control owned by this form.
    template <class T, class... Args>
    T* Add(Args&&... args)
    {
        auto control = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = control.get();
        Components.push_back(std::move(control));
        return raw;
    }

    int ComponentCount() const { return static_cast<int>(Components.size()); }
    TControl* Component(int index) const { return Components[static_cast<std::size_t>(index)].get(); }
    // The control of that name, or nullptr.
    TControl* FindComponent(const std::string& name) const;

    // Called by the form's window when the user closes it from its frame.
    bool HandleCloseRequest();

private:
    std::vector<std::unique_ptr<TControl>> Components;
    TPosition Position = TPosition::poScreenCenter;
    bool Placed = false;
};

}  // namespace platform
