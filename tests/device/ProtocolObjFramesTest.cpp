/*
 * Checks the text frames ProtocolObj writes into a caller's buffer, and the command and mode it
 * records as it does so. Each frame is a mode character ($ for reads, # for writes, % for
 * service), then the address as two uppercase hex digits of its low byte, then the second
 * constructor value, the command, any payload and a carriage return. One shared case table drives
 * the full-size, cut and zero-size buffer tests. Separate tests cover raw two-byte payloads,
 * address text and clamping, the idle start state and the 31-character limit on the stored
 * command.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "device/ProtocolObj.h"

namespace {

using Builder = std::function<void(ProtocolObj&, char*, unsigned)>;

// One builder call, together with the exact frame and the state it must leave in the ProtocolObj.
struct FrameCase {
    const char* name;
    // Passed to the constructor with 0 as the second value, which is why most frames read "01"
    // then "0" before the command.
    unsigned address;
    // Calls one builder with the buffer and the size the test grants it, which can be smaller than
    // the real buffer.
    Builder build;
    std::string frame;  // exact bytes on the line, carriage return included
    // Command text GetLastRequest must return afterwards; it is compared even when the frame was
    // cut.
    const char* last_request;
    TaskMode mode;
};

// Fills a 32-byte buffer with a marker so bytes the builder did not write show.
std::vector<char> MarkedBuffer()
{
    // The marker is neither zero nor any frame byte, so the terminator check and the "nothing past
    // size" check cannot pass by accident.
    return std::vector<char>(ProtocolObj::kBufSize, '\x7F');
}

const std::vector<FrameCase>& FrameCases()
{
    // Built once and shared by three tests. Numbers are a sign, then digits zero-padded to the
    // count given, with the point that many places from the right. For example,
    // WriteRangeMinVal(-50, 1, 4) gives "-005.0", and a point position of 0 leaves a trailing
    // point, as in "+9999.". Setpoint indexes start at zero, so index 0 writes "U1".
    static const std::vector<FrameCase> cases = {
        {"device type", 1, [](ProtocolObj& p, char* b, unsigned s) { p.RequestDeviceType(b, s); },
         std::string("\x24\x30\x31\x30\x44\x6E\x0D"), "Dn", TASK_READ},
        {"read setting", 1,
         [](ProtocolObj& p, char* b, unsigned s) { p.RequestDevData(b, s, "U3d"); }, "$010U3d\r",
         "U3d", TASK_READ},
        {"measure", 2, [](ProtocolObj& p, char* b, unsigned s) { p.RequestMeasure(b, s); },
         "$020Ir\r", "Ir", TASK_READ},
        {"new address", 1, [](ProtocolObj& p, char* b, unsigned s) { p.WriteNewAddress(b, s, 16); },
         "#010Da10\r", "Da", TASK_WRITE},
        {"new speed", 1,
         [](ProtocolObj& p, char* b, unsigned s) { p.WriteNewSpeed(b, s, BR_38400); }, "#010Dv4\r",
         "Dv", TASK_WRITE},
        {"discrete brightness padded", 1,
         [](ProtocolObj& p, char* b, unsigned s) { p.WriteDiscreteBrightness(b, s, 7); },
         "#010Ba07\r", "Ba", TASK_WRITE},
        {"digital brightness", 1,
         [](ProtocolObj& p, char* b, unsigned s) { p.WriteDigitalBrightness(b, s, 16); },
         "#010Bd16\r", "Bd", TASK_WRITE},
        {"backlight", 1,
         [](ProtocolObj& p, char* b, unsigned s) { p.WriteBacklightState(b, s, true); },
         "#010Bl1\r", "Bl", TASK_WRITE},
        {"flashing off", 1,
         [](ProtocolObj& p, char* b, unsigned s) { p.WriteFlashing(b, s, false); }, "#010Bb0\r",
         "Bb", TASK_WRITE},
        {"break value 4-20 mA", 1,
         [](ProtocolObj& p, char* b, unsigned s) { p.WriteBreakVal(b, s, 400, 2); },
         "#010Ib+04.00\r", "Ib", TASK_WRITE},
        {"break value no point", 1,
         [](ProtocolObj& p, char* b, unsigned s) { p.WriteBreakVal(b, s, 0, 0); }, "#010Ib+0000.\r",
         "Ib", TASK_WRITE},
        {"DI mode", 1, [](ProtocolObj& p, char* b, unsigned s) { p.WriteDiRegim(b, s, 1); },
         "#010Ia1\r", "Ia", TASK_WRITE},
        {"DI reset time", 1,
         [](ProtocolObj& p, char* b, unsigned s) { p.WriteDiResetTime(b, s, 9); }, "#010Dt9\r",
         "Dt", TASK_WRITE},
        {"range 4-20 mA", 1,
         [](ProtocolObj& p, char* b, unsigned s) { p.WriteRange(b, s, RNG_4_20MA); }, "#010Id23\r",
         "Id", TASK_WRITE},
        {"range universal", 1,
         [](ProtocolObj& p, char* b, unsigned s) { p.WriteRange(b, s, RNG_UNI_2_10V); },
         "#010Id14\r", "Id", TASK_WRITE},
        {"point position", 1,
         [](ProtocolObj& p, char* b, unsigned s) { p.WritePointPosVal(b, s, 3); }, "#010Sp3\r",
         "Sp", TASK_WRITE},
        {"scale start negative", 1,
         [](ProtocolObj& p, char* b, unsigned s) { p.WriteRangeMinVal(b, s, -50, 1, 4); },
         "#010Sb-005.0\r", "Sb", TASK_WRITE},
        {"scale start point 0", 1,
         [](ProtocolObj& p, char* b, unsigned s) { p.WriteRangeMinVal(b, s, -7, 0, 4); },
         "#010Sb-0007.\r", "Sb", TASK_WRITE},
        {"scale end", 1,
         [](ProtocolObj& p, char* b, unsigned s) { p.WriteRangeMaxVal(b, s, 9999, 0, 4); },
         "#010Se+9999.\r", "Se", TASK_WRITE},
        {"scale end five digits", 1,
         [](ProtocolObj& p, char* b, unsigned s) { p.WriteRangeMaxVal(b, s, -42, 2, 5); },
         "#010Se-000.42\r", "Se", TASK_WRITE},
        {"scale type", 1,
         [](ProtocolObj& p, char* b, unsigned s) { p.WriteScaleType(b, s, SCALE_QUADRATIC); },
         "#010Sv1\r", "Sv", TASK_WRITE},
        {"scale from middle", 1,
         [](ProtocolObj& p, char* b, unsigned s) { p.WriteScaleMidState(b, s, true); }, "#010Sc1\r",
         "Sc", TASK_WRITE},
        {"averaging padded", 1,
         [](ProtocolObj& p, char* b, unsigned s) { p.WriteAvgPeriodVal(b, s, 5); }, "#010Si005\r",
         "Si", TASK_WRITE},
        {"setpoint value", 1,
         [](ProtocolObj& p, char* b, unsigned s) { p.WriteSpValue(b, s, 0, 1234, 2); },
         "#010U1d+12.34\r", "U1d", TASK_WRITE},
        {"setpoint state", 1,
         [](ProtocolObj& p, char* b, unsigned s) { p.WriteSpState(b, s, 3, true); }, "#010U4v1\r",
         "U4v", TASK_WRITE},
        {"setpoint type", 1,
         [](ProtocolObj& p, char* b, unsigned s) { p.WriteSpType(b, s, 1, SP_MORE); }, "#010U2v2\r",
         "U2v", TASK_WRITE},
        {"setpoint hysteresis", 1,
         [](ProtocolObj& p, char* b, unsigned s) { p.WriteSpHysteresis(b, s, 1, 15, 1); },
         "#010U2g+001.5\r", "U2g", TASK_WRITE},
        {"setpoint relay", 1,
         [](ProtocolObj& p, char* b, unsigned s) { p.WriteSpRelay(b, s, 2, false); }, "#010U3r0\r",
         "U3r", TASK_WRITE},
        {"PID setpoint", 1,
         [](ProtocolObj& p, char* b, unsigned s) { p.WritePidSP(b, s, -1234, 3); },
         "#010Pu-1.234\r", "Pu", TASK_WRITE},
        {"PID band", 1, [](ProtocolObj& p, char* b, unsigned s) { p.WritePidField(b, s, 100, 1); },
         "#010Px+010.0\r", "Px", TASK_WRITE},
        {"PID derivative padded", 1,
         [](ProtocolObj& p, char* b, unsigned s) { p.WritePidDiff(b, s, 25); }, "#010Pd0025\r",
         "Pd", TASK_WRITE},
        {"PID integral", 1,
         [](ProtocolObj& p, char* b, unsigned s) { p.WritePidIntegrate(b, s, 9999); },
         "#010Pi9999\r", "Pi", TASK_WRITE},
        {"scale view", 1,
         [](ProtocolObj& p, char* b, unsigned s) { p.WriteScaleViewDate(b, s, VIEW_SPOT); },
         "#010Bz1\r", "Bz", TASK_WRITE},
        {"cold junction text", 1,
         [](ProtocolObj& p, char* b, unsigned s) { p.WriteColdLap(b, s, "+23.5"); },
         "#010Dt+23.5\r", "Dt", TASK_WRITE},
        {"cold junction text cut to 15", 1,
         [](ProtocolObj& p, char* b, unsigned s) { p.WriteColdLap(b, s, "123456789012345678"); },
         "#010Dt123456789012345\r", "Dt", TASK_WRITE},
        {"DI code as text", 1,
         [](ProtocolObj& p, char* b, unsigned s) { p.WriteHexVal(b, s, "F3CF"); }, "#010IhF3CF\r",
         "Ih", TASK_WRITE},
        {"DI code raw", 10,
         [](ProtocolObj& p, char* b, unsigned s) {
             // The value goes out as two raw bytes rather than hex text, so the expected frame is
             // built with an explicit length.
             p.WriteHexVal(b, s, static_cast<unsigned short>(0x1234));
         },
         std::string("\x23\x30\x41\x30\x49\x68\x34\x12\x0D", 9), "Ih", TASK_WRITE},
        {"DI code raw with zero byte", 10,
         [](ProtocolObj& p, char* b, unsigned s) {
             // 0x0100 shows the byte order: the low byte 0x00 comes before 0x01. The embedded zero
             // is why the expected string is given a length of 9 instead of being read as a C
             // string.
             p.WriteHexVal(b, s, static_cast<unsigned short>(0x0100));
         },
         std::string("#0A0Ih\x00\x01\r", 9), "Ih", TASK_WRITE},
        {"calibration on", 1,
         [](ProtocolObj& p, char* b, unsigned s) { p.WriteCalibrationStatus(b, s, true); },
         "%010Rc1\r", "Rc", TASK_SERVICE},
        {"calibration zero", 2,
         [](ProtocolObj& p, char* b, unsigned s) { p.WriteCalibrationZero(b, s); }, "%020Cb\r",
         "Cb", TASK_SERVICE},
        {"calibration end", 1,
         [](ProtocolObj& p, char* b, unsigned s) { p.WriteCalibrationMax(b, s); }, "%010Ce\r", "Ce",
         TASK_SERVICE},
        {"cold junction compensation", 1,
         [](ProtocolObj& p, char* b, unsigned s) { p.WriteColdLapState(b, s, false); }, "%010Rt0\r",
         "Rt", TASK_SERVICE},
    };
    return cases;
}

TEST(ProtocolObjFrames, EveryBuilderWritesItsFrameAndRecordsTheRequest)
{
    for (const FrameCase& c : FrameCases()) {
        SCOPED_TRACE(c.name);
        ProtocolObj protocol(c.address, 0);
        std::vector<char> buf = MarkedBuffer();
        // The whole marked buffer is granted, so nothing may be cut.
        c.build(protocol, buf.data(), static_cast<unsigned>(buf.size()));

        EXPECT_EQ(std::string(buf.data(), c.frame.size()), c.frame);
        // The frame must be terminated right after the carriage return.
        EXPECT_EQ(buf[c.frame.size()], '\0');
        EXPECT_EQ(protocol.GetLastRequest(), c.last_request);
        EXPECT_EQ(protocol.GetMode(), c.mode);
    }
}

TEST(ProtocolObjFrames, TooSmallBufferIsCutAndTerminatedWithinItsSize)
{
    for (const FrameCase& c : FrameCases()) {
        // Sizes 8 and 9 sit around the seven- and eight-byte frames, so some cases lose only the
        // carriage return and others fit exactly.
        for (unsigned size : {1u, 5u, 8u, 9u}) {
            SCOPED_TRACE(std::string(c.name) + ", size " + std::to_string(size));
            ProtocolObj protocol(c.address, 0);
            std::vector<char> buf = MarkedBuffer();
            c.build(protocol, buf.data(), size);

            // Worked example for "$010Dn\r" at size 5: kept is 4, so "$010" stays and '\0' goes at
            // index 4. At size 9 the whole seven-byte frame is kept.
            const size_t kept = std::min<size_t>(size - 1, c.frame.size());
            EXPECT_EQ(std::string(buf.data(), kept), c.frame.substr(0, kept));
            EXPECT_EQ(buf[kept], '\0');
            // Every byte from index size on must still hold the marker; ASSERT stops at the first
            // overrun.
            for (size_t i = size; i < buf.size(); ++i)
                ASSERT_EQ(buf[i], '\x7F') << "byte " << i << " written beyond the size";
            // The command is recorded whether or not the frame fit.
            EXPECT_EQ(protocol.GetLastRequest(), c.last_request);
        }
    }
}

TEST(ProtocolObjFrames, ZeroSizeWritesNothing)
{
    for (const FrameCase& c : FrameCases()) {
        SCOPED_TRACE(c.name);
        ProtocolObj protocol(c.address, 0);
        std::vector<char> buf = MarkedBuffer();
        // With size 0 not even a terminator may be written, yet the mode must still change.
        c.build(protocol, buf.data(), 0);
        EXPECT_EQ(buf, MarkedBuffer());
        EXPECT_EQ(protocol.GetMode(), c.mode);
    }
}

TEST(ProtocolObjFrames, RawCodeFrameWithLongerChannelKeepsBothBytes)
{
    // The second value 12 is written as "12" after the address text "0A", making the frame one
    // byte longer than with 0.
    ProtocolObj protocol(10, 12);
    std::vector<char> buf = MarkedBuffer();
    // 0x00FF is written low byte first, as \xFF then \x00.
    protocol.WriteHexVal(buf.data(), static_cast<unsigned>(buf.size()),
                         static_cast<unsigned short>(0x00FF));
    const std::string frame("#0A12Ih\xFF\x00\r", 10);
    EXPECT_EQ(std::string(buf.data(), frame.size()), frame);
    EXPECT_EQ(buf[frame.size()], '\0');
}

struct AddressCase {
    unsigned address;
    // When true, the object is built with address 1 and the address then goes through SetAddr.
    bool via_set_addr;
    // Value GetAddr must return, which can differ from the address printed in the frame.
    unsigned stored;
    const char* frame;
};

TEST(ProtocolObjFrames, AddressTextIsTheLowByteAndSetAddrClamps)
{
    // For example, 300 given to the constructor is stored as 300 but printed as "2C", its low byte
    // (300 = 0x12C). Through SetAddr the same 300 is clamped to 255 and printed "FF".
    const std::vector<AddressCase> cases = {
        {0, false, 0, "$000Dn\r"},    {255, false, 255, "$FF0Dn\r"}, {300, false, 300, "$2C0Dn\r"},
        {10, false, 10, "$0A0Dn\r"},  {300, true, 255, "$FF0Dn\r"},  {0, true, 0, "$000Dn\r"},
        {200, true, 200, "$C80Dn\r"},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.address) + (c.via_set_addr ? " via SetAddr" : ""));
        ProtocolObj protocol(c.via_set_addr ? 1 : c.address, 0);
        if (c.via_set_addr) protocol.SetAddr(c.address);
        char buf[ProtocolObj::kBufSize];
        protocol.RequestDeviceType(buf, sizeof buf);
        // EXPECT_STREQ relies on the builder having terminated the frame inside the buffer.
        EXPECT_STREQ(buf, c.frame);
        EXPECT_EQ(protocol.GetAddr(), c.stored);
    }
}

TEST(ProtocolObjFrames, FreshObjectIsIdleAndLaterFramesOverwriteTheRequest)
{
    ProtocolObj protocol(1, 0);
    EXPECT_EQ(protocol.GetMode(), TASK_IDLE);
    EXPECT_EQ(protocol.GetLastRequest(), "");

    char buf[ProtocolObj::kBufSize];
    // This leaves write mode and "U1r" recorded, which the read request below must replace.
    protocol.WriteSpRelay(buf, sizeof buf, 0, true);
    protocol.RequestDevData(buf, sizeof buf, "Sp");
    EXPECT_EQ(protocol.GetLastRequest(), "Sp");
    EXPECT_EQ(protocol.GetMode(), TASK_READ);
}

TEST(ProtocolObjFrames, SetModeKeepsAtMost31Characters)
{
    ProtocolObj protocol(1, 0);
    const std::string long_cmd(40, 'x');
    // Of the 40 characters only the first 31 are kept, and the mode is still set.
    protocol.SetMode(long_cmd.c_str(), TASK_SERVICE);
    EXPECT_EQ(protocol.GetLastRequest(), std::string(31, 'x'));
    EXPECT_EQ(protocol.GetMode(), TASK_SERVICE);

    char buf[ProtocolObj::kBufSize];
    // The long command also passes through SetMode, so the same 31-character cut applies.
    protocol.RequestDevData(buf, sizeof buf, long_cmd);
    EXPECT_EQ(protocol.GetLastRequest(), std::string(31, 'x'));
    // The frame fills the buffer up to its last byte, which then holds the terminator.
    EXPECT_EQ(std::strlen(buf), sizeof buf - 1);
}

}  // namespace
