// Shared pieces of the settings panel tests: the panel with its editors in
// reach and a manager whose edited settings a test prepares (optionally from
// a device read on an emulated line).  The modal windows the panel opens are
// served with the shared ModalDriver.
#pragma once

#include <QPushButton>

#include <memory>
#include <string>

#include "gui/panels/MainPanel.h"
#include "support/widgets/DeviceLine.h"
#include "support/widgets/ModalDriver.h"
#include "support/widgets/ModalHandlers.h"

// PanelProbe re-exports MainPanel's protected widgets and layout as public members, so tests can
// read and drive each editor and label directly; it adds no state of its own.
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
    using MainPanel::address_lbl;
    using MainPanel::baud_lbl;
    using MainPanel::flash_lbl;
    using MainPanel::pid_band_lbl;
    using MainPanel::pid_diff_lbl;
    using MainPanel::pid_sp_lbl;
    using MainPanel::point_lbl;
    using MainPanel::scale_lbl;
    using MainPanel::scale_type_lbl;

    // isVisibleTo(this) asks whether the widget would be visible if the panel were shown, so
    // visibility rules can be checked without putting the panel on screen.
    bool Shown(const QWidget* widget) const { return widget->isVisibleTo(this); }
};

// A line whose edited settings are of `model`; Read() replaces them with the
// settings of the emulated device at address 1.
struct Bench : DeviceLine {
    // The language defaults to English, so tests that compare texts see the English strings unless
    // they pass another language.
    explicit Bench(DevType model, int language = ManagerObj::kLanguageEnglish)
        : DeviceLine(model, language)
    {
        // The model given to DeviceLine is also made the manager's current device type, so the
        // manager's edited settings start out for that same model.
        manager->SetCurrentDevType(model);
    }

    std::unique_ptr<PanelProbe> Build()
    {
        // The panel has no parent and gets only the raw pointer from manager.get(), so the Bench
        // must outlive every panel it builds; the panel's type comes from dev() at the time Build
        // is called.
        return std::make_unique<PanelProbe>(nullptr, dev().GetDevType(), manager.get());
    }

    // True when the manager reports the CMD_STATE_CHANGED state for the setting with this
    // mnemonic; a test uses it after editing a widget to see whether the edit reached the manager.
    bool Changed(const std::string& mnemonic) const
    {
        return manager->GetCmdState(mnemonic, CMD_STATE_CHANGED);
    }
};
