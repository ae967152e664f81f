// Shared pieces of the settings panel tests: the panel with its editors in
// reach, a manager whose edited settings a test prepares (optionally with a
// read device on an emulated line), and a driver for the modal windows the
// panel opens.
#pragma once

#include <QApplication>
#include <QMap>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include "gui/panels/MainPanel.h"
#include "manager/ManagerObj.h"
#include "support/DeviceEmulator.h"
#include "support/FakeSysfs.h"

class PanelProbe : public MainPanel {
public:
    using MainPanel::MainPanel;
    using MainPanel::address_spin;
    using MainPanel::adv_value_edit;
    using MainPanel::avg_spin;
    using MainPanel::backlight_lbl;
    using MainPanel::backlight_sw;
    using MainPanel::baud_cmb;
    using MainPanel::break_lbl;
    using MainPanel::break_unit_lbl;
    using MainPanel::break_val_edit;
    using MainPanel::calib_btn;
    using MainPanel::calib_dlg;
    using MainPanel::color_zone;
    using MainPanel::di_measure_dlg;
    using MainPanel::di_mode_cmb;
    using MainPanel::dig_bright_spin;
    using MainPanel::disc_bright_spin;
    using MainPanel::flash_sw;
    using MainPanel::hyst_edit;
    using MainPanel::load_btn;
    using MainPanel::load_res_dlg;
    using MainPanel::measure_btn;
    using MainPanel::measure_dlg;
    using MainPanel::pid_band_edit;
    using MainPanel::pid_diff_edit;
    using MainPanel::pid_int_edit;
    using MainPanel::pid_sp_edit;
    using MainPanel::point_cmb;
    using MainPanel::range_cmb;
    using MainPanel::range_lbl;
    using MainPanel::read_btn;
    using MainPanel::relay_sw;
    using MainPanel::reset_time_cmb;
    using MainPanel::rollback_btn;
    using MainPanel::save_btn;
    using MainPanel::scale_max_edit;
    using MainPanel::scale_mid_sw;
    using MainPanel::scale_min_edit;
    using MainPanel::scale_type_cmb;
    using MainPanel::scale_view_cmb;
    using MainPanel::setpoints_lbl;
    using MainPanel::signal_cmb;
    using MainPanel::sp_state_sw;
    using MainPanel::sp_type_cmb;
    using MainPanel::sp_value_edit;
    using MainPanel::title_lbl;
    using MainPanel::write_btn;
    using MainPanel::adv_value_lbl;
    using MainPanel::avg_lbl;
    using MainPanel::color_zone_lbl;
    using MainPanel::di_mode_lbl;
    using MainPanel::dig_bright_lbl;
    using MainPanel::disc_bright_lbl;
    using MainPanel::hyst_lbl;
    using MainPanel::main_lay;
    using MainPanel::pid_int_lbl;
    using MainPanel::relay_lbl;
    using MainPanel::reset_time_lbl;
    using MainPanel::scale_mid_lbl;
    using MainPanel::scale_view_lbl;
    using MainPanel::sp_state_lbl;
    using MainPanel::sp_type_lbl;
    using MainPanel::sp_value_lbl;

    bool Shown(const QWidget* widget) const { return widget->isVisibleTo(this); }
};

// A manager without ports (empty fake sysfs, short waits) whose edited
// settings are of `model`.
struct Bench {
    explicit Bench(DevType model, int language = ManagerObj::kLanguageEnglish)
    {
        LinkSetup link;
        link.tty_class_dir = sysfs.TtyClassDir();
        link.dev_dir = sysfs.DevDir();
        link.answer_wait_ms = 80;
        link.retry_pause_ms = 2;
        manager = std::make_unique<ManagerObj>(language, link);
        manager->SetCurrentDevType(model);
    }

    std::unique_ptr<PanelProbe> Build()
    {
        return std::make_unique<PanelProbe>(nullptr, dev().GetDevType(), manager.get());
    }

    DeviceObj& dev() { return *manager->GetCurDevPtr(); }
    bool Changed(const std::string& mnemonic) const
    {
        return manager->GetCmdState(mnemonic, CMD_STATE_CHANGED);
    }
    QString Word(EWord word) const { return QString::fromStdString(manager->GetStrByEWord(word)); }

    FakeSysfs sysfs;
    std::unique_ptr<ManagerObj> manager;
};

// A bench whose edited settings were read from an emulated device at address 1.
struct Line : Bench {
    explicit Line(DevType model) : Bench(model) { id = emulator.AddDevice(model, 1, BR_9600); }

    bool Read()
    {
        if (!manager->AddDeviceToList(
                ConnectionItem{emulator.SlavePath(), DT_SPARE_04, 1, BR_9600, false}))
            return false;
        manager->ResetSM();
        for (int calls = 0; calls < 200 && manager->GetSMState() != SM_DONE; ++calls) {
            if (!manager->ConnectToDev(0))
                return false;
        }
        manager->ResetSM();
        manager->SetCurrentDeviceId(0);
        emulator.ClearLogs();
        return true;
    }

    QStringList Mnemonics() const
    {
        QStringList names;
        for (const EmuFrame& frame : emulator.Frames())
            names << QString::fromStdString(frame.mnemonic);
        return names;
    }

    DeviceEmulator emulator;
    int id = -1;
};

// Serves the modal windows that open while it lives, in order: each new
// active modal window goes to the next handler.  A window no handler is left
// for is recorded and rejected, so a test never hangs on it.
class ModalDriver {
public:
    using Handler = std::function<void(QWidget*)>;

    explicit ModalDriver(std::vector<Handler> handlers) : handlers(std::move(handlers))
    {
        QObject::connect(&timer, &QTimer::timeout, [this] { Poll(); });
        timer.start(10);
    }

    int Served() const { return served; }
    int Unexpected() const { return unexpected; }

private:
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == last)
            return;
        last = modal;
        if (served < int(handlers.size())) {
            handlers[std::size_t(served++)](modal);
            return;
        }
        ++unexpected;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    }

    std::vector<Handler> handlers;
    QTimer timer;
    QPointer<QWidget> last;
    int served = 0;
    int unexpected = 0;
};

// What a message box showed.
struct BoxSeen {
    QString title;
    QString text;
    QString info;
    QString style;
    QMap<QString, int> buttons;  // text -> QMessageBox::ButtonRole
};

// Records the message box and clicks the button with the text `button`, or
// its OK button when `button` is empty.
inline ModalDriver::Handler AnswerBox(const QString& button, BoxSeen* seen = nullptr)
{
    return [button, seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr)
            return;
        if (seen != nullptr) {
            *seen = BoxSeen{box->windowTitle(), box->text(), box->informativeText(),
                            box->styleSheet(), {}};
            for (QAbstractButton* b : box->buttons())
                seen->buttons[b->text()] = box->buttonRole(b);
        }
        QAbstractButton* target = box->button(QMessageBox::Ok);
        for (QAbstractButton* b : box->buttons()) {
            if (!button.isEmpty() && b->text() == button)
                target = b;
        }
        if (target != nullptr)
            target->click();
    };
}

// An empty path cancels; `seen` receives the dialog's title and proposed file.
inline ModalDriver::Handler ChooseFile(const QString& path, QStringList* seen = nullptr)
{
    return [path, seen](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog == nullptr)
            return;
        if (seen != nullptr)
            *seen = QStringList{dialog->windowTitle(), dialog->selectedFiles().value(0)};
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        // selectFile leaves the name field alone while it has the focus, so the
        // name is typed into the field, as the user would.
        auto* name_edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (name_edit != nullptr)
            name_edit->setText(path);
        else
            dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept();  // runs QFileDialog::accept
    };
}

// Records whether the modal window is a `Dialog`, runs `during`, then rejects it.
template <typename Dialog>
ModalDriver::Handler CloseDialog(bool* seen, std::function<void()> during = nullptr)
{
    return [seen, during](QWidget* modal) {
        *seen = dynamic_cast<Dialog*>(modal) != nullptr;
        if (during)
            during();
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    };
}
