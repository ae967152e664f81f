// The protocol object of one exchange: builds one request frame for a device
// address and afterwards reads the device's answer to it.
#pragma once

#include <string>

#include "../common/defines.h"

enum TaskMode : int { TASK_READ = 0, TASK_WRITE = 1, TASK_SERVICE = 2, TASK_IDLE = 4 };

class ProtocolObj {
public:
    // What reads the answer to a frame: a number, an on/off value, a range
    // code of a fixed-input or of a universal-input model, a model name, a
    // text, the device checksum, or the acknowledgement test of a write or
    // service frame.
    enum class Reader { Int, Bool, Range, UniversalRange, Model, Text, Checksum, Ack };

    // What one line that came back is to the frame built last.
    enum class Reply {
        Foreign,  // not this device's whole answer: another address's, garbled, cut short
        Unread,   // this device's whole answer, but its reader takes no value from it
        Answer,   // the answer: its reader takes a value as the device sent it
    };

    // The value a reader took from an answer.
    struct AnswerValue {
        // What the reader itself returns: a number within its command's
        // limits, a model named, a text, a write or service frame acknowledged.
        bool accepted = false;
        // Int: the number, within its limits or not; Bool: 0 or 1; Range,
        // UniversalRange: the range id, left as it was when the code names no
        // range; Model: the model's row.
        int number = 0;
        std::string text;  // Text, Checksum
    };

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
    // A reader takes a number only when its command's reading of the body
    // gives the number the device wrote, and a range code from the body's
    // first two characters, a model from its whole body, a text from its
    // second character on.  A number it takes but finds outside its
    // command's limits still arrives in the out-parameter, with the result
    // false.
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

    // Judges one line, `len` bytes with its line end, as `reader` would read
    // it, without touching the object; the answer hands over to `value` what
    // the reader took.  A read's answer is whole: "!", the address echo and a
    // body that fits the answer buffer, up to its line end.  A write's or
    // service frame's answer holds the address echo (after an address change
    // the old or the new one) after any first character; whether it
    // acknowledges is what `value.accepted` says.
    Reply JudgeLine(Reader reader, const char* data, unsigned len, AnswerValue& value) const;

    // The limits within which the reader of `mnemonic` accepts its number;
    // false for a mnemonic that is not read as a number with limits.
    static bool GetNumberLimits(const std::string& mnemonic, int& min, int& max);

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
    // What a number reader found in an answer.
    enum class NumberRead { None, OutsideLimits, WithinLimits };

    bool IsLastRequest(const char* mnemonic) const;
    // Parses an answer whose body is a number; false also for a body cut to
    // the answer buffer, since a cut number is not the one the device sent.
    bool ParseNumberAnswer(const char* data, unsigned len);
    bool EchoesAddress(const char* data, unsigned len) const;
    // Reads the answer as `reader` does; true when the reader took a value.
    bool ReadAnswer(Reader reader, const char* data, unsigned len, AnswerValue& value);
    bool GetRange(Reader reader, const char* data, unsigned len, Ranges& range);
    NumberRead ReadNumber(Reader reader, const char* data, unsigned len, int& value);
    NumberRead ReadInt(const char* data, unsigned len, int& value);
    NumberRead ReadBool(const char* data, unsigned len, int& value);
    NumberRead ReadRange(const char* data, unsigned len, int& value,
                         bool (*decode)(unsigned char, unsigned char, Ranges&));

    unsigned address;
    std::string addr_text;
    unsigned new_address = 0;
    unsigned channel;
    char last_request[kBufSize] = {};
    TaskMode mode = TASK_IDLE;
    char answer[kBufSize] = {};
};
