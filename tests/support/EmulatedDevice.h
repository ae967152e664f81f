// One emulated device on the line: model, address, speed, a settings store
// keyed by mnemonic, and the faults it can be told to show.
#pragma once

#include <map>
#include <string>

#include "EmuFrameReader.h"
#include "common/defines.h"

enum class EmuFault {
    None,
    Silent,          // no answer at all; nothing is stored
    Late,            // the answer goes out after delay_ms
    Fragmented,      // first_piece bytes, a pause of gap_ms, then the rest
    Truncated,       // "!" and the address echo, then the rest after gap_ms
    Overlong,        // the answer stretched to 40 bytes: '9's before its line end
    Garbage,         // the answer's first byte is not '!'
    WrongAddress,    // the address echo is one higher than it should be
    ForeignLineFirst,  // a line from the next address goes out just before the answer
    RefuseWrites,    // writes and service frames answered "?" + address, not applied;
                     // "Da" is answered "!" + the old address and not applied
    OtherModelName,  // "Dn" is answered with the name of other_model
    Vanish,          // the line is closed instead of answering
};

struct EmuFaultConfig {
    EmuFaultConfig(EmuFault fault = EmuFault::None, unsigned after_answers = 0)
        : fault(fault), after_answers(after_answers)
    {
    }

    EmuFault fault = EmuFault::None;
    unsigned after_answers = 0;      // the fault starts once this many answers went out
    unsigned times = 0;              // frames the fault hits; 0: every one from then on
    std::string only_mnemonic;       // non-empty: the fault hits only this mnemonic
    unsigned delay_ms = 300;         // Late
    unsigned gap_ms = 20;            // Fragmented, Truncated
    unsigned first_piece = 3;        // Fragmented
    DevType other_model = DT_F5321_21;  // OtherModelName
};

// What the device sends back for one frame and how.
struct EmuReply {
    std::string bytes;               // empty: no answer
    unsigned delay_ms = 0;
    unsigned gap_ms = 0;
    unsigned first_piece = 0;        // 0: in one piece
    bool vanish = false;
    bool accepted = false;           // the device took the frame (value stored, service done)
};

class EmulatedDevice {
public:
    EmulatedDevice(DevType model, unsigned address, BaudRate baud);

    DevType Model() const { return model; }
    unsigned Address() const { return address; }
    BaudRate Baud() const { return baud; }
    void SetBaud(BaudRate rate) { baud = rate; }
    void SetAddress(unsigned a) { address = a; }

    bool HasSetting(const std::string& mnemonic) const;
    // A read of `mnemonic` is answered with `body` from now on, whatever the
    // setting holds: a number written in a form of the device's own.
    void SetReadBody(const std::string& mnemonic, const std::string& body)
    {
        read_bodies[mnemonic] = body;
    }
    int GetSetting(const std::string& mnemonic) const;  // 0 when unknown
    void SetSetting(const std::string& mnemonic, int value);

    void SetFault(const EmuFaultConfig& config)
    {
        fault = config;
        hits = 0;
    }
    int LastShownCode() const { return shown_code; }
    std::string ColdJunctionText() const { return cold_text; }
    unsigned AnswerCount() const { return answers; }

    // A frame addressed to this device at its own speed.
    EmuReply Answer(const EmuFrame& frame);

private:
    bool IsUniversal() const;
    bool FaultActive(const EmuFrame& frame) const;
    std::string Respond(const EmuFrame& frame, EmuFault active, bool& accepted);
    std::string ChangeAddress(const std::string& value, bool refuse, bool& accepted);
    std::string ReadBody(const std::string& mnemonic) const;
    bool ApplyWrite(const EmuFrame& frame);
    bool ApplyService(const EmuFrame& frame);
    bool StoreValue(const std::string& mnemonic, const std::string& text);
    bool StoreRange(const std::string& text);
    bool StoreShownCode(const EmuFrame& frame);
    void Distort(EmuReply& reply, EmuFault active) const;

    DevType model;
    unsigned address;
    BaudRate baud;
    std::map<std::string, int> store;
    std::map<std::string, std::string> read_bodies;
    EmuFaultConfig fault;
    unsigned answers = 0;
    unsigned hits = 0;               // frames the current fault has hit
    int shown_code = -1;
    std::string cold_text;
};
