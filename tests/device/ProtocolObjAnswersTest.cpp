#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "device/ProtocolObj.h"

namespace {

constexpr int kUntouched = 777777;

// The answer in a heap block of exactly its length, so a reader that looks
// past `len` is caught by the address sanitizer.
struct Answer {
    explicit Answer(const std::string& bytes) : data(bytes.begin(), bytes.end()) {}
    const char* ptr() const { return data.empty() ? nullptr : data.data(); }
    unsigned len() const { return static_cast<unsigned>(data.size()); }
    std::vector<char> data;
};

class ProtocolObjAnswers : public ::testing::Test {
protected:
    void Request(const std::string& cmd) { protocol.RequestDevData(frame, sizeof frame, cmd); }

    ProtocolObj protocol{1, 0};
    char frame[ProtocolObj::kBufSize] = {};
};

struct IntCase {
    const char* request;
    std::string answer;
    bool ok;
    int value;
};

TEST_F(ProtocolObjAnswers, IntValueIsWrittenBeforeTheRangeTest)
{
    const std::vector<IntCase> cases = {
        {"Sb", "!01+0123.4\r", true, 1234},
        {"Sb", "!01-10000\r", false, -10000},
        {"Se", "!01-9999.\r", true, -9999},
        {"U2d", "!01-9999.", true, -9999},
        {"U4d", "!01+00.05\r", true, 5},
        {"Ib", "!012001\r", true, 1},
        {"Ib", "!01+2001\r", false, 2001},
        {"Ib", "!01-0001\r", false, -1},
        {"Ir", "!01-12345\r", true, -12345},
        {"Ir", "!01+123456\r", false, 123456},
        {"Ba", "!01 7\r", true, 7},
        {"Bd", "!0117\r", false, 17},
        {"Sp", "!013\r", true, 3},
        {"Sp", "!014\r", false, 4},
        {"Sv", "!011\r", true, 1},
        {"Bz", "!012\r", false, 2},
        {"Si", "!01200\r", true, 200},
        {"Si", "!01201\r", false, 201},
        {"U1v", "!012\r", true, 2},
        {"U2v", "!013\r", false, 3},
        {"U1g", "!01+0100.\r", true, 100},
        {"U2g", "!01+0101.\r", false, 101},
        {"Pu", "!01-0.123\r", true, -123},
        {"Px", "!01+9999\n", true, 9999},
        {"Pd", "!019999\r", true, 9999},
        {"Pi", "!0110000\r", false, 10000},
        {"Ia", "!011\r", true, 1},
        {"Dt", "!019\r", true, 9},
        {"Dt", "!0110\r", false, 10},
        {"Sb", "!01\r", true, 0},
        // Listed as numbers but never read as one.
        {"Dc", "!0112\r", false, kUntouched},
        {"Py", "!0112\r", false, kUntouched},
        // Foreign frames and requests that are not numbers.
        {"Sb", "!02+0001\r", false, kUntouched},
        {"Sb", "?01+0001\r", false, kUntouched},
        {"Bl", "!011\r", false, kUntouched},
        {"U3v", "!011\r", false, kUntouched},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(std::string(c.request) + " " + c.answer);
        Request(c.request);
        const Answer answer(c.answer);
        int value = kUntouched;
        EXPECT_EQ(protocol.GetIntValue(answer.ptr(), answer.len(), value), c.ok);
        EXPECT_EQ(value, c.value);
    }
}

struct BoolCase {
    const char* request;
    std::string answer;
    bool ok;
    bool value;
};

TEST_F(ProtocolObjAnswers, BoolValueIsAnyNonZeroNumberButOnlyZeroOrOneIsAccepted)
{
    const std::vector<BoolCase> cases = {
        {"U1r", "!011\r", true, true},  {"U1r", "!012\r", false, true},
        {"Bl", "!010\r", true, false},  {"Rt", "!01\r", true, false},
        {"U4v", "!0101\r", true, true}, {"Sc", "!02\r", false, true},
        {"Sb", "!011\r", false, true},
    };
    for (const BoolCase& c : cases) {
        SCOPED_TRACE(std::string(c.request) + " " + c.answer);
        Request(c.request);
        const Answer answer(c.answer);
        bool value = true;  // readers that fail early must leave it as it is
        EXPECT_EQ(protocol.GetBoolValue(answer.ptr(), answer.len(), value), c.ok);
        EXPECT_EQ(value, c.value);
    }
}

struct TypeCase {
    std::string answer;
    bool ok;
    DevType type;
};

TEST_F(ProtocolObjAnswers, DeviceTypeIsTheFirstRowWithTheWholeBodyAsName)
{
    const std::vector<TypeCase> cases = {
        {"!01Z5322.91\r", true, DT_F5322_91},   {"!01---\r", true, DT_SPARE_04},
        {"!01F5345.3M\n", true, DT_F5345_3M},   {"!01f5345.3m\r", false, DT_F5321_22},
        {"!01F5345.3M \r", false, DT_F5321_22}, {"!01\r", false, DT_F5321_22},
        {"!10F5321.21\r", false, DT_F5321_22},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.answer);
        protocol.RequestDeviceType(frame, sizeof frame);
        const Answer answer(c.answer);
        DevType type = DT_F5321_22;
        EXPECT_EQ(protocol.GetDeviceType(answer.ptr(), answer.len(), type), c.ok);
        EXPECT_EQ(type, c.type);
    }
}

struct RangeCase {
    std::string answer;
    bool fixed_ok;
    Ranges fixed;
    bool universal_ok;
    Ranges universal;
};

TEST_F(ProtocolObjAnswers, RangeCodeDependsOnTheModelKind)
{
    constexpr Ranges kKept = RNG_PM20MA;
    const std::vector<RangeCase> cases = {
        {"!0111\r", true, RNG_0_75MV, true, RNG_UNI_0_100MV},
        {"!0123\r", true, RNG_4_20MA, true, RNG_4_20MA},
        {"!0119xyz\r", true, RNG_PM10V, false, kKept},
        {"!0132\r", false, kKept, true, RNG_TC_L},
        {"!0146\r", false, kKept, true, RNG_RTD_100P_STAR},
        {"!0126\r", false, kKept, false, kKept},
        {"!012\r", false, kKept, false, kKept},
        {"!012", false, kKept, false, kKept},
        {"!01\r", false, kKept, false, kKept},
        {"!02\r", false, kKept, false, kKept},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.answer);
        const Answer answer(c.answer);
        Ranges range = kKept;
        Request("Id");
        EXPECT_EQ(protocol.GetRangeValue(answer.ptr(), answer.len(), range), c.fixed_ok);
        EXPECT_EQ(range, c.fixed);

        range = kKept;
        Request("Id");
        EXPECT_EQ(protocol.GetUniversRangeValue(answer.ptr(), answer.len(), range), c.universal_ok);
        EXPECT_EQ(range, c.universal);
    }
}

struct TextCase {
    const char* name;
    unsigned address;
    std::string answer;
    unsigned size;
    bool ok;
    std::string text;
};

// The body is the answer after "!" and the address; the text starts at the
// body's second character.
TEST_F(ProtocolObjAnswers, TextValueIsTheBodyFromItsSecondCharacter)
{
    const std::string untouched = "untouched";
    const std::vector<TextCase> cases = {
        {"temperature", 1, "!01+0023.5\r", 32, true, "0023.5"},
        {"empty body", 1, "!01\r", 32, true, ""},
        {"no end character", 1, "!01", 32, true, ""},
        {"one character", 1, "!01+\r", 32, true, ""},
        {"line feed ends", 1, "!01AB\nCD", 32, true, "B"},
        {"carriage return ends", 1, "!01AB\rCD", 32, true, "B"},
        {"zero byte ends", 1, std::string("!01AB\0CD", 8), 32, true, "B"},
        {"cut to the buffer", 1, "!01+0023.5\r", 4, true, "002"},
        {"upper-case echo", 0x1F, "!1F+12\r", 32, true, "12"},
        {"lower-case echo", 0x1F, "!1f+12\r", 32, false, untouched},
        {"wrong address", 1, "!02+12\r", 32, false, untouched},
        {"no start mark", 1, "#01+12\r", 32, false, untouched},
        {"too short for the echo", 1, "!0", 32, false, untouched},
        {"nothing received", 1, "", 32, false, untouched},
        {"29 body bytes of a 32-byte buffer", 1, "!01" + std::string(29, 'A'), 32, true,
         std::string(28, 'A')},
        {"body cut at 31 characters", 1, "!01" + std::string(40, 'A'), 32, true,
         std::string(30, 'A')},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProtocolObj protocol_at(c.address, 0);
        protocol_at.RequestMeasure(frame, sizeof frame);
        const Answer answer(c.answer);
        char text[ProtocolObj::kBufSize];
        std::snprintf(text, sizeof text, "%s", untouched.c_str());
        EXPECT_EQ(protocol_at.GetTextValue(answer.ptr(), answer.len(), text, c.size), c.ok);
        EXPECT_EQ(std::string(text), c.text);
        EXPECT_EQ(protocol_at.GetMode(), TASK_IDLE);
    }
}

TEST_F(ProtocolObjAnswers, ParsingNeverLooksPastTheGivenLength)
{
    const std::string bytes = "!01ABCDEF";
    const Answer answer(bytes.substr(0, 5));  // "!01AB", no terminator
    char text[ProtocolObj::kBufSize] = {};
    EXPECT_TRUE(protocol.GetTextValue(answer.ptr(), answer.len(), text, sizeof text));
    EXPECT_STREQ(text, "B");

    const Answer partial_echo(bytes.substr(0, 2));
    EXPECT_FALSE(protocol.ParsingAnswer(partial_echo.ptr(), partial_echo.len()));
    EXPECT_FALSE(protocol.ParsingAnswer(nullptr, 0));
}

TEST_F(ProtocolObjAnswers, DeviceChecksumNeedsItsRequest)
{
    const Answer answer("!01#A1B2\r");
    char text[ProtocolObj::kBufSize] = "untouched";

    Request("Dn");
    EXPECT_FALSE(protocol.GetDevCRC(answer.ptr(), answer.len(), text, sizeof text));
    EXPECT_STREQ(text, "untouched");
    EXPECT_EQ(protocol.GetMode(), TASK_READ);

    Request("Dc");
    EXPECT_TRUE(protocol.GetDevCRC(answer.ptr(), answer.len(), text, sizeof text));
    EXPECT_STREQ(text, "A1B2");
    EXPECT_EQ(protocol.GetMode(), TASK_IDLE);
}

// Readers bound to a command refuse another command's answer before parsing it.
TEST_F(ProtocolObjAnswers, WrongLastRequestFailsWithoutParsing)
{
    using Reader = std::function<bool(ProtocolObj&, const Answer&)>;
    const std::vector<std::pair<const char*, Reader>> readers = {
        {"int",
         [](ProtocolObj& p, const Answer& a) {
             int v = 0;
             return p.GetIntValue(a.ptr(), a.len(), v);
         }},
        {"bool",
         [](ProtocolObj& p, const Answer& a) {
             bool v = false;
             return p.GetBoolValue(a.ptr(), a.len(), v);
         }},
        {"type",
         [](ProtocolObj& p, const Answer& a) {
             DevType t = DT_F5321_21;
             return p.GetDeviceType(a.ptr(), a.len(), t);
         }},
        {"range",
         [](ProtocolObj& p, const Answer& a) {
             Ranges r = RNG_0_75MV;
             return p.GetRangeValue(a.ptr(), a.len(), r);
         }},
        {"universal range",
         [](ProtocolObj& p, const Answer& a) {
             Ranges r = RNG_0_75MV;
             return p.GetUniversRangeValue(a.ptr(), a.len(), r);
         }},
        {"checksum",
         [](ProtocolObj& p, const Answer& a) {
             char t[8];
             return p.GetDevCRC(a.ptr(), a.len(), t, sizeof t);
         }},
        {"write done",
         [](ProtocolObj& p, const Answer& a) { return p.GetWriteDone(a.ptr(), a.len()); }},
    };
    const Answer answer("!011\r");
    for (const auto& [name, read] : readers) {
        SCOPED_TRACE(name);
        protocol.WriteCalibrationZero(frame, sizeof frame);  // "Cb", a service frame
        EXPECT_FALSE(read(protocol, answer));
        EXPECT_EQ(protocol.GetMode(), TASK_SERVICE);
    }
}

struct WriteCase {
    const char* name;
    std::function<void(ProtocolObj&, char*, unsigned)> build;
    std::string answer;
    bool ok;
    TaskMode mode_after;
    unsigned address_after;
};

TEST_F(ProtocolObjAnswers, WriteIsAcknowledgedByAnyAnswerFromTheRightAddress)
{
    const auto setpoint = [](ProtocolObj& p, char* b, unsigned s) {
        p.WriteSpValue(b, s, 0, 5, 0);
    };
    const auto new_address = [](ProtocolObj& p, char* b, unsigned s) {
        p.WriteNewAddress(b, s, 16);
    };
    const std::vector<WriteCase> cases = {
        {"write acknowledged", setpoint, "!01\r", true, TASK_IDLE, 1},
        {"write with a body", setpoint, "!01ERR\r", true, TASK_IDLE, 1},
        {"write from another device", setpoint, "!02\r", false, TASK_IDLE, 1},
        {"after a read request",
         [](ProtocolObj& p, char* b, unsigned s) { p.RequestDevData(b, s, "Sb"); }, "!01\r", false,
         TASK_READ, 1},
        {"after a service request",
         [](ProtocolObj& p, char* b, unsigned s) { p.WriteCalibrationMax(b, s); }, "!01\r", false,
         TASK_SERVICE, 1},
        {"new address answers", new_address, "!10\r", true, TASK_IDLE, 16},
        {"new address, bare echo", new_address, "!10", true, TASK_IDLE, 16},
        {"new address with a body", new_address, "!10xyz\r", true, TASK_IDLE, 16},
        {"old address answers", new_address, "!01\r", false, TASK_WRITE, 1},
        {"new address, cut echo", new_address, "!1", false, TASK_WRITE, 1},
        {"new address, no start mark", new_address, "#10\r", false, TASK_WRITE, 1},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProtocolObj fresh(1, 0);
        c.build(fresh, frame, sizeof frame);
        const Answer answer(c.answer);
        EXPECT_EQ(fresh.GetWriteDone(answer.ptr(), answer.len()), c.ok);
        EXPECT_EQ(fresh.GetMode(), c.mode_after);
        EXPECT_EQ(fresh.GetAddr(), c.address_after);
    }
}

TEST_F(ProtocolObjAnswers, AfterAnAddressChangeTheObjectTalksToTheNewAddress)
{
    protocol.WriteNewAddress(frame, sizeof frame, 16);
    const Answer answer("!10\r");
    ASSERT_TRUE(protocol.GetWriteDone(answer.ptr(), answer.len()));

    protocol.RequestDeviceType(frame, sizeof frame);
    EXPECT_STREQ(frame, "$100Dn\r");
    const Answer type("!10F5321.21\r");
    DevType t = DT_SPARE_04;
    EXPECT_TRUE(protocol.GetDeviceType(type.ptr(), type.len(), t));
    EXPECT_EQ(t, DT_F5321_21);
}

TEST_F(ProtocolObjAnswers, ServiceFrameIsAcknowledgedLikeAnyParsedAnswer)
{
    protocol.WriteCalibrationStatus(frame, sizeof frame, true);
    const Answer good("!01\r");
    EXPECT_TRUE(protocol.GetModeDone(good.ptr(), good.len()));
    EXPECT_EQ(protocol.GetMode(), TASK_IDLE);

    protocol.WriteColdLapState(frame, sizeof frame, true);
    const Answer foreign("!03\r");
    EXPECT_FALSE(protocol.GetModeDone(foreign.ptr(), foreign.len()));
    EXPECT_EQ(protocol.GetMode(), TASK_IDLE);
}

// Which line that came back answers the frame built last.  A read needs
// "!", its address echo and, up to a line end, a value of the kind its reader
// converts (a value out of its range is still an answer).  A write or service
// frame needs its address echo after any first character: whether the answer
// acknowledges is for the acknowledgement test to say.
TEST_F(ProtocolObjAnswers, AnswerToTheLastFrameCarriesItsEchoAndItsValue)
{
    using Build = std::function<void(ProtocolObj&, char*, unsigned)>;
    const auto read = [](const char* cmd) -> Build {
        return [cmd](ProtocolObj& p, char* b, unsigned s) { p.RequestDevData(b, s, cmd); };
    };
    const Build write = [](ProtocolObj& p, char* b, unsigned s) { p.WriteSpValue(b, s, 0, 5, 0); };
    const Build new_address = [](ProtocolObj& p, char* b, unsigned s) {
        p.WriteNewAddress(b, s, 16);
    };
    const Build raw_code = [](ProtocolObj& p, char* b, unsigned s) {
        p.WriteHexVal(b, s, static_cast<unsigned short>(0x0100));
    };
    const Build service = [](ProtocolObj& p, char* b, unsigned s) { p.WriteCalibrationZero(b, s); };
    const struct {
        const char* what;
        Build build;
        std::string line;
        bool answer;
    } cases[] = {
        {"signed number", read("Sb"), "!01+0123.4\r", true},
        {"number out of range", read("Sb"), "!01-10000\r", true},
        {"line feed ends it too", read("Se"), "!01-9999.\n", true},
        {"number without its line end", read("Sb"), "!01+0123.4", false},
        {"echo alone", read("Sb"), "!01", false},
        {"empty body", read("Sb"), "!01\r", false},
        {"sign without digits", read("Sb"), "!01+\r", false},
        {"garbled digits", read("Sb"), "!01+12#4\r", false},
        {"two points", read("Sb"), "!01+1.2.3\r", false},
        {"garbled start", read("Sb"), "~01+0123.4\r", false},
        {"refusal", read("Sb"), "?01\r", false},
        {"another address", read("Sb"), "!02+0123.4\r", false},
        {"forty-byte line cut at 32", read("Sb"), "!01+0123.4" + std::string(22, '9'), false},
        {"digits", read("Sp"), "!013\r", true},
        {"digits out of range", read("Sp"), "!0199\r", true},
        {"no digits", read("Sp"), "!01x\r", false},
        {"whole-body number after blanks", read("Ba"), "!01 7\r", true},
        {"on/off", read("Bl"), "!011\r", true},
        {"on/off out of range", read("Bl"), "!012\r", true},
        {"on/off missing", read("Bl"), "!01\r", false},
        {"range code", read("Id"), "!0113\r", true},
        {"unknown range code", read("Id"), "!0199\r", true},
        {"half a range code", read("Id"), "!011\r", false},
        {"range code of letters", read("Id"), "!01ab\r", false},
        {"model name", read("Dn"), "!01F5321.21\r", true},
        {"name of no model", read("Dn"), "!01Nonsense\r", true},
        {"no name", read("Dn"), "!01\r", false},
        {"name without its line end", read("Dn"), "!01F53", false},
        {"checksum", read("Dc"), "!01=5A3C\r", true},
        {"checksum mark alone", read("Dc"), "!01=\r", false},
        {"text value", read("Py"), "!01+045.6\r", true},
        {"text mark alone", read("Py"), "!01+\r", false},
        {"cold-junction text", read("Dt"), "!01+023.5\r", true},
        {"measured value", read("Ir"), "!01-12345\r", true},
        {"write acknowledged", write, "!01\r", true},
        {"write, echo alone", write, "!01", true},
        {"write refused", write, "?01\r", true},
        {"write answered garbled", write, "~01\r", true},
        {"write answered by another address", write, "!02\r", false},
        {"write, echo cut", write, "!0", false},
        {"address change from the new address", new_address, "!10\r", true},
        {"address change from the old address", new_address, "!01\r", true},
        {"address change from a third address", new_address, "!11\r", false},
        {"raw set value acknowledged", raw_code, "!01\r", true},
        {"service frame acknowledged", service, "!01\r", true},
        {"service frame refused", service, "?01\r", true},
        {"service frame, another address", service, "!02\r", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProtocolObj fresh(1, 0);
        c.build(fresh, frame, sizeof frame);
        const TaskMode mode = fresh.GetMode();
        const Answer line(c.line);
        EXPECT_EQ(fresh.AnswersLastFrame(line.ptr(), line.len()), c.answer);
        EXPECT_EQ(fresh.GetMode(), mode);  // the test parses nothing
    }
}

}  // namespace
