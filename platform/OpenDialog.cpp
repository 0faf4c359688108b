#include "OpenDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <utility>

namespace platform {

namespace {

bool Forced = false;
std::string LastFolder;  // folder of the file last chosen in any dialog

OpenDialogHandler& HandlerSlot()
{
    static OpenDialogHandler handler;
    return handler;
}

}  // namespace

void SetForceCurrentDirectory(bool on) { Forced = on; }
bool ForceCurrentDirectory() { return Forced; }

OpenDialogHandler SetOpenDialogHandler(OpenDialogHandler handler)
{
    OpenDialogHandler previous = std::move(HandlerSlot());
    HandlerSlot() = std::move(handler);
    return previous;
}

std::string DialogStartFolder(const TOpenDialog& dialog)
{
    if (!dialog.InitialDir.empty()) return dialog.InitialDir;
    if (Forced || LastFolder.empty()) return QDir::currentPath().toStdString();
    return LastFolder;
}

std::string QtFilterFromPlatformFilter(const std::string& filter)
{
    QStringList parts = QString::fromStdString(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString text = parts[i];
        const QString pattern = parts[i + 1];
        // Qt reads the pattern from the last parentheses of the text.
        if (!text.endsWith("(" + pattern + ")")) text += " (" + QString(pattern).replace(';', ' ') + ")";
        out << text;
    }
    return out.join(";;").toStdString();
}

bool TOpenDialog::Execute()
{
    bool chosen = false;
    if (HandlerSlot()) {
        chosen = HandlerSlot()(*this);
    } else {
        QFileDialog dialog(nullptr, QString::fromStdString(Title), QString::fromStdString(DialogStartFolder(*this)),
                           QString::fromStdString(QtFilterFromPlatformFilter(Filter)));
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(Options.count(TOpenOption::ofFileMustExist) != 0 ? QFileDialog::ExistingFile
                                                                            : QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::ReadOnly, false);
        dialog.setSizeGripEnabled(Options.count(TOpenOption::ofEnableSizing) != 0);
        if (!DefaultExt.empty()) dialog.setDefaultSuffix(QString::fromStdString(DefaultExt));
        if (!FileName.empty()) dialog.selectFile(QString::fromStdString(FileName));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            FileName = QFileInfo(dialog.selectedFiles().first()).absoluteFilePath().toStdString();
            chosen = true;
        }
    }
    if (chosen) LastFolder = QFileInfo(QString::fromStdString(FileName)).absolutePath().toStdString();
    return chosen;
}

}  // namespace platform
