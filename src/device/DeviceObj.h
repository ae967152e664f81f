// The settings model of one device.  Setters keep every value legal: numbers
// are clamped, the scale start stays below the scale end and the simple
// setpoints stay in ascending order inside the scale.
#pragma once

#include <string>
#include <vector>

#include "../common/defines.h"
#include "AdvanceSetpoints.h"
#include "Setpoints.h"

// Fixed-input models and universal ones (model numbers above kLastFixedType) differ in which
// setpoint store, range lists and scale limits they use.
class DeviceObj {
public:
    // Limits the setters keep values within, whatever the other settings.
    static constexpr int kScaleMax = 9999;  // scale, setpoints, PID setpoint: -9999..9999
    static constexpr int kPidMax = 9999;
    static constexpr int kHystMax = 100;
    static constexpr unsigned kAddressMax = 255;
    static constexpr unsigned kPointPosMax = 3;
    static constexpr unsigned kAvgPeriodMax = 199;
    static constexpr unsigned kResetTimeLimit = 10;  // reset times 10 and above mean off
    static constexpr unsigned kBrightnessMax = 16;
    static constexpr int kBreakVal10V = 2000;  // the largest break value of any range
    // Break value limit on the 4-20 mA range and the default break value of group-2 models.
    // kBreakVal10V plays both parts for 2-10 V ranges and group 0, and other ranges have a limit
    // of 0.
    static constexpr int kBreakVal4_20mA = 400;
    static constexpr unsigned kDiRegimMax = 1;  // 0 HEX, 1 ASCII

    DeviceObj();
    explicit DeviceObj(DevType type);

    DevType GetDevType() const;
    // Resets name, default range, scale (model minimum to 9999), input group and break value for
    // the new model. Setpoints keep their values until CheckSetpointValue pulls them into the new
    // scale.
    void SetDevType(DevType type);
    int GetDevicePoint() const;
    unsigned GetAddress() const;
    void SetAddress(unsigned a);
    BaudRate GetBaunRate() const;
    void SetBaunRate(BaudRate rate);
    std::string GetDevName() const;

    Ranges GetRange() const;
    std::string GetRangeName() const;
    void SetRange(Ranges range);
    int GetRangeMin() const;
    int GetRangeMax() const;
    // After the limits are applied, a start that would reach the end is set one below it;
    // SetRangeMax likewise keeps the end one above the start.
    void SetRangeMin(int v);
    void SetRangeMax(int v);
    bool SetScale(int start, int end);
    bool IsScaleValue(int v) const;
    unsigned GetPointPos() const;
    void SetPointPos(unsigned p);
    ScaleType GetScaleType() const;
    void SetScaleType(ScaleType type);
    ScaleView GetScaleView() const;
    void SetScaleView(ScaleView view);
    unsigned GetAvgPeriod() const;
    void SetAvgPeriod(unsigned v);
    bool GetFlashing() const;
    void SetFlashing(bool on);
    int GetBreakVal() const;
    void SetBreakVal(int v);
    void SetDefaultBreakVal();
    unsigned GetDiRegim() const;
    void SetDiRegim(unsigned regim);
    unsigned GetDiResetTime() const;
    void SetDiResetTime(unsigned t);
    unsigned GetDiscreteBrightness() const;
    void SetDiscreteBrightness(unsigned b);
    unsigned GetDigitalBrightness() const;
    void SetDigitalBrightness(unsigned b);
    bool GetScaleFromMid() const;
    void SetScaleFromMid(bool on);
    bool GetBacklight() const;
    void SetBaklight(bool on);
    int GetPidSpValue() const;
    void SetPidSpValue(int v);
    int GetPidPrField() const;
    void SetPidPrFieldValue(int v);
    int GetPidDiff() const;
    void SetPidDiff(int v);
    int GetPidIntegrate() const;
    void SetPidIntegrate(int v);
    void SetDevCrc(const std::string& crc);
    void SetColdLapState(bool on);

    int GetSPValueById(unsigned i) const;
    bool GetSPStateById(unsigned i) const;
    int GetAdvSpValueById(unsigned i) const;
    SpType GetAdvSpTypeById(unsigned i) const;
    int GetAdvSpHystById(unsigned i) const;
    bool GetAdvSpRelayById(unsigned i) const;
    // On fixed models index 3 is min(value, scale end), then max with setpoint 2: with setpoint 2
    // at 40 and end 100, 150 gives 100 and 30 gives 40. Indices above 3 are ignored; universal
    // models keep the value inside the scale only.
    void SetSPValueById(unsigned i, int v);
    void LoadSPValueById(unsigned i, int v);
    void SetSPStateById(unsigned i, bool on);
    void SetSPTypeById(unsigned i, int t);
    void SetSPHysteresisById(unsigned i, int h);
    void SetSPRelayById(unsigned i, bool on);
    // Scale setters leave setpoints alone, so call this after a scale or model change; universal
    // models also clamp the PID setpoint.
    void CheckSetpointValue();

    std::string GetScale(ScaleEdge e) const;
    float GetScaleF(ScaleEdge e) const;
    std::string GetPointPosStr() const;
    bool IsBreakValAllowed() const;
    // On universal models range 23 gives 2. Fixed models give the position in ComboRanges, or the
    // raw range number when the range is not listed.
    unsigned GetIdFromRange() const;
    // Goes by decade of the range number: up to 19 gives 1, the 20s give 0, the 30s give 2, the
    // 40s give 3, anything higher gives 0.
    unsigned GetSignalIdFromRange() const;
    Ranges GetRangeById(unsigned i) const;
    Ranges GetRangeById(SignalType s, unsigned i) const;
    std::string GetUnitForRange(Ranges r) const;
    std::string GetCalibrValue(Ranges r, ScaleEdge e) const;

    static std::string get_name_from_type(DevType type);
    static int get_dev_point_from_type(DevType type);
    static std::string get_range_name(Ranges r);
    static DevRange get_range_from_type(DevType type);
    static int get_break_val_from_type(DevType type);

private:
    bool IsUniversal() const;
    int ScaleLimit(ScaleEdge e) const;
    void CheckRangeLimit(int& v) const;
    void ClampScale();
    int ClampToScale(int v) const;
    // Also what SetDefaultBreakVal stores; IsBreakValAllowed is false when it is 0.
    int BreakValLimit() const;
    std::vector<Ranges> ComboRanges() const;

    DevType dev_type;
    int dev_point;
    unsigned address = 1;
    BaudRate baud_rate = BR_19200;
    std::string dev_name;
    DevRange dev_range;
    int range_min;
    int range_max = 9999;
    unsigned point_pos = 0;
    ScaleType scale_type = SCALE_LINEAR;
    ScaleView scale_view = VIEW_COLUMN;
    unsigned avg_period = 1;
    bool flashing = false;
    int break_val;
    unsigned di_regim = 0;
    unsigned di_reset_time = 0;
    unsigned discrete_brightness = 16;
    unsigned digital_brightness = 16;
    bool scale_from_mid = false;
    bool backlight = false;
    Setpoints setpoints;
    // Holds values, types, hysteresis and relays of universal models; on/off states go to
    // setpoints on every model.
    AdvanceSetpoints adv_setpoints;
    bool cold_lap_state = false;
    int pid_sp_value = 9999;
    int pid_pr_field = 0;
    int pid_diff = 0;
    int pid_integrate = 0;
    std::string dev_crc;
};
