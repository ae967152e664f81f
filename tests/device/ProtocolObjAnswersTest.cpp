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
        // A digit in the sign's place is no sign: the number is not taken.
        {"Ib", "!012001\r", false, kUntouched},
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
        {"Sb", "!01\r", false, kUntouched},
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
        {"Bl", "!010\r", true, false},  {"Rt", "!01\r", false, true},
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
        {"!0119\r", true, RNG_PM10V, false, kKept},
        // The code is the body's first two characters; what follows is not looked at.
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
// body's second character, and a body without one carries no text.
TEST_F(ProtocolObjAnswers, TextValueIsTheBodyFromItsSecondCharacter)
{
    const std::string untouched = "untouched";
    const std::vector<TextCase> cases = {
        {"temperature", 1, "!01+0023.5\r", 32, true, "0023.5"},
        {"empty body", 1, "!01\r", 32, false, untouched},
        {"no end character", 1, "!01", 32, false, untouched},
        {"one character", 1, "!01+\r", 32, false, untouched},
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

// One table over every reader: how the answer test judges a line, and what
// the reader itself takes from it.  They agree: a line is the answer only
// when its reader takes a value from it as the device sent it (a value
// outside its limits included), the judgement hands over what the reader
// took, and a line that is no whole answer of this device is never one,
// whatever the reader would read from it.
TEST_F(ProtocolObjAnswers, EveryReaderTakesAValueOnlyAsSent)
{
    using Reader = ProtocolObj::Reader;
    using Reply = ProtocolObj::Reply;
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
    // What the reader takes from the line: the number, the range id, the
    // model row, the text, or "done" for an acknowledgement; "" for nothing.
    const auto taken = [](ProtocolObj& p, Reader reader, const Answer& a) -> std::string {
        char text[ProtocolObj::kBufSize] = {};
        DevType type = DT_F5321_21;
        int number = kUntouched;
        Ranges range = Ranges(kUntouched);
        switch (reader) {
        case Reader::Model:
            return p.GetDeviceType(a.ptr(), a.len(), type) ? std::to_string(type) : "";
        case Reader::Text:
            return p.GetTextValue(a.ptr(), a.len(), text, sizeof text) ? text : "";
        case Reader::Checksum:
            return p.GetDevCRC(a.ptr(), a.len(), text, sizeof text) ? text : "";
        case Reader::Ack:
            return (p.GetMode() == TASK_WRITE ? p.GetWriteDone(a.ptr(), a.len())
                                              : p.GetModeDone(a.ptr(), a.len()))
                       ? "done"
                       : "";
        case Reader::Bool: {
            // The on/off reader writes its flag back whether it read one or
            // not: a flag read is the same from either start.
            ProtocolObj other(p);
            bool on = true;
            bool off = false;
            p.GetBoolValue(a.ptr(), a.len(), on);
            other.GetBoolValue(a.ptr(), a.len(), off);
            return on == off ? std::to_string(int(on)) : "";
        }
        case Reader::Int:
            p.GetIntValue(a.ptr(), a.len(), number);
            break;
        case Reader::Range:
            p.GetRangeValue(a.ptr(), a.len(), range);
            number = range;
            break;
        default:
            p.GetUniversRangeValue(a.ptr(), a.len(), range);
            number = range;
        }
        return number == kUntouched ? "" : std::to_string(number);
    };
    // What the judgement handed over, in the same form.
    const auto handed = [](Reader reader, const ProtocolObj::Taken& t) -> std::string {
        switch (reader) {
        case Reader::Text:
        case Reader::Checksum:
            return t.text;
        case Reader::Ack:
            return t.inside ? "done" : "";
        default:
            return t.number == kUntouched ? "" : std::to_string(t.number);
        }
    };
    const struct {
        const char* what;
        Reader reader;
        Build build;
        std::string line;
        Reply reply;
        std::string value;
    } cases[] = {
        // A fixed-point number: a sign or a blank, then digits with a point.
        {"signed number", Reader::Int, read("Sb"), "!01+0123.4\r", Reply::Taken, "1234"},
        {"blank in the sign's place", Reader::Int, read("Sb"), "!01 0900.\r", Reply::Taken, "900"},
        {"outside its limits", Reader::Int, read("Sb"), "!01-10000\r", Reply::Taken, "-10000"},
        {"line feed ends it too", Reader::Int, read("Se"), "!01-9999.\n", Reply::Taken, "-9999"},
        {"digit in the sign's place", Reader::Int, read("Se"), "!011234\r", Reply::Unread, ""},
        {"digit past the six read", Reader::Int, read("Ir"), "!01+00002.9\r", Reply::Unread, ""},
        {"measured value", Reader::Int, read("Ir"), "!01-12345\r", Reply::Taken, "-12345"},
        {"sign without digits", Reader::Int, read("Sb"), "!01+\r", Reply::Unread, ""},
        {"empty body", Reader::Int, read("Sb"), "!01\r", Reply::Unread, ""},
        {"garbled digits", Reader::Int, read("Sb"), "!01+12#4\r", Reply::Unread, ""},
        {"two points", Reader::Int, read("Sb"), "!01+1.2.3\r", Reply::Unread, ""},
        {"cut short", Reader::Int, read("Sb"), "!01+0123.4", Reply::Foreign, "1234"},
        {"echo alone", Reader::Int, read("Sb"), "!01", Reply::Foreign, ""},
        {"garbled start", Reader::Int, read("Sb"), "~01+0123.4\r", Reply::Foreign, ""},
        {"refusal", Reader::Int, read("Sb"), "?01\r", Reply::Foreign, ""},
        {"another address", Reader::Int, read("Sb"), "!02+0123.4\r", Reply::Foreign, ""},
        {"zero byte in the line", Reader::Int, read("Sb"), std::string("!01+01\0" "3\r", 9),
         Reply::Foreign, "1"},
        {"forty-byte line cut at 32", Reader::Int, read("Sb"), "!01+0123.4" + std::string(22, '9'),
         Reply::Foreign, ""},
        // A plain number: its digits alone.
        {"digits", Reader::Int, read("Sp"), "!013\r", Reply::Taken, "3"},
        {"digits outside the limits", Reader::Int, read("Sp"), "!0199\r", Reply::Taken, "99"},
        {"no digits", Reader::Int, read("Sp"), "!01x\r", Reply::Unread, ""},
        {"a sign the plain reader drops", Reader::Int, read("Si"), "!01-5\r", Reply::Unread, ""},
        {"a point in a plain number", Reader::Int, read("Si"), "!0120.0\r", Reply::Unread, ""},
        {"seven digits", Reader::Int, read("Pd"), "!010000012\r", Reply::Unread, ""},
        {"a '+' before a plain number", Reader::Int, read("Sp"), "!01+2\r", Reply::Taken, "2"},
        {"a blank before a plain number", Reader::Int, read("Sp"), "!01 2\r", Reply::Taken, "2"},
        {"blanks and a '+'", Reader::Int, read("Sp"), "!01  +2\r", Reply::Taken, "2"},
        {"a '+' before a four-digit number", Reader::Int, read("Pd"), "!01+0030\r", Reply::Taken,
         "30"},
        {"a point that ends a plain number", Reader::Int, read("Si"), "!01007.\r", Reply::Taken,
         "7"},
        {"six digits and the point", Reader::Int, read("Pd"), "!01000030.\r", Reply::Taken,
         "30"},
        {"a point before a digit", Reader::Int, read("Si"), "!0112.5\r", Reply::Unread, ""},
        {"a '-' the plain reader drops", Reader::Int, read("Sp"), "!01-2\r", Reply::Unread, ""},
        {"a '-' before a zero", Reader::Int, read("Sp"), "!01-0\r", Reply::Taken, "0"},
        {"a digit past six after blanks", Reader::Int, read("Sp"), "!01     +2\r", Reply::Unread,
         ""},
        {"a blank after the number", Reader::Int, read("Sp"), "!012 \r", Reply::Unread, ""},
        {"a sign and no digit", Reader::Int, read("Sp"), "!01+\r", Reply::Unread, ""},
        {"reset time", Reader::Int, read("Dt"), "!019\r", Reply::Taken, "9"},
        {"temperature is no reset time", Reader::Int, read("Dt"), "!01+023.5\r", Reply::Unread, ""},
        // The whole body as one number.
        {"whole number after blanks", Reader::Int, read("Ba"), "!01 7\r", Reply::Taken, "7"},
        {"whole number, two digits", Reader::Int, read("Bd"), "!0117\r", Reply::Taken, "17"},
        {"fraction of no number", Reader::Int, read("Bd"), "!01.9\r", Reply::Unread, ""},
        {"number and a fraction", Reader::Int, read("Ba"), "!016.5\r", Reply::Unread, ""},
        {"a point that ends the number", Reader::Int, read("Ba"), "!016.\r", Reply::Taken, "6"},
        {"a sign before the number", Reader::Int, read("Bd"), "!01 +07.\r", Reply::Taken, "7"},
        {"beyond the int range", Reader::Int, read("Ba"), "!0199999999999\r", Reply::Unread, ""},
        {"never read as a number", Reader::Int, read("Dc"), "!0112\r", Reply::Unread, ""},
        // On/off.
        {"on", Reader::Bool, read("Bl"), "!011\r", Reply::Taken, "1"},
        {"off", Reader::Bool, read("U1r"), "!010\r", Reply::Taken, "0"},
        {"on/off outside the limits", Reader::Bool, read("Bl"), "!012\r", Reply::Taken, "1"},
        {"on/off missing", Reader::Bool, read("Bl"), "!01\r", Reply::Unread, ""},
        {"on/off with a sign", Reader::Bool, read("U1r"), "!01-1\r", Reply::Unread, ""},
        {"on/off with a '+'", Reader::Bool, read("U1r"), "!01+1\r", Reply::Taken, "1"},
        {"on/off with a point", Reader::Bool, read("Sc"), "!010.\r", Reply::Taken, "0"},
        // Range codes: two digits, decoded by the model's kind.
        {"range code", Reader::Range, read("Id"), "!0113\r", Reply::Taken, "3"},
        {"code of no range", Reader::Range, read("Id"), "!0199\r", Reply::Taken, ""},
        {"half a range code", Reader::Range, read("Id"), "!011\r", Reply::Unread, ""},
        {"range code of letters", Reader::Range, read("Id"), "!01ab\r", Reply::Unread, ""},
        {"a point after the code", Reader::Range, read("Id"), "!0115.\r", Reply::Taken, "5"},
        {"a digit after the code", Reader::Range, read("Id"), "!01113\r", Reply::Taken, "1"},
        {"universal range code", Reader::UniversalRange, read("Id"), "!0132\r", Reply::Taken,
         std::to_string(RNG_TC_L)},
        // Model names.
        {"model name", Reader::Model, read("Dn"), "!01F5321.21\r", Reply::Taken,
         std::to_string(DT_F5321_21)},
        {"name of no model", Reader::Model, read("Dn"), "!01XYZ\r", Reply::Unread, ""},
        {"no name", Reader::Model, read("Dn"), "!01\r", Reply::Unread, ""},
        {"name without its line end", Reader::Model, read("Dn"), "!01F53", Reply::Foreign, ""},
        // Texts after the body's first character.
        {"checksum", Reader::Checksum, read("Dc"), "!01=5A3C\r", Reply::Taken, "5A3C"},
        {"checksum mark alone", Reader::Checksum, read("Dc"), "!01=\r", Reply::Unread, ""},
        {"checksum of another request", Reader::Checksum, read("Dt"), "!01=5A3C\r",
         Reply::Unread, ""},
        {"PID output", Reader::Text, read("Py"), "!01+045.6\r", Reply::Taken, "045.6"},
        {"cold-junction text", Reader::Text, read("Dt"), "!01+023.5\r", Reply::Taken, "023.5"},
        // Acknowledgements: the echo after any first character is the answer;
        // whether it acknowledges is the acknowledgement test's.
        {"write acknowledged", Reader::Ack, write, "!01\r", Reply::Taken, "done"},
        {"write, echo alone", Reader::Ack, write, "!01", Reply::Taken, "done"},
        {"write refused", Reader::Ack, write, "?01\r", Reply::Taken, ""},
        {"write answered garbled", Reader::Ack, write, "~01\r", Reply::Taken, ""},
        {"write answered by another address", Reader::Ack, write, "!02\r", Reply::Foreign, ""},
        {"write, echo cut", Reader::Ack, write, "!0", Reply::Foreign, ""},
        {"address change from the new address", Reader::Ack, new_address, "!10\r", Reply::Taken,
         "done"},
        {"address change from the old address", Reader::Ack, new_address, "!01\r", Reply::Taken,
         ""},
        {"address change from a third address", Reader::Ack, new_address, "!11\r",
         Reply::Foreign, ""},
        {"raw set value acknowledged", Reader::Ack, raw_code, "!01\r", Reply::Taken, "done"},
        {"service frame acknowledged", Reader::Ack, service, "!01\r", Reply::Taken, "done"},
        {"service frame refused", Reader::Ack, service, "?01\r", Reply::Taken, ""},
        {"service frame, another address", Reader::Ack, service, "!02\r", Reply::Foreign, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProtocolObj fresh(1, 0);
        c.build(fresh, frame, sizeof frame);
        const TaskMode mode = fresh.GetMode();
        const Answer line(c.line);
        ProtocolObj::Taken judged;
        judged.number = kUntouched;
        EXPECT_EQ(int(fresh.JudgeLine(c.reader, line.ptr(), line.len(), judged)), int(c.reply));
        EXPECT_EQ(fresh.GetMode(), mode);  // judging parses nothing of the object's own
        EXPECT_EQ(handed(c.reader, judged), c.reply == Reply::Taken ? c.value : "");
        EXPECT_EQ(taken(fresh, c.reader, line), c.value);
    }
}

}  // namespace
