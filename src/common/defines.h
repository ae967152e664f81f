// Shared enumerations, records and constant tables of the configurator.
// Everything here is built before main() runs and never changes afterwards.
// The enumerations have a fixed underlying type: values read from a device or
// a file are stored unchecked in some of them, and every int must stay valid.
#pragma once

#include <map>
#include <string>

// Model identifier: the row of DevNames.  Eleven blocks of six (three
// measuring variants, one DI model, two spare slots), then the three
// universal-input models.
enum DevType : int {
    DT_F5321_21 = 0, DT_F5321_22, DT_F5321_23, DT_DI5321_2, DT_SPARE_04, DT_SPARE_05,
    DT_F5321_31, DT_F5321_32, DT_F5321_33, DT_DI5321_3, DT_SPARE_10, DT_SPARE_11,
    DT_F5321_41, DT_F5321_42, DT_F5321_43, DT_DI5321_4, DT_SPARE_16, DT_SPARE_17,
    DT_F5321_51, DT_F5321_52, DT_F5321_53, DT_DI5321_5, DT_SPARE_22, DT_SPARE_23,
    DT_F5321_61, DT_F5321_62, DT_F5321_63, DT_DI5321_6, DT_SPARE_28, DT_SPARE_29,
    DT_F5322_31, DT_F5322_32, DT_F5322_33, DT_DI5322_3, DT_SPARE_34, DT_SPARE_35,
    DT_F5322_51, DT_F5322_52, DT_F5322_53, DT_DI5322_5, DT_SPARE_40, DT_SPARE_41,
    DT_F5322_61, DT_F5322_62, DT_F5322_63, DT_DI5322_6, DT_SPARE_46, DT_SPARE_47,
    DT_F5322_71, DT_F5322_72, DT_F5322_73, DT_DI5322_7, DT_SPARE_52, DT_SPARE_53,
    DT_F5322_81, DT_F5322_82, DT_F5322_83, DT_DI5322_8, DT_SPARE_58, DT_SPARE_59,
    DT_F5322_91, DT_F5322_92, DT_F5322_93, DT_DI5322_9, DT_SPARE_64, DT_SPARE_65,
    DT_F5345_1M, DT_F5345_2M, DT_F5345_3M
};
constexpr int kDevTypeCount = 69;

enum SignalType : int {
    SIG_VOLTAGE = 1,
    SIG_CURRENT = 2,
    SIG_UNI_VOLTAGE = 3,
    SIG_RTD = 4,
    SIG_TC = 5
};

// Input range identifier; on the wire a range travels as two digits.
enum Ranges : int {
    RNG_0_75MV = 1, RNG_0_200MV = 2, RNG_0_1V = 3, RNG_0_10V = 4, RNG_2_10V = 5,
    RNG_PM75MV = 6, RNG_PM200MV = 7, RNG_PM1V = 8, RNG_PM10V = 9,
    RNG_0_5MA = 11, RNG_0_20MA = 12, RNG_4_20MA = 13, RNG_PM5MA = 14, RNG_PM20MA = 15,
    RNG_UNI_0_100MV = 21, RNG_UNI_0_1V = 22, RNG_UNI_0_10V = 23, RNG_UNI_2_10V = 24,
    RNG_UNI_PM100MV = 25, RNG_UNI_PM1V = 26, RNG_UNI_PM10V = 27,
    RNG_TC_K = 31, RNG_TC_L = 32,
    RNG_RTD_50M = 41, RNG_RTD_50M_STAR = 42, RNG_RTD_50P = 43, RNG_RTD_50P_STAR = 44,
    RNG_RTD_100P = 45, RNG_RTD_100P_STAR = 46
};

enum BaudRate : int { BR_4800 = 1, BR_9600 = 2, BR_19200 = 3, BR_38400 = 4 };

// Readers treat any non-zero edge as the end of the scale.
enum ScaleEdge : int { EDGE_START = 0, EDGE_END = 1 };
enum ScaleType : int { SCALE_LINEAR = 0, SCALE_QUADRATIC = 1 };
enum ScaleView : int { VIEW_COLUMN = 0, VIEW_SPOT = 1 };
enum SpType : int { SP_OFF = 0, SP_LESS = 1, SP_MORE = 2 };
enum CalibStep : int { CALIB_IDLE = 0, CALIB_ZERO = 1, CALIB_MAX = 2, CALIB_ERROR = 4 };
enum SmState : int { SM_START = 0, SM_RUN = 1, SM_DONE = 2, SM_FAILED = 3, SM_IDLE = 4 };
enum CmdType : int { CMD_TYPE_INFO = 1, CMD_TYPE_SETTING = 2, CMD_TYPE_LINK = 3, CMD_TYPE_ANY = 4 };
enum CmdState : int { CMD_STATE_ALLOWED = 0, CMD_STATE_CHANGED = 1 };
enum Signals : int {
    SIGNALS_ROLLBACK_SETTINGS = 0,
    SIGNALS_REREAD_SETTINGS = 1,
    SIGNALS_WRITE_FINISHED = 2,
    SIGNALS_CONFIG_LOADED = 3
};

// One row of DevRanges; also the range record of the settings model.
struct DevRange {
    DevRange(SignalType signal, Ranges range, std::string name);

    SignalType signal;
    Ranges range;
    std::string name;
};

// One row of an input group's range list (DevPoint1..DevPoint3).
struct DevPointItem {
    Ranges range;
    std::string name;
};

// Electrical limits of a fixed-input range.
struct RangeParams {
    int bipolar;
    float min;
    float max;
};

constexpr int kDevRangeCount = 29;
constexpr int kDevPoint1Count = 3;
constexpr int kDevPoint2Count = 6;
constexpr int kDevPoint3Count = 5;
constexpr int kCommandIntCount = 27;
constexpr int kCommandBoolCount = 10;

extern const std::string DevNames[kDevTypeCount];
extern const DevRange DevRanges[kDevRangeCount];
extern const std::map<Ranges, RangeParams> range_dict;
extern const DevPointItem DevPoint1[kDevPoint1Count];
extern const DevPointItem DevPoint2[kDevPoint2Count];
extern const DevPointItem DevPoint3[kDevPoint3Count];
extern const std::string SpeedName[4];
extern const std::string S_POINTPOS[4];
extern const std::string StrPeriods[6];
extern const std::string command_int[kCommandIntCount];
extern const std::string command_bool[kCommandBoolCount];
