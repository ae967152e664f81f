// The settings editor of the current device: one column of rows built for the
// device's model, every editor writing its edit straight into the manager's
// edited settings and marking the command changed, and the command buttons
// (Load, Save, Calibration, Measure, Rollback, Read, Write).  The implementation
// is split by job into files named after it; what more than one of them needs
// is in MainPanelShared.h.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <initializer_list>
#include <string>
#include <vector>

#include "common/defines.h"
#include "common/dictionary.h"

class CalibrationDlg;
class ColorZone;
class DeviceObj;
class DiMeasureDlg;
class LoadResDlg;
class ManagerObj;
class MeasureDialog;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QVBoxLayout;
class Switch;

// Q_OBJECT is needed for the signals and slots below to work with Qt's connect.
class MainPanel : public QWidget {
    Q_OBJECT

public:
    MainPanel(QWidget* parent, DevType type, ManagerObj* manager);

    virtual void InitPanel();
    void Init();
    void FillRangeCmb();
    void FillComboBox(QComboBox* box);
    void SetBreakValVisible();
    void SetSPChange();
    void SetFixPointText();
    void ShowHasChange(bool has_changes);
    void DoWrite();

signals:
    void ButtonSignal(Signals id);
    void SendProgress(unsigned value);
    void SendStatus(QString status_text);

public slots:
    // Several private handlers take the emitting object as source, so one slot can serve many
    // editors.
    void handleBtn();
    void handleCmb(int);
    void handleInput();
    void handleChBtn();
    void handleSpin(int val);

protected:
    // kSetpoints sizes the four-setpoint arrays and kAdvSetpoints the two advanced-setpoint
    // arrays. HasFourSetpoints and HasAdvSetpoints pick which set a model uses.
    static constexpr int kSetpoints = 4;
    static constexpr int kAdvSetpoints = 2;
    static constexpr int kLabelWidth = 285;

    QLabel* title_lbl = nullptr;
    QLabel* range_lbl = nullptr;
    QLabel* scale_lbl = nullptr;
    QLabel* point_lbl = nullptr;
    QLabel* scale_type_lbl = nullptr;
    QLabel* scale_view_lbl = nullptr;
    QLabel* scale_mid_lbl = nullptr;
    QLabel* avg_lbl = nullptr;
    QLabel* flash_lbl = nullptr;
    QLabel* break_lbl = nullptr;
    QLabel* break_unit_lbl = nullptr;
    QLabel* setpoints_lbl = nullptr;
    QLabel* sp_value_lbl = nullptr;
    QLabel* adv_value_lbl = nullptr;
    QLabel* sp_state_lbl = nullptr;
    QLabel* sp_type_lbl = nullptr;
    QLabel* hyst_lbl = nullptr;
    QLabel* relay_lbl = nullptr;
    QLabel* color_zone_lbl = nullptr;
    QLabel* disc_bright_lbl = nullptr;
    QLabel* dig_bright_lbl = nullptr;
    QLabel* backlight_lbl = nullptr;
    QLabel* address_lbl = nullptr;
    QLabel* baud_lbl = nullptr;
    QLabel* di_mode_lbl = nullptr;
    QLabel* reset_time_lbl = nullptr;
    QComboBox* signal_cmb = nullptr;
    QComboBox* range_cmb = nullptr;
    QComboBox* point_cmb = nullptr;
    QComboBox* scale_type_cmb = nullptr;
    QComboBox* scale_view_cmb = nullptr;
    QComboBox* baud_cmb = nullptr;
    QLineEdit* scale_min_edit = nullptr;
    QLineEdit* scale_max_edit = nullptr;
    QLineEdit* break_val_edit = nullptr;
    // Index i is setpoint i, and SpValueText(i) reads its value from the device with the same
    // index.
    QLineEdit* sp_value_edit[kSetpoints] = {};
    Switch* sp_state_sw[kSetpoints] = {};
    // Index i is advanced setpoint i, read through AdvValueText(i) and HystText(i).
    QLineEdit* adv_value_edit[kAdvSetpoints] = {};
    QComboBox* sp_type_cmb[kAdvSetpoints] = {};
    QLineEdit* hyst_edit[kAdvSetpoints] = {};
    Switch* relay_sw[kAdvSetpoints] = {};
    ColorZone* color_zone = nullptr;
    Switch* scale_mid_sw = nullptr;
    Switch* flash_sw = nullptr;
    Switch* backlight_sw = nullptr;
    QSpinBox* avg_spin = nullptr;
    QSpinBox* disc_bright_spin = nullptr;
    QSpinBox* dig_bright_spin = nullptr;
    QSpinBox* address_spin = nullptr;
    QLabel* pid_sp_lbl = nullptr;
    QLineEdit* pid_sp_edit = nullptr;
    QLabel* pid_band_lbl = nullptr;
    QLineEdit* pid_band_edit = nullptr;
    QLabel* pid_diff_lbl = nullptr;
    QLineEdit* pid_diff_edit = nullptr;
    QLabel* pid_int_lbl = nullptr;
    QLineEdit* pid_int_edit = nullptr;
    QComboBox* di_mode_cmb = nullptr;
    QComboBox* reset_time_cmb = nullptr;
    QPushButton* calib_btn = nullptr;
    QPushButton* measure_btn = nullptr;
    QPushButton* rollback_btn = nullptr;
    QPushButton* read_btn = nullptr;
    QPushButton* write_btn = nullptr;
    QPushButton* load_btn = nullptr;
    QPushButton* save_btn = nullptr;
    // The dialog of the latest click of each kind; owned only while it runs.
    QPointer<MeasureDialog> measure_dlg;
    // A QPointer becomes null when its dialog is destroyed, so checking these fields never reaches
    // a deleted dialog.
    QPointer<DiMeasureDlg> di_measure_dlg;
    QPointer<CalibrationDlg> calib_dlg;
    QPointer<LoadResDlg> load_res_dlg;
    QVBoxLayout* main_lay = nullptr;
    ManagerObj* manager;
    // Set in the constructor from the manager's current device. The text helpers read the point
    // position and values from it.
    DeviceObj* device;
    DevType dev_type;
    bool range_cmb_filling = false;

private:
    // How a question box was answered.
    enum class Answer { Declined, Accepted, None };

    // HasFourSetpoints and HasAdvSetpoints are built on this permission check.
    bool Allowed(const char* mnemonic) const;
    bool IsUniversal() const;
    bool HasFourSetpoints() const;
    bool HasAdvSetpoints() const;
    // Gives 6 when the device shows a decimal point and 5 otherwise.
    int EditMaxLength() const;
    void Mark(const std::string& mnemonic);
    void MarkAll(std::initializer_list<const char*> mnemonics);

    // Editor texts shared by the build, the re-render and the input slot.
    QString Fix(int value) const;
    // Both place the point at the device's point position. The text helpers below feed device
    // values through one of them.
    QString FixNoSign(int value) const;
    QString ScaleText(ScaleEdge edge) const;
    QString SpValueText(unsigned i) const;
    QString AdvValueText(unsigned i) const;
    QString HystText(unsigned i) const;
    QString PidSpText() const;
    QString PidBandText() const;
    // Uses two decimal places on the 4-20 mA range and none on other ranges.
    QString BreakText() const;

    // Editor widgets and their rows.
    QLabel* MakeLabel(EWord word, int width = kLabelWidth);
    QComboBox* MakeCombo(QComboBox*& field, EWord tip, bool select, int index);
    QSpinBox* MakeSpin(int min, int max, bool set, int value, EWord tip);
    QLineEdit* MakeEdit(const QString& text, EWord tip, bool fixed_width = true);
    Switch* MakeSwitch(bool set, bool on, EWord tip);
    QPushButton* MakeButton(EWord word, EWord tip);
    static void AddGap(QHBoxLayout* row);
    static void EndRow(QHBoxLayout* row);
    static void SetShown(std::initializer_list<QWidget*> widgets, bool shown);
    static void AddAll(QHBoxLayout* row, std::initializer_list<QWidget*> widgets);
    // A row of a label and two editors with the gap between them.
    static QHBoxLayout* PairRow(QWidget* label, QWidget* first, QWidget* second);

    // Rows, in panel order.
    QHBoxLayout* BuildTitleRow();
    QHBoxLayout* BuildRangeRow();
    QHBoxLayout* BuildScaleRow();
    // The row builders take the panel fields to fill by reference, so one builder serves many
    // rows. shown sets whether the row is visible.
    QHBoxLayout* BuildComboRow(QLabel*& label, EWord word, QComboBox*& box, EWord tip,
                               bool shown, int index);
    QHBoxLayout* BuildSwitchRow(QLabel*& label, EWord word, Switch*& sw, bool shown, bool on,
                                EWord tip);
    QHBoxLayout* BuildSpinRow(QLabel*& label, EWord word, QSpinBox*& spin, int min, int max,
                              bool shown, int value, EWord tip);
    QHBoxLayout* BuildBreakRow();
    QHBoxLayout* BuildHeadsRow();
    QHBoxLayout* BuildSpValueRow();
    QHBoxLayout* BuildAdvValueRow();
    QHBoxLayout* BuildSpStateRow();
    QHBoxLayout* BuildSpTypeRow();
    QHBoxLayout* BuildHystRow();
    QHBoxLayout* BuildRelayRow();
    QHBoxLayout* BuildColorZoneRow();
    // Returns one row and hands a second back through digital.
    QHBoxLayout* BuildBrightRows(QHBoxLayout*& digital);
    QHBoxLayout* BuildBacklightRow();
    QHBoxLayout* BuildPidRow(QLabel*& label, EWord word, QLineEdit*& edit, const QString& text,
                             EWord tip);
    QHBoxLayout* BuildButtonRow();
    void AddSettingRows();
    void AddSetpointRows();
    void AddLowerRows();

    // Combo box lists.
    void FillWords(QComboBox* box, std::initializer_list<EWord> words);
    void FillFixedRanges();
    void FillResetTimes();

    // Edits.
    void SignalChange();
    void RangeChange();
    void ComboChange(QComboBox* box);
    void ScaleInput(bool end, const std::string& text);
    bool SetpointInput(QObject* source, const std::string& text);
    void ValueInput(QObject* source, const std::string& text);
    void SpinChange(QSpinBox* spin);
    void SwitchChange(QObject* source, bool on);

    // Commands.
    bool RunWriteSteps();
    void Warn(EWord title, const QString& text);
    // Answer reports which of the two titled buttons, decline or accept, was chosen, or None.
    Answer Ask(EWord title, EWord text, const QString& info, EWord decline, EWord accept);
    void MeasureFlow();
    template <typename Dialog>
    void RunDeviceDialog(QPointer<Dialog>& field);
    void LoadFlow();
    // Static, as it needs only the dialog and the mnemonics not applied. LoadResDlg::FillTable
    // takes that list by non-const reference.
    static void ShowLoadResult(LoadResDlg& dialog, std::vector<std::string>& not_applied);
    void SaveFlow();
    std::string ProposedFileName() const;
};
