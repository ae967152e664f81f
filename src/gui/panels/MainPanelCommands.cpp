// The command buttons: write, rollback, read, the device dialogs and the
// configuration files.
#include "gui/panels/MainPanel.h"

#include <QDebug>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/classification.h"
#include "common/conversions.h"
#include "device/DeviceObj.h"
#include "gui/ManagerUi.h"
#include "gui/dialogs/CalibrationDlg.h"
#include "gui/dialogs/DiMeasureDlg.h"
#include "gui/dialogs/LoadResDlg.h"
#include "gui/dialogs/MeasureDialog.h"
#include "gui/panels/MainPanelShared.h"
#include "manager/ManagerObj.h"

void MainPanel::handleBtn()
{
    // sender() is the button that was clicked, and it is compared with each button field in turn;
    // a sender that matches none of them does nothing.
    QObject* const button = sender();
    if (button == write_btn) {
        DoWrite();
        // After a write, the write button's icon shows whether the manager still holds unwritten
        // changes.
        ShowHasChange(manager->HasChanges());
    } else if (button == rollback_btn) {
        // Rollback and reread are not done by the panel; they are passed on as signals for the
        // owner of the panel to handle.
        emit ButtonSignal(SIGNALS_ROLLBACK_SETTINGS);
    } else if (button == read_btn) {
        emit ButtonSignal(SIGNALS_REREAD_SETTINGS);
    } else if (button == calib_btn) {
        RunDeviceDialog(calib_dlg);
    } else if (button == measure_btn) {
        MeasureFlow();
    } else if (button == load_btn) {
        LoadFlow();
    } else if (button == save_btn) {
        SaveFlow();
    }
}

void MainPanel::DoWrite()
{
    // The state machine is reset before the loop so RunWriteSteps starts from its first step, and
    // reset again afterwards so a write that stopped on an error leaves no half-walked state for
    // the next call.
    manager->ResetSM();
    emit SendStatus(UiText(manager, EW_WRITE_DEVICE_SETTINGS));
    const bool written = RunWriteSteps();
    manager->ResetSM();
    // The status text and the finished signal are sent whether the write succeeded or failed.
    emit SendStatus("OFF");
    emit ButtonSignal(SIGNALS_WRITE_FINISHED);
    // Only a complete write clears the command marks through SetAllCommand(false); after a failure
    // the marks stay set, so the changes are still pending for the next write.
    if (written)
        manager->SetAllCommand(false);
    else
        qDebug() << "Something wrong with writing!";
}

bool MainPanel::RunWriteSteps()
{
    // Each WriteSettingsToDev call advances the state machine by one step, and progress is emitted
    // after each step until SM_DONE. The first failing step shows the manager's error and returns
    // false, so the remaining steps are not written.
    while (manager->GetSMState() != SM_DONE) {
        if (!manager->WriteSettingsToDev()) {
            ShowManagerError(this, manager, EW_WRITE_SETTINGS);
            return false;
        }
        emit SendProgress(manager->GetProgressValue());
    }
    return true;
}

void MainPanel::Warn(EWord title, const QString& text)
{
    QMessageBox::warning(this, UiText(manager, title), text, QMessageBox::Ok, QMessageBox::NoButton);
}

MainPanel::Answer MainPanel::Ask(EWord title, EWord text, const QString& info, EWord decline,
                                 EWord accept)
{
    // The box is a local that gets two custom buttons, and it runs modally through exec().
    QMessageBox box;
    box.setWindowTitle(UiText(manager, title));
    box.setStyleSheet("QLabel{min-width:250 px;}");
    box.setText(UiText(manager, text));
    if (!info.isEmpty())
        box.setInformativeText(info);
    box.setIcon(QMessageBox::Question);
    QPushButton* const no = box.addButton(UiText(manager, decline), QMessageBox::NoRole);
    QPushButton* const yes = box.addButton(UiText(manager, accept), QMessageBox::AcceptRole);
    box.exec();
    // Any outcome other than a click on one of the two added buttons returns Answer::None.
    if (box.clickedButton() == no)
        return Answer::Declined;
    return box.clickedButton() == yes ? Answer::Accepted : Answer::None;
}

void MainPanel::MeasureFlow()
{
    // When the manager reports that settings must be written first, the user is asked. Declined
    // returns without opening a dialog, and Accepted writes first. None does not write but still
    // goes on to open the measure dialog.
    if (manager->NeedToWriteFirst()) {
        const Answer answer =
            Ask(EW_MEASURE_DLG, EW_WRITE_SETTINGS_FIRST, QString(), EW_CLOSE, EW_WRITE);
        if (answer == Answer::Declined)
            return;
        if (answer == Answer::Accepted) {
            DoWrite();
            ShowHasChange(manager->HasChanges());
        }
    }
    // DI models get the DI measure dialog; all other models get the general one.
    if (IsItDI(device->GetDevType()))
        RunDeviceDialog(di_measure_dlg);
    else
        RunDeviceDialog(measure_dlg);
}

// Runs a new device dialog modally, then closes the port it may have left open.
template <typename Dialog>
void MainPanel::RunDeviceDialog(QPointer<Dialog>& field)
{
    // The dialog is owned by the unique_ptr and destroyed when this function returns. Because the
    // field is a QPointer, it becomes null once the dialog is deleted, so it never points at a
    // dead dialog.
    auto dialog = std::make_unique<Dialog>(this, manager, device);
    field = dialog.get();
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->exec();
    // The port is closed after every dialog, whatever the dialog did with it.
    manager->ClosePort();
}

void MainPanel::LoadFlow()
{
    // An empty path means the file dialog was cancelled.
    const QString path =
        QFileDialog::getOpenFileName(nullptr, UiText(manager, EW_LOAD_CONFIGURATION), QString(), "*.cfd");
    if (path.isEmpty())
        return;
    if (!manager->LoadConfig(path.toStdString())) {
        Warn(EW_LOAD_CONFIGURATION, UiText(manager, EW_ERR_LOAD_CONFIG));
        return;
    }
    // CheckConfig fills same_type as an out-parameter, alongside its compatible or incompatible
    // result.
    bool same_type = false;
    if (!manager->CheckConfig(same_type)) {
        Warn(EW_LOAD_CONFIGURATION, UiText(manager, EW_CONFIG_NOT_COMPATIBLE));
        return;
    }
    // Only a configuration of a different but compatible type is asked about. Only an explicit
    // Declined cancels; an answer of None goes on to apply it.
    if (!same_type && Ask(EW_LOAD_CONFIGURATION, EW_CONFIG_PARTIALLY_COMPATIBLE,
                          UiText(manager, EW_LOAD_COMPATIBLE_SETTINGS), EW_CANCEL,
                          EW_LOAD) == Answer::Declined)
        return;
    // ApplyLoadConfig fills not_applied with the names of the settings it could not apply.
    std::vector<std::string> not_applied;
    manager->ApplyLoadConfig(not_applied);
    std::unique_ptr<LoadResDlg> result;
    // The result dialog is created only for a partially compatible configuration, and it is
    // created before the signal is sent.
    if (!same_type) {
        result = std::make_unique<LoadResDlg>(this, manager);
        load_res_dlg = result.get();
    }
    // The window replaces this panel here; from now on only locals are used.
    emit ButtonSignal(SIGNALS_CONFIG_LOADED);
    // ShowLoadResult works only on its two arguments, so it does not rely on the panel's fields.
    if (result)
        ShowLoadResult(*result, not_applied);
}

void MainPanel::ShowLoadResult(LoadResDlg& dialog, std::vector<std::string>& not_applied)
{
    // The table is filled before exec(), because exec() blocks until the dialog is closed.
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.FillTable(not_applied);
    dialog.exec();
}

// The chosen folder is kept as it is; only the file name loses its extension
// and the characters a configuration name must not carry.
void MainPanel::SaveFlow()
{
    // The save dialog proposes ProposedFileName(). An empty result means it was cancelled.
    const std::string chosen =
        QFileDialog::getSaveFileName(nullptr, UiText(manager, EW_SAVE_CONFIGURATION),
                                     Str(ProposedFileName()))
            .toStdString();
    if (chosen.empty())
        return;
    // Qt returns paths with '/' separators. For "dir/a.b", the slash is at 3 and name_at is 4, so
    // "a.b" goes to CheckFileName and "dir/" is kept as is. With no slash, name_at is 0 and the
    // whole string is treated as the name.
    const std::size_t slash = chosen.rfind('/');
    const std::size_t name_at = slash == std::string::npos ? 0 : slash + 1;
    const std::string name = CheckFileName(chosen.substr(name_at));
    // An empty checked name aborts without saving.
    if (name.empty())
        return;
    const std::string path = chosen.substr(0, name_at) + name + ".cfd";
    // A failed save is only printed to stdout; the user sees no dialog.
    if (!manager->SaveConfig(path))
        std::printf("Failed to save config: %s\n", path.c_str());
}

std::string MainPanel::ProposedFileName() const
{
    // The zeroed 256-byte buffer is written by snprintf, which truncates a longer device name.
    // ReplaceInStr then runs on the buffer, and the text up to the first null is returned.
    char name[256] = {};
    std::snprintf(name, sizeof name, "config_%s",
                  DeviceObj::get_name_from_type(device->GetDevType()).c_str());
    ReplaceInStr(name, sizeof name, '.', '_');
    return name;
}
