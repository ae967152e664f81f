// The dialogs' single operations on the current device (measurement,
// cold junction, PID output, checksum, set value, calibration), through the
// serial port on a pty against the emulated line.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "common/classification.h"
#include "support/ManagerFixture.h"
#include "support/TempDir.h"

namespace {

// Formats a set-value code as zero-padded uppercase hex, the form the ASCII-mode frames carry; for
// example, 255 gives "00FF" and 0x1234 gives "1234".
std::string Hex4(int code)
{
    char text[8] = {};
    std::snprintf(text, sizeof text, "%04X", unsigned(code));
    return text;
}

// An operation as a dialog calls it; flag results read "true" or "false".
struct Op {
    // Used in trace messages and, by exact text, to pick the readers out of AllOps.
    const char* name;
    std::function<std::string()> run;
    const char* failed;  // what it gives back when it fails
};

// Helpers on top of ManagerFixture; each starts from a listed, read device and clears the emulator
// logs so later frame checks count only the frames the test itself causes.
class ManagerSingleOpsTest : public ManagerFixture {
protected:
    // Lists a device, reads it and makes it the current device; returns its emulator id.
    int Current(DevType model, unsigned address = 1, BaudRate baud = BR_9600)
    {
        // Connect appends the device to the list, so its index is the last one, size - 1; reading
        // it there also makes it current.
        const int id = Connect(model, address, baud);
        ReadCurrent(unsigned(manager->GetDevListPtr()->size() - 1));
        // Clearing the logs drops the frames the read sent, so Mnemonics and Prefixes afterwards
        // see only the operation under test.
        emulator.ClearLogs();
        return id;
    }

    // Reads the current device again after the test changed its emulated settings.
    void Reread()
    {
        // Needs a current device; the re-read copies changed emulator settings (such as "Sp" or
        // "Ia") into dev(), which the manager then formats and encodes with.
        ReadCurrent(unsigned(manager->GetCurrentDeviceId()));
        emulator.ClearLogs();
    }

    static std::string Flag(bool ok) { return ok ? "true" : "false"; }

    std::vector<Op> AllOps()
    {
        // The lambdas capture this and call the manager only when run, so they act on whatever
        // device is current at that moment; the inputs are fixed because the tests that use the
        // table only check failure paths.
        return {
            {"OpenPort", [this] { return Flag(manager->OpenPort()); }, "false"},
            {"GetMeasureResult", [this] { return manager->GetMeasureResult(); }, "ERROR"},
            {"GetColdLapValue", [this] { return manager->GetColdLapValue(); }, "ERROR"},
            {"GetPidValue", [this] { return manager->GetPidValue(); }, "ERROR"},
            {"GetCRC", [this] { return manager->GetCRC(); }, "ERROR"},
            {"WriteColdLapState", [this] { return Flag(manager->WriteColdLapState(true)); },
             "false"},
            {"WriteHexValue", [this] { return Flag(manager->WriteHexValue(0.0f)); }, "false"},
            {"WriteColdLapVal", [this] { return Flag(manager->WriteColdLapVal("+020.0")); },
             "false"},
            {"DoCalibration zero",
             [this] { return Flag(manager->DoCalibration(CALIB_ZERO, RNG_0_10V)); }, "false"},
            {"DoCalibration max",
             [this] { return Flag(manager->DoCalibration(CALIB_MAX, RNG_0_10V)); }, "false"},
            {"CloseCalibration", [this] { return Flag(manager->CloseCalibration()); }, "false"},
        };
    }

    // The set-value code the edited settings give for `value`.
    int ExpectedCode(float value)
    {
        // Computes the code from dev()'s scale edges, range and scale type, so it agrees with the
        // device only after a read or Reread has brought dev() up to date.
        return int(CalcHexCodFromValue(value, dev().GetScaleF(EDGE_START),
                                       dev().GetScaleF(EDGE_END), dev().GetRange(),
                                       dev().GetScaleType()));
    }

    // Runs `call` with standard output captured; returns what it printed.
    static std::string Printed(const std::function<void()>& call)
    {
        // Google Test allows one stdout capture at a time, so the call passed in must not start a
        // capture of its own.
        testing::internal::CaptureStdout();
        call();
        return testing::internal::GetCapturedStdout();
    }

    // Collects the first character of each frame the emulator logged for the device, in the order
    // the frames arrived.
    std::vector<char> Prefixes(int dev) const
    {
        std::vector<char> prefixes;
        for (const EmuFrame& frame : emulator.FramesOf(dev))
            prefixes.push_back(frame.prefix);
        return prefixes;
    }

    using Names = std::vector<std::string>;
};

// ---- Readers ----------------------------------------------------------------

TEST_F(ManagerSingleOpsTest, MeasureResultCarriesThePointOfTheEditedSettings)
{
    // Each case gives the decimal point position "Sp" and the raw measured value, and the text the
    // manager should build from them: point 2 with -5 gives "-00.05", while point 0 gives "+1234"
    // with no point at all.
    struct Case {
        int point;
        int value;
        const char* text;
    };
    const std::vector<Case> cases = {
        {1, 1234, "+123.4"}, {0, 1234, "+1234"}, {2, -5, "-00.05"}, {3, 9999, "+9.999"},
    };
    const int id = Current(DT_F5321_21);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        emulator.SetSetting(id, "Sp", c.point);
        emulator.SetMeasuredValue(id, c.value);
        // Without this re-read the manager would still format with the previous case's point
        // position.
        Reread();
        EXPECT_EQ(manager->GetMeasureResult(), c.text);
        // A single reader opens the line for its one exchange and closes it again.
        EXPECT_FALSE(manager->IsPortOpen());
        // Reread cleared the logs, so each case must show exactly one "Ir" frame.
        EXPECT_EQ(Mnemonics(id), Names{"Ir"});
        EXPECT_EQ(Prefixes(id), std::vector<char>{'$'});
    }
    EXPECT_TRUE(manager->GetErrMsg().empty());
}

TEST_F(ManagerSingleOpsTest, ColdJunctionAndPidTextDropTheFirstCharacter)
{
    // Address 0x2A at 38400 baud; the frame checked below shows the address written in hex right
    // after the prefix.
    const int id = Current(DT_F5345_3M, 0x2A, BR_38400);
    // Only the PID output is set here; the cold-junction text comes from whatever value the
    // emulator holds, and both lose their leading character.
    emulator.SetSetting(id, "Py", 456);
    EXPECT_EQ(manager->GetColdLapValue(), "023.5");
    EXPECT_FALSE(manager->IsPortOpen());
    EXPECT_EQ(manager->GetPidValue(), "045.6");
    EXPECT_FALSE(manager->IsPortOpen());
    EXPECT_EQ(Mnemonics(id), (Names{"Dt", "Py"}));
    EXPECT_EQ(Prefixes(id), (std::vector<char>{'$', '$'}));
    EXPECT_EQ(emulator.FramesOf(id)[0].bytes, "$2A0Dt\r");
    EXPECT_TRUE(manager->GetErrMsg().empty());
}

// One try each: a silent device costs one answer wait per reader.
TEST_F(ManagerSingleOpsTest, OneTryReadersGiveErrorWhenSilent)
{
    const int id = Current(DT_F5345_3M);
    emulator.SetFault(id, EmuFault::Silent);
    // Only the three readers are run; the filter compares op.name by exact text, so renaming an
    // entry in AllOps would silently drop it from this test.
    for (const Op& op : AllOps()) {
        const std::string name = op.name;
        if (name != "GetMeasureResult" && name != "GetColdLapValue" && name != "GetPidValue")
            continue;
        SCOPED_TRACE(name);
        emulator.ClearLogs();
        EXPECT_EQ(op.run(), "ERROR");
        EXPECT_FALSE(manager->IsPortOpen());
        EXPECT_TRUE(manager->GetErrMsg().empty());
        // One frame per reader proves it does not retry, and the empty error text shows that a
        // silent reader reports only through its "ERROR" result.
        EXPECT_EQ(emulator.FramesOf(id).size(), 1u);
    }
}

TEST_F(ManagerSingleOpsTest, CrcLeavesTheLineOpenForTheNextCall)
{
    const int id = Current(DT_DI5321_2);
    emulator.SetSetting(id, "Dc", 0x00FF);
    emulator.SetMeasuredValue(id, 42);
    // GetCRC returns the four-digit hex text of "Dc" and, unlike the other readers, leaves the
    // line open.
    EXPECT_EQ(manager->GetCRC(), "00FF");
    EXPECT_TRUE(manager->IsPortOpen());
    // The measurement reuses the open line and closes it, so both frames reach the device over a
    // single opening.
    EXPECT_EQ(manager->GetMeasureResult(), "+0042");
    EXPECT_FALSE(manager->IsPortOpen());
    EXPECT_EQ(Mnemonics(id), (Names{"Dc", "Ir"}));
    EXPECT_TRUE(manager->GetErrMsg().empty());

    emulator.SetFault(id, EmuFault::Silent);  // ten tries; the line stays open all the same
    EXPECT_EQ(manager->GetCRC(), "ERROR");
    // Even after failing, GetCRC leaves the line open and stores no error text, so the test closes
    // the line itself.
    EXPECT_TRUE(manager->IsPortOpen());
    EXPECT_TRUE(manager->GetErrMsg().empty());
    manager->ClosePort();
}

// A line that goes away under an open line is closed by the exchange that
// finds it gone; the next call opens the device's port afresh and, once the
// port is back (the adapter plugged in again), simply works.
TEST_F(ManagerSingleOpsTest, LineThatWentAwayIsOpenedAfreshByTheNextCall)
{
    TempDir tmp;
    ASSERT_TRUE(tmp.IsReady());
    const std::string port = tmp.Path() + "/ttyUSB0";
    // The device is listed under a symlink to the pty, so the path can later be pointed at a new
    // pty without touching the list.
    ASSERT_EQ(symlink(Port().c_str(), port.c_str()), 0);
    const int id = emulator.AddDevice(DT_DI5321_2, 1, BR_9600);
    emulator.SetSetting(id, "Dc", 0x00FF);
    // The entry's model is DT_SPARE_04 while the emulator holds a DI5321_2; ReadCurrent reads the
    // device at index 0 before the CRC is asked for.
    ASSERT_TRUE(manager->AddDeviceToList(ConnectionItem{port, DT_SPARE_04, 1, BR_9600, false}));
    ReadCurrent(0);
    EXPECT_EQ(manager->GetCRC(), "00FF");
    ASSERT_TRUE(manager->IsPortOpen());

    // Once the pty is gone, the next write fails, prints its message and closes the line.
    emulator.Vanish();
    EXPECT_EQ(Printed([&] { EXPECT_EQ(manager->GetCRC(), "ERROR"); }),
              "Failed to write data to port\n");
    EXPECT_FALSE(manager->IsPortOpen());

    DeviceEmulator back;
    ASSERT_TRUE(back.IsReady());
    const int again = back.AddDevice(DT_DI5321_2, 1, BR_9600);
    back.SetSetting(again, "Dc", 0x0A0B);
    ASSERT_EQ(unlink(port.c_str()), 0);
    // The same path now leads to the new emulator, so the next call must open the port afresh to
    // reach the device there and read its "Dc".
    ASSERT_EQ(symlink(back.SlavePath().c_str(), port.c_str()), 0);
    EXPECT_EQ(manager->GetCRC(), "0A0B");
    EXPECT_TRUE(manager->IsPortOpen());
    EXPECT_EQ(back.FramesOf(again, "Dc").size(), 1u);
    manager->ClosePort();
}

// An open line serves the current device only when it is on the device's
// port at its speed; otherwise the operation opens the device's own line.
TEST_F(ManagerSingleOpsTest, AnOpenLineOfAnotherSpeedIsReplaced)
{
    // The first device is left current at 9600 baud while the second is listed at 19200 on the
    // same port.
    Current(DT_F5321_21, 1, BR_9600);
    const int second = Connect(DT_F5321_22, 2, BR_19200);
    emulator.SetMeasuredValue(second, 7);
    // The CRC read leaves a line open at the first device's speed.
    EXPECT_EQ(manager->GetCRC(), "5A3C");
    ASSERT_TRUE(manager->IsPortOpen());
    // Index 1 is the second device; its measurement must not use the line open at 9600 but reopen
    // at 19200, as the frame's baud below shows.
    manager->SetCurrentDeviceId(1);
    EXPECT_EQ(manager->GetMeasureResult(), "+0007");
    EXPECT_FALSE(manager->IsPortOpen());
    const std::vector<EmuFrame> frames = emulator.FramesOf(second, "Ir");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].baud, BR_19200);
    EXPECT_TRUE(manager->GetErrMsg().empty());
}

// ---- Cold junction ------------------------------------------------------------

TEST_F(ManagerSingleOpsTest, ColdJunctionSwitch)
{
    struct Case {
        const char* name;
        EmuFault fault;
        bool on;
        bool result;
        int stored;  // "Rt" on the device afterwards
    };
    const std::vector<Case> cases = {
        {"on", EmuFault::None, true, true, 1},
        {"off", EmuFault::None, false, true, 0},
        {"refused", EmuFault::RefuseWrites, true, false, 0},
        {"silent", EmuFault::Silent, true, false, 0},
    };
    const int id = Current(DT_F5345_1M);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emulator.ClearLogs();
        emulator.SetFault(id, c.fault);
        // Starting with the opposite of the expected result makes a call that never assigns result
        // fail the check.
        bool result = !c.result;
        const std::string out = Printed([&] { result = manager->WriteColdLapState(c.on); });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(out.find("failed to write cold lap state\n") != std::string::npos, !c.result)
            << out;
        // The failing cases expect 0 only because the "off" case before them stored 0, so the
        // order of the cases matters.
        EXPECT_EQ(emulator.GetSetting(id, "Rt"), c.stored);
        EXPECT_FALSE(manager->IsPortOpen());
        EXPECT_TRUE(manager->GetErrMsg().empty());
        const std::vector<EmuFrame> frames = emulator.FramesOf(id);
        // Every case sends one frame, the silent one included, so the switch write is not retried.
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].prefix, '%');
        EXPECT_EQ(frames[0].mnemonic, "Rt");
        EXPECT_EQ(frames[0].value, c.on ? "1" : "0");
    }
}

TEST_F(ManagerSingleOpsTest, ColdJunctionValueWrite)
{
    const int id = Current(DT_F5345_1M);
    EXPECT_TRUE(manager->WriteColdLapVal("+024.7"));
    // The value reaches the device as the same text; the frame carries it unchanged after "Dt".
    EXPECT_EQ(emulator.ColdJunctionText(id), "+024.7");
    EXPECT_FALSE(manager->IsPortOpen());
    const std::vector<EmuFrame> frames = emulator.FramesOf(id);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].bytes, "#010Dt+024.7\r");

    emulator.SetFault(id, EmuFault::RefuseWrites);
    bool ok = true;
    std::string out = Printed([&] { ok = manager->WriteColdLapVal("+030.0"); });
    EXPECT_FALSE(ok);
    EXPECT_NE(out.find("failed to write Cold Lap value\n"), std::string::npos) << out;
    // A refused write prints a message but leaves the error text empty and the stored value
    // unchanged.
    EXPECT_TRUE(manager->GetErrMsg().empty());
    EXPECT_EQ(emulator.ColdJunctionText(id), "+024.7");
    EXPECT_FALSE(manager->IsPortOpen());

    emulator.SetFault(id, EmuFault::Silent);  // ten tries
    EXPECT_FALSE(manager->WriteColdLapVal("+030.0"));
    // Unlike a refusal, a silent device sets the connection error.
    EXPECT_EQ(manager->GetErrMsg(), Error(EW_ERR_CONNECTION));
    EXPECT_FALSE(manager->IsPortOpen());
}

// ---- Set value of the DI models -----------------------------------------------

TEST_F(ManagerSingleOpsTest, HexValueAsTextInAsciiMode)
{
    const int id = Current(DT_DI5321_2);
    for (int scale_type : {SCALE_LINEAR, SCALE_QUADRATIC}) {
        // Setting "Ia" to 1 puts the DI device in ASCII mode, which the re-read reports through
        // GetDiRegim.
        emulator.SetSetting(id, "Ia", 1);
        emulator.SetSetting(id, "Sv", scale_type);
        Reread();
        ASSERT_EQ(dev().GetDiRegim(), 1u);
        ASSERT_EQ(dev().GetScaleType(), scale_type);
        const float start = dev().GetScaleF(EDGE_START);
        const float end = dev().GetScaleF(EDGE_END);
        // The values tried are both scale edges plus two inner points, under each scale type, so
        // ExpectedCode uses the curve of that scale type every time.
        for (float value : {start, end, 0.0f, 1234.0f}) {
            SCOPED_TRACE(testing::Message() << "scale type " << scale_type << " value " << value);
            emulator.ClearLogs();
            const int code = ExpectedCode(value);
            EXPECT_TRUE(manager->WriteHexValue(value));
            EXPECT_EQ(emulator.LastShownCode(id), code);
            EXPECT_FALSE(manager->IsPortOpen());
            const std::vector<EmuFrame> frames = emulator.FramesOf(id);
            ASSERT_EQ(frames.size(), 1u);
            EXPECT_FALSE(frames[0].raw_code);
            // In ASCII mode the code goes out as four hex characters between "#010Ih" and the
            // carriage return.
            EXPECT_EQ(frames[0].bytes, "#010Ih" + Hex4(code) + "\r");
        }
    }
    EXPECT_TRUE(manager->GetErrMsg().empty());
}

// Two raw bytes, low byte first; zero bytes and carriage returns are data.
TEST_F(ManagerSingleOpsTest, HexValueAsTwoRawBytesInHexMode)
{
    // Address 3 with the emulator's settings left as they are, so the device reads back in hex
    // mode (regim 0).
    const int id = Current(DT_DI5321_2, 3);
    ASSERT_EQ(dev().GetDiRegim(), 0u);
    const float start = dev().GetScaleF(EDGE_START);
    const float end = dev().GetScaleF(EDGE_END);
    // The scan below uses start as a "not found" marker, which works only because start's code
    // 0x0001 has neither a zero low byte nor a 0x0D byte.
    ASSERT_EQ(ExpectedCode(start), 0x0001);
    std::vector<float> values = {start};
    float zero_low = start;
    float carriage_return = start;
    // Walks the scale in steps of 1.0 and keeps the first value whose code has a zero low byte and
    // the first with a 0x0D in either byte; the asserts that follow fail if the scale yields
    // neither.
    for (float v = start; v <= end; v += 1.0f) {
        const int code = ExpectedCode(v) & 0xFFFF;
        if ((code & 0xFF) == 0 && zero_low == start)
            zero_low = v;
        if (((code & 0xFF) == 0x0D || (code >> 8) == 0x0D) && carriage_return == start)
            carriage_return = v;
    }
    ASSERT_NE(zero_low, start);
    ASSERT_NE(carriage_return, start);
    values.push_back(zero_low);
    values.push_back(carriage_return);

    for (float value : values) {
        const int code = ExpectedCode(value) & 0xFFFF;
        SCOPED_TRACE(testing::Message() << "value " << value << " code " << Hex4(code));
        emulator.ClearLogs();
        EXPECT_TRUE(manager->WriteHexValue(value));
        EXPECT_EQ(emulator.LastShownCode(id), code);
        EXPECT_FALSE(manager->IsPortOpen());
        const std::vector<EmuFrame> frames = emulator.FramesOf(id);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_TRUE(frames[0].raw_code);
        // The raw code goes out low byte first, so 0x0D01 would go out as 0x01 then 0x0D, with the
        // frame's own carriage return after them.
        const std::string raw{char(code & 0xFF), char(code >> 8)};
        EXPECT_EQ(frames[0].bytes, "#030Ih" + raw + "\r");
        // "#030Ih", two code bytes and the carriage return make nine bytes; a zero or 0x0D byte
        // cut short by the sender or the receiver would change this length.
        EXPECT_EQ(frames[0].bytes.size(), 9u);
    }
    EXPECT_TRUE(manager->GetErrMsg().empty());
}

TEST_F(ManagerSingleOpsTest, RefusedHexValueIsFalseWithoutErrorText)
{
    const int id = Current(DT_DI5322_9);
    emulator.SetFault(id, EmuFault::RefuseWrites);
    bool ok = true;
    const std::string out = Printed([&] { ok = manager->WriteHexValue(0.0f); });
    EXPECT_FALSE(ok);
    EXPECT_NE(out.find("failed to write hex value\n"), std::string::npos) << out;
    EXPECT_TRUE(manager->GetErrMsg().empty());
    // A refused write leaves the emulator's last shown code at -1.
    EXPECT_EQ(emulator.LastShownCode(id), -1);
    EXPECT_FALSE(manager->IsPortOpen());
    // The refused write is sent only once.
    EXPECT_EQ(Mnemonics(id), Names{"Ih"});
}

// ---- Calibration ----------------------------------------------------------------

TEST_F(ManagerSingleOpsTest, CalibrationStepsKeepTheLineOpen)
{
    const int id = Current(DT_F5321_21);
    // The zero step writes the range with '#', then "Rc" and "Cb" with '%', and keeps the line
    // open for the next step.
    EXPECT_TRUE(manager->DoCalibration(CALIB_ZERO, RNG_2_10V)) << manager->GetErrMsg();
    EXPECT_EQ(Mnemonics(id), (Names{"Id", "Rc", "Cb"}));
    EXPECT_EQ(Prefixes(id), (std::vector<char>{'#', '%', '%'}));
    // RNG_2_10V goes out as the text "15", and the emulator stores it back as RNG_2_10V.
    EXPECT_EQ(emulator.FramesOf(id, "Id")[0].value, "15");
    EXPECT_EQ(emulator.GetSetting(id, "Id"), RNG_2_10V);
    EXPECT_EQ(emulator.GetSetting(id, "Rc"), 1);
    EXPECT_TRUE(manager->IsPortOpen());

    emulator.ClearLogs();
    // The max step sends "Ce" and then sets "Rc" back to 0.
    EXPECT_TRUE(manager->DoCalibration(CALIB_MAX, RNG_2_10V)) << manager->GetErrMsg();
    EXPECT_EQ(Mnemonics(id), (Names{"Ce", "Rc"}));
    EXPECT_EQ(Prefixes(id), (std::vector<char>{'%', '%'}));
    EXPECT_EQ(emulator.GetSetting(id, "Rc"), 0);
    EXPECT_TRUE(manager->IsPortOpen());

    emulator.ClearLogs();
    // "Rc" is forced to 1 so that CloseCalibration has something to undo.
    emulator.SetSetting(id, "Rc", 1);
    EXPECT_TRUE(manager->CloseCalibration()) << manager->GetErrMsg();
    // The close step shows up in the emulator's service log as a single "Rc" = 0, and it too
    // leaves the line open.
    const std::vector<EmuService> services = emulator.ServiceLog();
    ASSERT_EQ(services.size(), 1u);
    EXPECT_EQ(services[0].mnemonic, "Rc");
    EXPECT_EQ(services[0].value, "0");
    EXPECT_EQ(emulator.GetSetting(id, "Rc"), 0);
    EXPECT_TRUE(manager->IsPortOpen());
    EXPECT_TRUE(manager->GetErrMsg().empty());
    manager->ClosePort();
}

TEST_F(ManagerSingleOpsTest, CalibrationStopsAtTheFirstFailedFrame)
{
    struct Case {
        const char* name;
        std::function<bool()> call;
        EmuFault fault;
        const char* only;
        Names sent;
        const char* message;
        EWord error;
    };
    // All three steps use RNG_PM10V; only the zero step sends the range.
    auto zero = [this] { return manager->DoCalibration(CALIB_ZERO, RNG_PM10V); };
    auto max = [this] { return manager->DoCalibration(CALIB_MAX, RNG_PM10V); };
    auto close = [this] { return manager->CloseCalibration(); };
    const std::vector<Case> cases = {
        {"zero: range refused", zero, EmuFault::RefuseWrites, "Id", {"Id"},
         "failed to write new range [?01", EW_ERR_WRITE},
        {"zero: mode refused", zero, EmuFault::RefuseWrites, "Rc", {"Id", "Rc"},
         "failed to write calibration state\n", EW_ERR_WRITE},
        {"zero: zero point refused", zero, EmuFault::RefuseWrites, "Cb", {"Id", "Rc", "Cb"},
         "failed to write calibration zero\n", EW_ERR_WRITE},
        {"max: end point refused", max, EmuFault::RefuseWrites, "Ce", {"Ce"},
         "failed to write calibration max\n", EW_ERR_WRITE},
        {"max: mode refused", max, EmuFault::RefuseWrites, "Rc", {"Ce", "Rc"},
         "failed to write calibration state\n", EW_ERR_WRITE},
        {"close refused", close, EmuFault::RefuseWrites, "Rc", {"Rc"},
         "failed to write calibration state\n", EW_ERR_WRITE},
        {"zero: silent", zero, EmuFault::Silent, "", {"Id"}, "", EW_ERR_CONNECTION},
    };
    const int id = Current(DT_F5321_21);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emulator.ClearLogs();
        // Clearing the error text keeps one case's error from carrying over into the next case's
        // check.
        manager->ClearErrMsg();
        EmuFaultConfig fault(c.fault);
        // The fault applies to one mnemonic only, so the frames before it succeed and c.sent ends
        // with the frame that failed.
        fault.only_mnemonic = c.only;
        emulator.SetFault(id, fault);
        bool ok = true;
        const std::string out = Printed([&] { ok = c.call(); });
        EXPECT_FALSE(ok);
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_EQ(manager->GetErrMsg(), Error(c.error));
        // A failed step closes the line, even partway through a calibration.
        EXPECT_FALSE(manager->IsPortOpen());
        EXPECT_EQ(Mnemonics(id), c.sent);
    }
}

TEST_F(ManagerSingleOpsTest, OtherCalibrationStepsSendNothing)
{
    Current(DT_F5321_21);
    // Only the zero and max steps send frames; CALIB_IDLE and CALIB_ERROR print a message, return
    // false and leave both the error text and the line untouched.
    for (CalibStep step : {CALIB_IDLE, CALIB_ERROR}) {
        SCOPED_TRACE(step);
        bool ok = true;
        const std::string out =
            Printed([&] { ok = manager->DoCalibration(step, RNG_0_10V); });
        EXPECT_FALSE(ok);
        EXPECT_EQ(out, "there is no way to use other step in calibration!\n");
        EXPECT_TRUE(manager->GetErrMsg().empty());
        EXPECT_FALSE(manager->IsPortOpen());
    }
    // Waits a short while for any frame, to show that nothing arrived late either.
    EXPECT_FALSE(emulator.WaitForFrames(1, 100));
}

// ---- Without a device to talk to ------------------------------------------------

// No current device, or the current device no longer listed: nothing is sent
// and nothing changes.
TEST_F(ManagerSingleOpsTest, OperationsNeedACurrentDevice)
{
    struct Case {
        const char* name;
        std::function<void()> setup;
    };
    // Two devices are listed; Current leaves the second one, index 1, as the current device.
    Connect(DT_DI5321_2, 1, BR_9600);
    Current(DT_DI5321_3, 2, BR_9600);
    const std::vector<Case> cases = {
        {"no current device", [this] { manager->SetCurrentDeviceId(-1); }},
        {"current device deleted", [this] {
             // After index 1 is removed only one device is listed, so the current id 1 no longer
             // names a listed device.
             manager->SetCurrentDeviceId(1);
             manager->RemoveDevFromList(1);
         }},
    };
    for (const Case& c : cases) {
        c.setup();
        // Recorded after setup, so the check below shows that operations never reset the current
        // id or change the list.
        const int current = manager->GetCurrentDeviceId();
        const std::size_t listed = manager->GetDevListPtr()->size();
        for (const Op& op : AllOps()) {
            SCOPED_TRACE(testing::Message() << c.name << ": " << op.name);
            manager->ClearErrMsg();
            EXPECT_EQ(op.run(), op.failed);
            EXPECT_EQ(manager->GetErrMsg(), Error(EW_ERR_DEVICE_NOT_FOUND));
            EXPECT_FALSE(manager->IsPortOpen());
            EXPECT_TRUE(emulator.Frames().empty());
            EXPECT_EQ(manager->GetCurrentDeviceId(), current);
            EXPECT_EQ(manager->GetDevListPtr()->size(), listed);
            // dev() still holds the removed device's data; the operations must refuse on the id
            // alone rather than trust dev().
            EXPECT_EQ(dev().GetDevType(), DT_DI5321_3);
            EXPECT_EQ(dev().GetAddress(), 2u);
        }
    }
    EXPECT_FALSE(emulator.WaitForFrames(1, 100));
}

// The current device's port has gone: every operation stores the port error.
TEST_F(ManagerSingleOpsTest, OperationsOnAPortThatDoesNotOpen)
{
    TempDir tmp;
    ASSERT_TRUE(tmp.IsReady());
    const std::string link = tmp.Path() + "/tty_link";
    // The device is reached through a symlink so that removing the link makes opening the port
    // fail while the list entry and dev() stay intact.
    ASSERT_EQ(symlink(Port().c_str(), link.c_str()), 0);
    emulator.AddDevice(DT_DI5321_2, 4, BR_9600);
    ASSERT_TRUE(manager->AddDeviceToList(ConnectionItem{link, DT_SPARE_04, 4, BR_9600, false}));
    ReadCurrent(0);
    ASSERT_EQ(unlink(link.c_str()), 0);
    emulator.ClearLogs();
    for (const Op& op : AllOps()) {
        SCOPED_TRACE(op.name);
        manager->ClearErrMsg();
        std::string result;
        const std::string out = Printed([&] { result = op.run(); });
        EXPECT_EQ(result, op.failed);
        // Every operation, OpenPort included, prints the open failure and stores
        // EW_ERR_PORT_OPENING.
        EXPECT_NE(out.find("failed to open port\n"), std::string::npos) << out;
        EXPECT_EQ(manager->GetErrMsg(), Error(EW_ERR_PORT_OPENING));
        EXPECT_FALSE(manager->IsPortOpen());
    }
    EXPECT_FALSE(emulator.WaitForFrames(1, 100));
}

}  // namespace
