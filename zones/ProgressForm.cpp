#include "zones/ProgressForm.h"

TProgressForm::TProgressForm(platform::TObject* AOwner, const std::string& caption, const std::string& cancelCaption,
                             bool escCancels)
    : platform::TForm(AOwner)
{
    SetCaption(caption);
    SetBorderStyle(platform::TBorderStyle::bsDialog);
    SetPosition(platform::TPosition::poMainFormCenter);
    SetFont("MS Sans Serif", 8);
    SetClientSize(312, 70);

    ProgressBar1 = Add<platform::TProgressBar>(this, "ProgressBar1");
    ProgressBar1->SetBounds(8, 8, 296, 17);

    Button1 = Add<platform::TButton>(this, "Button1", cancelCaption);
    Button1->SetBounds(229, 37, 75, 25);
    Button1->SetCancel(escCancels);
    Button1->OnClick = [this](platform::TObject* sender) { Button1Click(sender); };
}

void TProgressForm::Button1Click(platform::TObject*) { CancelRequested = 1; }
