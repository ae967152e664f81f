// A line of emulated devices behind a pseudo-terminal.  The program under
// test opens SlavePath() like a serial port; a serving thread reads request
// frames from the master side and answers for every device whose address and
// speed match.  Everything a test asks or sets is guarded by one mutex.
// SlavePath() is a link to the pty that goes with the line: once the line has
// vanished nothing opens it, not even a pty another program got under the
// same number since.
#pragma once

#include <termios.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "EmuFrameReader.h"
#include "EmulatedDevice.h"
#include "TempDir.h"
#include "common/defines.h"

// A service frame a device accepted.
struct EmuService {
    int device = -1;
    unsigned address = 0;
    std::string mnemonic;
    std::string value;
};

class DeviceEmulator {
public:
    DeviceEmulator();
    ~DeviceEmulator();
    DeviceEmulator(const DeviceEmulator&) = delete;
    DeviceEmulator& operator=(const DeviceEmulator&) = delete;

    bool IsReady() const;                // the pty pair is open and served
    std::string SlavePath() const;
    int SlaveFd() const;                 // the emulator's own slave descriptor
    BaudRate LineBaud() const;           // speed the slave is set to; 0 for other speeds

    // Devices; the returned id stays valid for the emulator's lifetime.
    int AddDevice(DevType model, unsigned address, BaudRate baud);
    DevType GetModel(int dev) const;
    unsigned GetAddress(int dev) const;
    void SetAddress(int dev, unsigned address);
    BaudRate GetBaud(int dev) const;
    void SetBaud(int dev, BaudRate baud);
    int GetSetting(int dev, const std::string& mnemonic) const;
    void SetSetting(int dev, const std::string& mnemonic, int value);
    void SetMeasuredValue(int dev, int value);   // the "Ir" value
    // The body of every answer to a read of `mnemonic`, whatever the setting holds.
    void SetReadBody(int dev, const std::string& mnemonic, const std::string& body);
    int LastShownCode(int dev) const;            // last "Ih" code, -1 before any
    std::string ColdJunctionText(int dev) const; // last "Dt" text written to a universal model
    unsigned AnswerCount(int dev) const;

    void SetFault(int dev, EmuFault fault, unsigned after_answers = 0);
    void SetFault(int dev, const EmuFaultConfig& config);
    void ClearFault(int dev);

    // Line helpers.
    bool InjectBytes(const std::string& bytes);   // bytes waiting for the program to read
    void SetNextAnswer(const std::string& bytes); // the next frame, whatever its address, gets these
    std::size_t PendingInput() const;             // bytes the program has not read yet
    void Vanish();                                // closes the master and the emulator's slave
    bool IsVanished() const;

    // Logs.
    std::vector<EmuFrame> Frames() const;
    std::vector<EmuFrame> FramesOf(int dev, const std::string& mnemonic = "") const;
    std::vector<EmuService> ServiceLog() const;
    std::size_t DiscardedBytes() const;           // line bytes that started no frame
    void ClearLogs();
    bool WaitForFrames(std::size_t count, unsigned timeout_ms) const;

    // Wire time: each answer goes out (request + answer bytes) x 10 bits at the
    // line speed plus the turnaround after the request's last byte arrived.
    void SetWireTime(bool enabled, unsigned turnaround_us = 0);
    std::uint64_t EmulatedTimeNs() const;         // wire + turnaround of all answers
    void ResetEmulatedTime();

private:
    bool OpenPty();
    void Serve();
    bool HandleFrame(EmuFrame& frame);
    std::vector<EmuReply> Dispatch(EmuFrame& frame);
    bool Deliver(const EmuFrame& frame, const EmuReply& reply);
    void Stop();
    void CloseLine();
    BaudRate LineBaudLocked(speed_t& speed) const;
    bool ValidDevice(int dev) const;

    mutable std::mutex mutex;
    mutable std::condition_variable frame_added;
    int master = -1;
    int slave = -1;
    int wake[2] = {-1, -1};
    TempDir link_dir;
    std::string slave_path;
    bool vanished = false;
    std::thread worker;

    std::vector<EmulatedDevice> devices;
    std::vector<EmuFrame> frames;
    std::vector<EmuService> services;
    std::string next_answer;
    bool next_answer_set = false;
    std::size_t discarded = 0;
    bool wire_time = false;
    std::atomic<bool> spin_for_requests{false};
    unsigned turnaround_us = 0;
    std::uint64_t emulated_ns = 0;
};
