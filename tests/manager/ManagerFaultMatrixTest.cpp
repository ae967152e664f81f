// Every device operation against every fault the line can show, through the
// public manager on a pty.  A fault hits the answers to one frame of the
// operation (the key frame); an answer that is not one never becomes a value,
// an acknowledgement or a listed device.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "common/classification.h"
#include "support/ManagerFixture.h"
#include "support/SettingValues.h"

namespace {

enum class Op { Read, Write, Scan, Add, Measure, Checksum, ColdJunction, SetValue, Calibration };

enum class Fault {
    Silent,
    Late,
    FragmentedBeyondWait,
    Garbage,
    WrongAddress,
    Truncated,
    FortyBytes,
    RefusedWrite,
    OtherModel,
    VanishedLine,
    GarbageOnce,
    TruncatedOnce,
    ForeignLineFirst,
};

// What an operation makes of a fault.
enum class Outcome {
    Real,     // succeeds with the device's own value
    Silent,   // fails as it fails on a silent device
    Refused,  // the device answered and did not acknowledge
    Other,    // the device named another model
    Gone,     // the line went with the frame: the scan cannot send its next one and
              // ends with the port error
    None,     // the fault cannot hit this operation
};

// No error text stored.
constexpr EWord kNoText = static_cast<EWord>(-1);

// An operation and what it gives when it succeeds, when the device is
// silent and when the device answers without acknowledging.
struct OpInfo {
    const char* name;
    DevType model;
    const char* key;  // the frame whose answers the fault hits
    unsigned tries;
    bool needs_value;  // a read: the answer must carry a value
    const char* real;  // the result with the device's own value
    const char* failed;
    EWord silent_error;
    EWord refused_error;
    const char* refused_message;
    bool open_after_success;  // the checksum leaves the port open for its
    bool open_after_failure;  // dialog, a calibration step for the next step
};

const std::map<Op, OpInfo> kOps = {
    // The read's faults hit its last command: an answer it gets twice (asked
    // again after the first came cut short) can only be taken by this command.
    {Op::Read, {"Read", DT_F5321_21, "Ib", 10, true, "true", "false", EW_ERR_CONNECTION,
                kNoText, "", false, false}},
    {Op::Write, {"Write", DT_F5321_21, "Sb", 10, false, "true", "false", EW_ERR_CONNECTION,
                 EW_ERR_WRITE, "failed to write data for command Sb\n", false, false}},
    // A scan goes on past a device that does not answer.
    {Op::Scan, {"Scan", DT_F5321_21, "Dn", 1, true, "true", "true", kNoText, kNoText, "",
                false, false}},
    {Op::Add, {"Add", DT_F5321_21, "Dn", 1, true, "true", "false", EW_ERR_DEVICE_NOT_FOUND,
               kNoText, "", false, false}},
    // 1234 with the point position 1 of the settings.
    {Op::Measure, {"Measure", DT_F5321_21, "Ir", 1, true, "+123.4", "ERROR", kNoText, kNoText,
                   "", false, false}},
    {Op::Checksum, {"Checksum", DT_F5321_21, "Dc", 10, true, "5A3C", "ERROR", kNoText, kNoText,
                    "", true, true}},
    {Op::ColdJunction, {"ColdJunction", DT_F5345_3M, "Dt", 1, true, "023.5", "ERROR", kNoText,
                        kNoText, "", false, false}},
    {Op::SetValue, {"SetValue", DT_DI5321_2, "Ih", 10, false, "true", "false",
                    EW_ERR_CONNECTION, kNoText, "failed to write hex value\n", false, false}},
    {Op::Calibration, {"Calibration", DT_F5321_21, "Cb", 10, false, "true", "false",
                       EW_ERR_CONNECTION, EW_ERR_WRITE, "failed to write calibration zero\n",
                       true, false}},
};

const Op kOpOrder[] = {Op::Read,     Op::Write,        Op::Scan,
                       Op::Add,      Op::Measure,      Op::Checksum,
                       Op::ColdJunction, Op::SetValue, Op::Calibration};

constexpr Outcome R = Outcome::Real;
constexpr Outcome S = Outcome::Silent;
constexpr Outcome X = Outcome::Refused;
constexpr Outcome M = Outcome::Other;
constexpr Outcome N = Outcome::None;
constexpr Outcome G = Outcome::Gone;

struct Row {
    Fault fault;
    const char* name;
    Outcome by_op[9];  // in kOpOrder
};

// One-try operations cannot wait out a late answer or ask again after a bad
// one.  A write's answer needs its address echo only: cut short or stretched
// it still acknowledges, garbled at its first byte it is an answer that does not.
const Row kMatrix[] = {
    //                                              Read Wrt Scan Add Meas Crc Cold Set Calib
    {Fault::Silent, "Silent", {S, S, S, S, S, S, S, S, S}},
    {Fault::Late, "Late", {R, R, S, S, S, R, S, R, R}},
    {Fault::FragmentedBeyondWait, "FragmentedBeyondWait", {S, R, S, S, S, S, S, R, R}},
    {Fault::Garbage, "Garbage", {S, X, S, S, S, S, S, X, X}},
    {Fault::WrongAddress, "WrongAddress", {S, S, S, S, S, S, S, S, S}},
    {Fault::Truncated, "Truncated", {S, R, S, S, S, S, S, R, R}},
    {Fault::FortyBytes, "FortyBytes", {S, R, S, S, S, S, S, R, R}},
    {Fault::RefusedWrite, "RefusedWrite", {N, X, N, N, N, N, N, X, X}},
    {Fault::OtherModel, "OtherModel", {N, M, M, M, N, N, N, N, N}},
    {Fault::VanishedLine, "VanishedLine", {S, S, G, S, S, S, S, S, S}},
    {Fault::GarbageOnce, "GarbageOnce", {R, X, S, S, S, R, S, X, X}},
    {Fault::TruncatedOnce, "TruncatedOnce", {R, R, S, S, S, R, S, R, R}},
    {Fault::ForeignLineFirst, "ForeignLineFirst", {R, R, R, R, R, R, R, R, R}},
};

struct Cell {
    Op op;
    const Row* row;
    Outcome outcome;
};

void PrintTo(const Cell& cell, std::ostream* os)
{
    *os << kOps.at(cell.op).name << " x " << cell.row->name;
}

std::vector<Cell> Cells()
{
    std::vector<Cell> cells;
    for (const Row& row : kMatrix) {
        for (std::size_t i = 0; i < 9; ++i) {
            if (row.by_op[i] != N)
                cells.push_back({kOpOrder[i], &row, row.by_op[i]});
        }
    }
    return cells;
}

constexpr unsigned kAddress = 1;
constexpr unsigned kAddedAddress = 3;  // the device an Add lists
constexpr BaudRate kBaud = BR_19200;
constexpr int kEditedScaleStart = -60;  // what a Write sends
constexpr float kShownValue = 50.0f;    // what a SetValue sends, inside the scale
constexpr DevType kOtherModel = DT_F5321_22;

// When a late answer or the rest of a cut one arrives: one and a half waits
// after the wait it misses, even should the machine stall that long before
// it starts waiting; halfway into the third of the ten waits of a ten-try
// exchange, far from the ends of that wait.
constexpr unsigned kBeyondTheWaitMs = 5 * TestLine::kAnswerWaitMs / 2;

EmuFaultConfig FaultOf(Fault fault, const char* key)
{
    static const std::map<Fault, EmuFault> kinds = {
        {Fault::Silent, EmuFault::Silent},
        {Fault::Late, EmuFault::Late},
        {Fault::FragmentedBeyondWait, EmuFault::Fragmented},
        {Fault::Garbage, EmuFault::Garbage},
        {Fault::WrongAddress, EmuFault::WrongAddress},
        {Fault::Truncated, EmuFault::Truncated},
        {Fault::FortyBytes, EmuFault::Overlong},
        {Fault::RefusedWrite, EmuFault::RefuseWrites},
        {Fault::OtherModel, EmuFault::OtherModelName},
        {Fault::VanishedLine, EmuFault::Vanish},
        {Fault::GarbageOnce, EmuFault::Garbage},
        {Fault::TruncatedOnce, EmuFault::Truncated},
        {Fault::ForeignLineFirst, EmuFault::ForeignLineFirst},
    };
    EmuFaultConfig config(kinds.at(fault));
    config.only_mnemonic = fault == Fault::OtherModel ? "Dn" : key;
    config.times = fault == Fault::GarbageOnce || fault == Fault::TruncatedOnce ? 1 : 0;
    config.delay_ms = kBeyondTheWaitMs;
    config.gap_ms = kBeyondTheWaitMs;
    config.first_piece = 5;  // "!01" and the first value characters
    config.other_model = kOtherModel;
    return config;
}

// What one operation did.
struct Seen {
    std::string result;
    std::string error;
    bool port_open;
    std::string printed;
    std::size_t key_frames;
};

class ManagerFaultMatrixTest : public ManagerFixture, public testing::WithParamInterface<Cell> {
protected:
    void SetUp() override
    {
        const Cell& cell = GetParam();
        op = kOps.at(cell.op);
        const int id = Connect(op.model, kAddress, kBaud);
        first = DistinctSettings(op.model);
        Store(id, first);
        ReadCurrent(0);  // the snapshot
        second = first;  // what the device holds when the operation runs
        second["Sb"] = -70;
        second["Se"] = 800;
        second["Si"] = 15;
        Store(id, second);
        emulator.SetSetting(id, "Ir", 1234);
        if (cell.op == Op::ColdJunction)
            emulator.SetSetting(id, "Dt", 235);
        target = cell.op == Op::Add ? emulator.AddDevice(op.model, kAddedAddress, kBaud) : id;
        if (cell.op == Op::Write) {
            dev().SetRangeMin(kEditedScaleStart);
            ASSERT_TRUE(manager->SetCommandChange("Sb", true));
        }
        edited = first;
        if (cell.op == Op::Write)
            edited["Sb"] = kEditedScaleStart;
        listed = Listed();
        emulator.SetFault(target, FaultOf(cell.row->fault, op.key));
        emulator.ClearLogs();
    }

    void Store(int id, const std::map<std::string, int>& settings)
    {
        for (const auto& s : settings)
            emulator.SetSetting(id, s.first, s.second);
    }

    Seen Run(Op which)
    {
        testing::internal::CaptureStdout();
        Seen seen;
        seen.result = Result(which);
        seen.printed = testing::internal::GetCapturedStdout();
        seen.error = manager->GetErrMsg();
        seen.port_open = manager->IsPortOpen();
        seen.key_frames = KeyFrames();
        return seen;
    }

    std::string Result(Op which)
    {
        const auto flag = [](bool ok) { return std::string(ok ? "true" : "false"); };
        switch (which) {
        case Op::Read:
            return flag(RunRead(0));
        case Op::Write:
            return flag(RunWrite());
        case Op::Scan:
            return flag(RunScan(Task(kAddress, kAddress + 1, {kBaud})));
        case Op::Add:
            return flag(manager->AddDeviceToList(Item(kAddedAddress, kBaud)));
        case Op::Measure:
            return manager->GetMeasureResult();
        case Op::Checksum:
            return manager->GetCRC();
        case Op::ColdJunction:
            return manager->GetColdLapValue();
        case Op::SetValue:
            return flag(manager->WriteHexValue(kShownValue));
        case Op::Calibration:
            return flag(manager->DoCalibration(CALIB_ZERO, RNG_0_10V));
        }
        return "";
    }

    // Frames of the key mnemonic (the model request when another model answers).
    std::size_t KeyFrames() const
    {
        const bool other = GetParam().outcome == Outcome::Other;
        return emulator.FramesOf(target, other ? "Dn" : op.key).size();
    }

    std::vector<std::string> ListAfter(Op which, Outcome outcome)
    {
        const bool found = outcome == Outcome::Real || outcome == Outcome::Other;
        const DevType model = outcome == Outcome::Other ? kOtherModel : op.model;
        std::vector<std::string> list = which == Op::Scan ? std::vector<std::string>() : listed;
        if (found && which == Op::Scan)
            list.push_back(Entry(Port(), model, kAddress, kBaud));
        if (found && which == Op::Add)
            list.push_back(Entry(Port(), model, kAddedAddress, kBaud));
        return list;
    }

    // How often the key frame goes out: once, and again after every answer
    // that is none, except after the last try.
    void ExpectKeyFrames(const Seen& seen, Fault fault, Outcome outcome)
    {
        const bool refused_lines = fault == Fault::Garbage || fault == Fault::WrongAddress ||
                                   fault == Fault::FortyBytes;
        if (outcome == Outcome::Real && op.needs_value && fault == Fault::GarbageOnce) {
            EXPECT_EQ(seen.key_frames, 2u);  // one more exchange
        } else if (outcome == Outcome::Real && op.needs_value && fault == Fault::TruncatedOnce) {
            // The rest of the cut answer may land in a try of its own.
            EXPECT_GE(seen.key_frames, 2u);
            EXPECT_LE(seen.key_frames, 3u);
        } else if (outcome == Outcome::Silent && refused_lines) {
            EXPECT_EQ(seen.key_frames, op.tries);
        } else if (outcome == Outcome::Silent && fault != Fault::Silent &&
                   fault != Fault::VanishedLine && fault != Fault::Late) {
            EXPECT_GE(seen.key_frames, 1u);  // the cut ones: as the pieces fall
            EXPECT_LE(seen.key_frames, op.tries);
        } else {
            EXPECT_EQ(seen.key_frames, 1u);  // silence sends nothing again
        }
    }

    OpInfo op{};
    int target = -1;
    std::map<std::string, int> first;   // the device at the first read: the snapshot
    std::map<std::string, int> second;  // the device when the operation runs
    std::map<std::string, int> edited;  // the edited settings before the operation
    std::vector<std::string> listed;
};

TEST_P(ManagerFaultMatrixTest, OperationMeetsLineFault)
{
    const Cell& cell = GetParam();
    const Fault fault = cell.row->fault;
    const Seen seen = Run(cell.op);

    // A device of another model is listed as what it is, never written to.
    const bool succeeds = cell.outcome == Outcome::Real ||
                          (cell.outcome == Outcome::Other && cell.op != Op::Write);
    const std::string failed = cell.outcome == Outcome::Gone ? "false" : op.failed;
    EXPECT_EQ(seen.result, succeeds ? op.real : failed);
    if (cell.outcome == Outcome::Gone) {
        EXPECT_EQ(seen.error, Error(EW_ERR_PORT_OPENING));
    }
    if (succeeds) {
        EXPECT_EQ(seen.error, "");
    }
    if (cell.outcome == Outcome::Silent) {
        EXPECT_EQ(seen.error, Error(op.silent_error));
    }
    if (cell.outcome == Outcome::Refused) {
        EXPECT_EQ(seen.error, Error(op.refused_error));
        EXPECT_NE(seen.printed.find(op.refused_message), std::string::npos) << seen.printed;
    }
    if (cell.outcome == Outcome::Other && cell.op == Op::Write) {
        EXPECT_EQ(seen.error, Error(EW_ERR_DEVICE_TYPE));
        EXPECT_TRUE(emulator.FramesOf(target, "Sb").empty());  // nothing written
    }
    EXPECT_EQ(seen.printed.find("failed to parse"), std::string::npos) << seen.printed;
    EXPECT_EQ(seen.port_open, succeeds ? op.open_after_success : op.open_after_failure);
    ExpectKeyFrames(seen, fault, cell.outcome);
    EXPECT_EQ(Listed(), ListAfter(cell.op, cell.outcome));

    // The edited settings: a read that succeeded holds the device's values;
    // a failed read, like every other operation, leaves them as they were.
    const std::vector<std::string> names = ReadMnemonics(*manager);
    const bool read_anew = cell.op == Op::Read && cell.outcome == Outcome::Real;
    ExpectSettings(dev(), read_anew ? second : edited, names);
    // The snapshot: taken again by a read that succeeded, kept by everything else.
    manager->RestoreOriginSett();
    ExpectSettings(dev(), read_anew ? second : first, names);

    if (cell.op == Op::Write && cell.outcome == Outcome::Real) {
        EXPECT_EQ(emulator.GetSetting(target, "Sb"), kEditedScaleStart);
    }
    if (cell.op == Op::SetValue && cell.outcome == Outcome::Real) {
        const float code = CalcHexCodFromValue(kShownValue, dev().GetScaleF(EDGE_START),
                                               dev().GetScaleF(EDGE_END), dev().GetRange(),
                                               dev().GetScaleType());
        EXPECT_EQ(emulator.LastShownCode(target), int(code));
    }
}

std::string CellName(const testing::TestParamInfo<Cell>& info)
{
    return std::string(kOps.at(info.param.op).name) + "_" + info.param.row->name;
}

INSTANTIATE_TEST_SUITE_P(Faults, ManagerFaultMatrixTest, testing::ValuesIn(Cells()), CellName);

}  // namespace
