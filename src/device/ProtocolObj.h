// The protocol object of one exchange: builds one request frame for a device
// address and afterwards reads the device's answer to it.
#pragma once

#include <string>

#include "../common/defines.h"

enum TaskMode : int { TASK_READ = 0, TASK_WRITE = 1, TASK_SERVICE = 2, TASK_IDLE = 4 };

class ProtocolObj {
public:
    static constexpr unsigned kBufSize = 32;
    // The DI value frame with two raw code bytes is sent with this fixed length.
    static constexpr unsigned kRawHexFrameLength = 9;

    ProtocolObj(unsigned address, unsigned channel);

    unsigned GetAddr() const;
    void SetAddr(unsigned a);
    std::string GetLastRequest() const;
    TaskMode GetMode() const;
    void SetMode(const char* cmd, TaskMode m);
    void ClearAnswer();

    // Request frames: each writes at most `size` bytes (NUL included) into `buf`.
    void RequestDevData(char* buf, unsigned size, const std::string& cmd);
    void RequestDeviceType(char* buf, unsigned size);
    void RequestMeasure(char* buf, unsigned size);
    void WriteNewAddress(char* buf, unsigned size, unsigned a);
    void WriteNewSpeed(char* buf, unsigned size, BaudRate r);
    void WriteDiscreteBrightness(char* buf, unsigned size, unsigned v);
    void WriteDigitalBrightness(char* buf, unsigned size, unsigned v);
    void WriteBacklightState(char* buf, unsigned size, bool on);
    void WriteFlashing(char* buf, unsigned size, bool on);
    void WriteBreakVal(char* buf, unsigned size, int v, unsigned point);
    void WriteDiRegim(char* buf, unsigned size, unsigned v);
    void WriteDiResetTime(char* buf, unsigned size, unsigned v);
    void WriteRange(char* buf, unsigned size, Ranges r);
    void WritePointPosVal(char* buf, unsigned size, unsigned p);
    void WriteRangeMinVal(char* buf, unsigned size, int v, unsigned point, unsigned digits);
    void WriteRangeMaxVal(char* buf, unsigned size, int v, unsigned point, unsigned digits);
    void WriteScaleType(char* buf, unsigned size, ScaleType t);
    void WriteScaleMidState(char* buf, unsigned size, bool on);
    void WriteAvgPeriodVal(char* buf, unsigned size, unsigned v);
    void WriteSpValue(char* buf, unsigned size, unsigned i, int v, unsigned point);
    void WriteSpState(char* buf, unsigned size, unsigned i, bool on);
    void WriteSpType(char* buf, unsigned size, unsigned i, SpType t);
    void WriteSpHysteresis(char* buf, unsigned size, unsigned i, int v, unsigned point);
    void WriteSpRelay(char* buf, unsigned size, unsigned i, bool on);
    void WritePidSP(char* buf, unsigned size, int v, unsigned point);
    void WritePidField(char* buf, unsigned size, int v, unsigned point);
    void WritePidDiff(char* buf, unsigned size, int v);
    void WritePidIntegrate(char* buf, unsigned size, int v);
    void WriteScaleViewDate(char* buf, unsigned size, ScaleView v);
    void WriteColdLap(char* buf, unsigned size, const char* text);
    void WriteHexVal(char* buf, unsigned size, const std::string& text);
    void WriteHexVal(char* buf, unsigned size, unsigned short code);
    void WriteCalibrationStatus(char* buf, unsigned size, bool on);
    void WriteCalibrationZero(char* buf, unsigned size);
    void WriteCalibrationMax(char* buf, unsigned size);
    void WriteColdLapState(char* buf, unsigned size, bool on);

    // Answer readers: `len` is the number of bytes of `data` they may look at.
    bool ParsingAnswer(const char* data, unsigned len);
    bool GetIntValue(const char* data, unsigned len, int& value);
    bool GetBoolValue(const char* data, unsigned len, bool& value);
    bool GetDeviceType(const char* data, unsigned len, DevType& type);
    bool GetRangeValue(const char* data, unsigned len, Ranges& range);
    bool GetUniversRangeValue(const char* data, unsigned len, Ranges& range);
    bool GetDevCRC(const char* data, unsigned len, char* buf, unsigned size);
    bool GetTextValue(const char* data, unsigned len, char* buf, unsigned size);
    bool GetWriteDone(const char* data, unsigned len);
    bool GetModeDone(const char* data, unsigned len);

    // Whether `data` is an answer to the frame built last.  A read's answer
    // holds "!", the address echo and, up to a line end, a value of the kind
    // its reader converts (a value outside its range included).  A write's
    // or service frame's answer holds the address echo (after an address
    // change the old or the new one) after any first character; whether it
    // acknowledges is for GetWriteDone and GetModeDone to say.
    bool AnswersLastFrame(const char* data, unsigned len) const;

private:
    // Every frame: prefix of the kind, address, channel, mnemonic, value text, CR.
    void BuildFrame(char* buf, unsigned size, TaskMode m, const char* mnemonic,
                    const char* value);
    // Value as an unsigned decimal, zero-padded to `width` digits (0: no padding).
    void BuildNumberFrame(char* buf, unsigned size, TaskMode m, const char* mnemonic,
                          unsigned v, int width);
    // Value as a signed fixed-point field of a write frame.
    void BuildFixPointFrame(char* buf, unsigned size, const char* mnemonic, int v,
                            unsigned point, unsigned digits);
    bool IsLastRequest(const char* mnemonic) const;
    bool EchoesAddress(const char* data, unsigned len) const;
    bool CarriesValue(const char* body) const;
    bool ReadRange(const char* data, unsigned len, Ranges& range,
                   bool (*decode)(unsigned char, unsigned char, Ranges&));

    unsigned address;
    std::string addr_text;
    unsigned new_address = 0;
    unsigned channel;
    char last_request[kBufSize] = {};
    TaskMode mode = TASK_IDLE;
    char answer[kBufSize] = {};
};
