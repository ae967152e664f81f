// The dialogs' operations on the current device: single calls that make
// their exchanges at once, without the step machine.
#include <cstdio>
#include <cstring>
#include <string>

#include "../common/classification.h"
#include "../common/conversions.h"
#include "ManagerObj.h"

namespace {

constexpr unsigned kBuf = ProtocolObj::kBufSize;
constexpr const char* kError = "ERROR";

// The answer as text; a full buffer carries no terminator of its own.
std::string AnswerText(const LineExchange& ex)
{
    return std::string(ex.answer, strnlen(ex.answer, sizeof ex.answer));
}

}  // namespace

// The current device's line, opened anew unless the open one is that line.
bool ManagerObj::OpenPort()
{
    unsigned address = 0;
    return ReachCurrent(address);
}

// Every single operation talks to the current device over its own line.
bool ManagerObj::ReachCurrent(unsigned& address)
{
    unsigned index = 0;
    if (!FindCurrentDevice(index))
        return false;
    const ConnectionItem entry = dev_list.GetItem(index);
    address = entry.address;
    return ReachEntry(entry, EW_ERR_PORT_OPENING);
}

bool ManagerObj::BeginSingleOp(SingleOp& op)
{
    unsigned address = 0;
    if (!ReachCurrent(address))
        return false;
    op.proto.SetAddr(address);
    return true;
}

std::string ManagerObj::GetMeasureResult()
{
    SingleOp op;
    if (!BeginSingleOp(op))
        return kError;
    op.proto.RequestMeasure(op.ex.frame, kBuf);
    Transfer(op.proto, op.ex, kSingleTry, ProtocolObj::Reader::Int);
    ClosePort();
    if (!op.ex.value.accepted)
        return kError;
    return GetFixPointStr(op.ex.value.number, cur_dev.GetPointPos(), 4);
}

std::string ManagerObj::GetColdLapValue()
{
    return ReadTextOnce("Dt");
}

std::string ManagerObj::GetPidValue()
{
    return ReadTextOnce("Py");
}

// A one-try read whose answer is shown as text; the line is closed afterwards.
std::string ManagerObj::ReadTextOnce(const char* mnemonic)
{
    const std::string text = ReadText(mnemonic, ProtocolObj::Reader::Text, kSingleTry);
    ClosePort();
    return text;
}

// The device checksum; the line stays open for the dialog that asked.
std::string ManagerObj::GetCRC()
{
    return ReadText("Dc", ProtocolObj::Reader::Checksum, kSettingTries);
}

// A read of a text the device sends; "ERROR" when none came.
std::string ManagerObj::ReadText(const char* mnemonic, ProtocolObj::Reader reader,
                                 unsigned tries)
{
    SingleOp op;
    if (!BeginSingleOp(op))
        return kError;
    op.proto.RequestDevData(op.ex.frame, kBuf, mnemonic);
    return Transfer(op.proto, op.ex, tries, reader) ? op.ex.value.text : kError;
}

bool ManagerObj::WriteColdLapState(bool on)
{
    SingleOp op;
    if (!BeginSingleOp(op))
        return false;
    op.proto.WriteColdLapState(op.ex.frame, kBuf, on);
    Transfer(op.proto, op.ex, kSingleTry, ProtocolObj::Reader::Ack);
    ClosePort();
    if (!op.ex.value.accepted)
        std::puts("failed to write cold lap state");
    return op.ex.value.accepted;
}

bool ManagerObj::WriteHexValue(float value)
{
    SingleOp op;
    if (!BeginSingleOp(op))
        return false;
    const float code = CalcHexCodFromValue(value, cur_dev.GetScaleF(EDGE_START),
                                           cur_dev.GetScaleF(EDGE_END), cur_dev.GetRange(),
                                           cur_dev.GetScaleType());
    // A range without electrical limits (or an empty scale) gives no code to send.
    if (!(code > -2147483648.0f && code < 2147483648.0f)) {
        ClosePort();
        std::puts("failed to write hex value");
        return false;
    }
    if (cur_dev.GetDiRegim() == 1) {
        op.proto.WriteHexVal(op.ex.frame, kBuf, GetStrHexCod(code));
    } else {
        op.proto.WriteHexVal(op.ex.frame, kBuf, static_cast<unsigned short>(int(code) & 0xFFFF));
        op.ex.length = ProtocolObj::kRawHexFrameLength;
    }
    return SendWrite(op, "failed to write hex value");
}

bool ManagerObj::WriteColdLapVal(const char* text)
{
    SingleOp op;
    if (!BeginSingleOp(op))
        return false;
    op.proto.WriteColdLap(op.ex.frame, kBuf, text);
    return SendWrite(op, "failed to write Cold Lap value");
}

// A dialog's write frame with 10 tries; the line is closed afterwards.  No
// answer stores the connection error; an answer that does not acknowledge
// prints `failure` and stores nothing.
bool ManagerObj::SendWrite(SingleOp& op, const char* failure)
{
    if (!Transfer(op.proto, op.ex, kSettingTries, ProtocolObj::Reader::Ack))
        return FailExchange(EW_ERR_CONNECTION);
    ClosePort();
    if (!op.ex.value.accepted)
        std::puts(failure);
    return op.ex.value.accepted;
}

bool ManagerObj::DoCalibration(CalibStep step, Ranges range)
{
    if (step != CALIB_ZERO && step != CALIB_MAX) {
        std::puts("there is no way to use other step in calibration!");
        return false;
    }
    unsigned address = 0;
    if (!ReachCurrent(address))
        return false;
    if (step == CALIB_ZERO) {
        return CalibrationWrite(address, range) &&
               CalibrationService(address, "Rc", true, "failed to write calibration state") &&
               CalibrationService(address, "Cb", false, "failed to write calibration zero");
    }
    return CalibrationService(address, "Ce", false, "failed to write calibration max") &&
           CalibrationService(address, "Rc", false, "failed to write calibration state");
}

bool ManagerObj::CloseCalibration()
{
    unsigned address = 0;
    if (!ReachCurrent(address))
        return false;
    return CalibrationService(address, "Rc", false, "failed to write calibration state");
}

// The device is switched to the range being calibrated.
bool ManagerObj::CalibrationWrite(unsigned address, Ranges range)
{
    ProtocolObj proto(address, 0);
    LineExchange ex;
    proto.WriteRange(ex.frame, kBuf, range);
    if (!Transfer(proto, ex, kSettingTries, ProtocolObj::Reader::Ack))
        return FailExchange(EW_ERR_CONNECTION);
    if (!ex.value.accepted) {
        std::printf("failed to write new range [%s]\n", AnswerText(ex).c_str());
        return FailExchange(EW_ERR_WRITE);
    }
    return true;
}

// One calibration service frame: "Rc" (mode on or off), "Cb" (zero) or "Ce" (end).
bool ManagerObj::CalibrationService(unsigned address, const char* mnemonic, bool on,
                                    const char* message)
{
    ProtocolObj proto(address, 0);
    LineExchange ex;
    if (std::strcmp(mnemonic, "Rc") == 0)
        proto.WriteCalibrationStatus(ex.frame, kBuf, on);
    else if (std::strcmp(mnemonic, "Cb") == 0)
        proto.WriteCalibrationZero(ex.frame, kBuf);
    else
        proto.WriteCalibrationMax(ex.frame, kBuf);
    if (!Transfer(proto, ex, kSettingTries, ProtocolObj::Reader::Ack))
        return FailExchange(EW_ERR_CONNECTION);
    if (!ex.value.accepted) {
        std::puts(message);
        return FailExchange(EW_ERR_WRITE);
    }
    return true;
}
