/*
 * Checks how ProtocolObj reads device answers. Each case first builds a request frame, which
 * records the pending command and a task mode (read, write or service). An answer held in a heap
 * block of exactly its length then goes to a reader that must match that command and the object's
 * address. Tests check the value a reader writes, that a failed read leaves it as it was, and the
 * mode afterwards. The last test runs JudgeLine over one table of every reader and sorts lines
 * into answers, answers a reader cannot take, and foreign lines.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "device/ProtocolObj.h"

namespace {

// Sentinel written into the number before judging; rows that expect no value expect it back.
constexpr int kUntouched = 777777;

// The answer in a heap block of exactly its length, so a reader that looks
// past `len` is caught by the address sanitizer.
struct Answer {
    // Copies only the bytes, so no terminator follows them in memory.
    explicit Answer(const std::string& bytes) : data(bytes.begin(), bytes.end()) {}
    // An empty answer gives a null pointer with length 0, so readers also meet the null case.
    const char* ptr() const { return data.empty() ? nullptr : data.data(); }
    unsigned len() const { return static_cast<unsigned>(data.size()); }
    std::vector<char> data;
};

class ProtocolObjAnswers : public ::testing::Test {
protected:
    // Sends a read of cmd; readers are bound to the request they belong to, so each read below is
    // preceded by one.
    void Request(const std::string& cmd) { protocol.RequestDevData(frame, sizeof frame, cmd); }

    // The object talks to address 1, so answers must echo "01".
    ProtocolObj protocol{1, 0};
    // One zero-filled frame buffer, reused by every request.
    char frame[ProtocolObj::kBufSize] = {};
};

struct TypeCase {
    std::string answer;
    bool ok;
    DevType type;
};

TEST_F(ProtocolObjAnswers, DeviceTypeIsTheFirstRowWithTheWholeBodyAsName)
{
    // Only the exact whole body names a model. A lower-case name, a trailing blank, an empty body
    // or the echo "10" fail and leave type at its starting DT_F5321_22. A line feed ends the line
    // like a carriage return, and "---" names the spare model.
    const std::vector<TypeCase> cases = {
        {"!01Z5322.91\r", true, DT_F5322_91},   {"!01---\r", true, DT_SPARE_04},
        {"!01F5345.3M\n", true, DT_F5345_3M},   {"!01f5345.3m\r", false, DT_F5321_22},
        {"!01F5345.3M \r", false, DT_F5321_22}, {"!01\r", false, DT_F5321_22},
        {"!10F5321.21\r", false, DT_F5321_22},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.answer);
        // Rebuilt per row, since a successful read returns the object to idle.
        protocol.RequestDeviceType(frame, sizeof frame);
        const Answer answer(c.answer);
        DevType type = DT_F5321_22;
        EXPECT_EQ(protocol.GetDeviceType(answer.ptr(), answer.len(), type), c.ok);
        EXPECT_EQ(type, c.type);
    }
}

// The outcome of one answer under the fixed-model and the universal-model range reader.
struct RangeCase {
    std::string answer;
    bool fixed_ok;
    Ranges fixed;
    bool universal_ok;
    Ranges universal;
};

TEST_F(ProtocolObjAnswers, RangeCodeDependsOnTheModelKind)
{
    // The value a failed read must leave in range.
    constexpr Ranges kKept = RNG_PM20MA;
    // Code 11 means 0..75 mV to the fixed reader and 0..100 mV to the universal one, while 23 is
    // 4..20 mA for both. 19 exists only for fixed models, 32 and 46 only for universal ones, and
    // 26 for neither. One digit, a missing line end or an empty body fails both readers.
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
        // Each reader gets its own pending "Id" request, since the first read may end the one
        // before.
        Request("Id");
        EXPECT_EQ(protocol.GetRangeValue(answer.ptr(), answer.len(), range), c.fixed_ok);
        EXPECT_EQ(range, c.fixed);

        range = kKept;
        Request("Id");
        EXPECT_EQ(protocol.GetUniversRangeValue(answer.ptr(), answer.len(), range), c.universal_ok);
        EXPECT_EQ(range, c.universal);
    }
}

// size is the text length handed to the reader, which may be smaller than the real buffer.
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
    // With a 32-byte buffer, 29 body bytes give 28 text characters. A 40-byte body is first cut to
    // 31 characters and gives 30. A size of 4 holds three characters and the terminator, so
    // "+0023.5" gives "002". A line without an end is still read when its body has a second
    // character, and the echo must be upper-case hex, so 0x1F is "1F".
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
        // A fresh object per row, so each row's address is used as given.
        ProtocolObj protocol_at(c.address, 0);
        // A measurement is requested; success or not, the mode is expected back at idle
        // afterwards.
        protocol_at.RequestMeasure(frame, sizeof frame);
        const Answer answer(c.answer);
        char text[ProtocolObj::kBufSize];
        // Pre-filled, so a failed read is seen to leave the text buffer alone.
        std::snprintf(text, sizeof text, "%s", untouched.c_str());
        EXPECT_EQ(protocol_at.GetTextValue(answer.ptr(), answer.len(), text, c.size), c.ok);
        EXPECT_EQ(std::string(text), c.text);
        EXPECT_EQ(protocol_at.GetMode(), TASK_IDLE);
    }
}

TEST_F(ProtocolObjAnswers, ParsingNeverLooksPastTheGivenLength)
{
    const std::string bytes = "!01ABCDEF";
    // Five bytes and no terminator: the reader must stop at the given length and still find the
    // "B".
    const Answer answer(bytes.substr(0, 5));  // "!01AB", no terminator
    char text[ProtocolObj::kBufSize] = {};
    EXPECT_TRUE(protocol.GetTextValue(answer.ptr(), answer.len(), text, sizeof text));
    EXPECT_STREQ(text, "B");

    // Two bytes cannot hold "!" and a two-character echo, and a null pointer with length 0 is
    // refused too.
    const Answer partial_echo(bytes.substr(0, 2));
    EXPECT_FALSE(protocol.ParsingAnswer(partial_echo.ptr(), partial_echo.len()));
    EXPECT_FALSE(protocol.ParsingAnswer(nullptr, 0));
}

TEST_F(ProtocolObjAnswers, DeviceChecksumNeedsItsRequest)
{
    const Answer answer("!01#A1B2\r");
    char text[ProtocolObj::kBufSize] = "untouched";

    // After a "Dn" request the checksum reader refuses, writes nothing and keeps the read pending.
    Request("Dn");
    EXPECT_FALSE(protocol.GetDevCRC(answer.ptr(), answer.len(), text, sizeof text));
    EXPECT_STREQ(text, "untouched");
    EXPECT_EQ(protocol.GetMode(), TASK_READ);

    // After "Dc" the text starts past the body's first character "#", and the read completes to
    // idle.
    Request("Dc");
    EXPECT_TRUE(protocol.GetDevCRC(answer.ptr(), answer.len(), text, sizeof text));
    EXPECT_STREQ(text, "A1B2");
    EXPECT_EQ(protocol.GetMode(), TASK_IDLE);
}

// Readers bound to a command refuse another command's answer before parsing it.
TEST_F(ProtocolObjAnswers, WrongLastRequestFailsWithoutParsing)
{
    using Reader = std::function<bool(ProtocolObj&, const Answer&)>;
    // One reader per answer kind, all given the same answer; the value each would write goes to a
    // local.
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
    // This line would parse as a value for several of these readers, so each failure here comes
    // from the command check.
    const Answer answer("!011\r");
    for (const auto& [name, read] : readers) {
        SCOPED_TRACE(name);
        // Rebuilt for each reader; a refused answer keeps the service frame pending.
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
    // Mode and address after the acknowledgement is judged.
    TaskMode mode_after;
    unsigned address_after;
};

TEST_F(ProtocolObjAnswers, WriteIsAcknowledgedByAnyAnswerFromTheRightAddress)
{
    const auto setpoint = [](ProtocolObj& p, char* b, unsigned s) {
        p.WriteSpValue(b, s, 0, 5, 0);
    };
    // Moves the device to address 16, which the echo shows as "10" in hex.
    const auto new_address = [](ProtocolObj& p, char* b, unsigned s) {
        p.WriteNewAddress(b, s, 16);
    };
    // A write takes any answer from its address, with a body or without. Another address fails it,
    // yet the write still ends at idle. A pending read or service request refuses the
    // acknowledgement and stays pending. After an address change only "10" acknowledges, even
    // without a line end, and the object adopts 16. The old address, a cut echo or a missing "!"
    // keep the write pending at address 1.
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
        // A fresh object per row, so no address change carries over to the next row.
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
    // Once the new address acknowledges, later frames and answers use it.
    protocol.WriteNewAddress(frame, sizeof frame, 16);
    const Answer answer("!10\r");
    ASSERT_TRUE(protocol.GetWriteDone(answer.ptr(), answer.len()));

    protocol.RequestDeviceType(frame, sizeof frame);
    // The type request now carries "10", the hex form of 16.
    EXPECT_STREQ(frame, "$100Dn\r");
    const Answer type("!10F5321.21\r");
    DevType t = DT_SPARE_04;
    EXPECT_TRUE(protocol.GetDeviceType(type.ptr(), type.len(), t));
    EXPECT_EQ(t, DT_F5321_21);
}

TEST_F(ProtocolObjAnswers, ServiceFrameIsAcknowledgedLikeAnyParsedAnswer)
{
    // A service frame is done on any parsed answer from its address, and the mode returns to idle.
    protocol.WriteCalibrationStatus(frame, sizeof frame, true);
    const Answer good("!01\r");
    EXPECT_TRUE(protocol.GetModeDone(good.ptr(), good.len()));
    EXPECT_EQ(protocol.GetMode(), TASK_IDLE);

    // An answer from address 03 fails the service frame, but the mode is still expected at idle.
    protocol.WriteColdLapState(frame, sizeof frame, true);
    const Answer foreign("!03\r");
    EXPECT_FALSE(protocol.GetModeDone(foreign.ptr(), foreign.len()));
    EXPECT_EQ(protocol.GetMode(), TASK_IDLE);
}

// One table over every reader, judged through what the judgement hands
// back: a line is the answer only when its reader takes a value from it as
// the device sent it (a value outside its limits included), and a line that
// is no whole answer of this device is never one, whatever a reader would
// read from it.  A line that is no answer leaves the value as it was.
TEST_F(ProtocolObjAnswers, EveryReaderTakesAValueOnlyAsSent)
{
    using Reader = ProtocolObj::Reader;
    using Reply = ProtocolObj::Reply;
    using Build = std::function<void(ProtocolObj&, char*, unsigned)>;
    // Builds a read request for cmd; the lambda keeps the pointer, which here always points at a
    // string literal.
    const auto read = [](const char* cmd) -> Build {
        return [cmd](ProtocolObj& p, char* b, unsigned s) { p.RequestDevData(b, s, cmd); };
    };
    const Build write = [](ProtocolObj& p, char* b, unsigned s) { p.WriteSpValue(b, s, 0, 5, 0); };
    const Build new_address = [](ProtocolObj& p, char* b, unsigned s) {
        p.WriteNewAddress(b, s, 16);
    };
    // A raw hex write of 0x0100, acknowledged like a setpoint write.
    const Build raw_code = [](ProtocolObj& p, char* b, unsigned s) {
        p.WriteHexVal(b, s, static_cast<unsigned short>(0x0100));
    };
    const Build service = [](ProtocolObj& p, char* b, unsigned s) { p.WriteCalibrationZero(b, s); };
    // Held as ints because Row::number is an int, and these enum values are what the range and
    // model readers hand back.
    const int tc_l = RNG_TC_L;
    const int f5321_21 = DT_F5321_21;
    // `accepted`, `number` and `text` are what the answer hands back.
    struct Row {
        const char* what;
        // The reader sets the rules: for Ack, a "?" or garbled first character is still the
        // answer, only not accepted, while for number readers the same lines are foreign.
        Reader reader;
        Build build;
        std::string line;
        // Which of the three judgements the line must get.
        Reply reply;
        // These defaults describe a value left alone, so rows that are no answer omit them.
        bool accepted = false;
        int number = kUntouched;
        std::string text = "";
    };
    // Fixed-point readers drop the point, so "+0123.4" gives 1234 and "+00.05" gives 5. A value
    // outside the reader's limits is still an Answer, only not accepted: -10000 for "Sb", 2001 or
    // -1 for "Ib", 123456 for "Ir". Unread marks this request's answer when the reader can take
    // nothing from it. Foreign marks a missing line end, a wrong start mark, "?", another address,
    // a zero byte or an overlong body.
    const Row rows[] = {
        // A fixed-point number: a sign, a blank or a zero, then digits with a point.
        {"signed number", Reader::Int, read("Sb"), "!01+0123.4\r", Reply::Answer, true, 1234},
        {"point among the digits", Reader::Int, read("U4d"), "!01+00.05\r", Reply::Answer, true, 5},
        {"blank in the sign's place", Reader::Int, read("Sb"), "!01 0900.\r", Reply::Answer, true,
         900},
        {"zero in the sign's place", Reader::Int, read("Pu"), "!010030\r", Reply::Answer, true, 30},
        {"blanks after a '+'", Reader::Int, read("Pu"), "!01+ 030.\r", Reply::Answer, true, 30},
        {"blanks after a '-'", Reader::Int, read("Pu"), "!01- 030.\r", Reply::Answer, true, -30},
        {"a blank after the field", Reader::Int, read("Pu"), "!01+0030. \r", Reply::Answer, true,
         30},
        {"outside its limits", Reader::Int, read("Sb"), "!01-10000\r", Reply::Answer, false,
         -10000},
        {"break value past its limit", Reader::Int, read("Ib"), "!01+2001\r", Reply::Answer, false,
         2001},
        {"negative break value", Reader::Int, read("Ib"), "!01-0001\r", Reply::Answer, false, -1},
        {"line feed ends it too", Reader::Int, read("Se"), "!01-9999.\n", Reply::Answer, true,
         -9999},
        {"measured value", Reader::Int, read("Ir"), "!01-12345\r", Reply::Answer, true, -12345},
        {"measured value past its limit", Reader::Int, read("Ir"), "!01+123456\r", Reply::Answer,
         false, 123456},
        {"digit in the sign's place", Reader::Int, read("Se"), "!011234\r", Reply::Unread},
        {"digit in the break value's sign place", Reader::Int, read("Ib"), "!012001\r",
         Reply::Unread},
        {"digit other than 0 in the sign's place", Reader::Int, read("Pu"), "!011030\r",
         Reply::Unread},
        {"'-' after a blank sign place", Reader::Int, read("Pu"), "!01 -030\r", Reply::Unread},
        {"digit past the six read", Reader::Int, read("Ir"), "!01+00002.9\r", Reply::Unread},
        {"sign without digits", Reader::Int, read("Sb"), "!01+\r", Reply::Unread},
        {"empty body", Reader::Int, read("Sb"), "!01\r", Reply::Unread},
        {"garbled digits", Reader::Int, read("Sb"), "!01+12#4\r", Reply::Unread},
        {"two points", Reader::Int, read("Sb"), "!01+1.2.3\r", Reply::Unread},
        {"cut short", Reader::Int, read("Sb"), "!01+0123.4", Reply::Foreign},
        {"echo alone", Reader::Int, read("Sb"), "!01", Reply::Foreign},
        {"garbled start", Reader::Int, read("Sb"), "~01+0123.4\r", Reply::Foreign},
        {"refusal", Reader::Int, read("Sb"), "?01\r", Reply::Foreign},
        {"another address", Reader::Int, read("Sb"), "!02+0123.4\r", Reply::Foreign},
        {"zero byte in the line", Reader::Int, read("Sb"), std::string("!01+01\0" "3\r", 9),
         Reply::Foreign},
        {"forty-byte line cut at 32", Reader::Int, read("Sb"), "!01+0123.4" + std::string(22, '9'),
         Reply::Foreign},
        {"body longer than the answer buffer", Reader::Int, read("Sb"),
         "!01+" + std::string(30, '0') + "1\r", Reply::Foreign},
        // A number read as its digits: blanks, a '+' and a point that ends it may go with it.
        {"digits", Reader::Int, read("Sp"), "!013\r", Reply::Answer, true, 3},
        {"digits outside the limits", Reader::Int, read("Sp"), "!0199\r", Reply::Answer, false,
         99},
        {"an averaging of 200", Reader::Int, read("Si"), "!01200\r", Reply::Answer, true, 200},
        {"an averaging past 200", Reader::Int, read("Si"), "!01201\r", Reply::Answer, false, 201},
        {"a PID time past its limit", Reader::Int, read("Pi"), "!0110000\r", Reply::Answer, false,
         10000},
        {"a '+' before a plain number", Reader::Int, read("Sp"), "!01+2\r", Reply::Answer, true, 2},
        {"a blank before a plain number", Reader::Int, read("Sp"), "!01 2\r", Reply::Answer, true,
         2},
        {"a blank after a plain number", Reader::Int, read("Sp"), "!012 \r", Reply::Answer, true,
         2},
        {"zeros and a blank", Reader::Int, read("Si"), "!01007 \r", Reply::Answer, true, 7},
        {"blanks and a '+'", Reader::Int, read("Sp"), "!01  +2\r", Reply::Answer, true, 2},
        {"a '+' before a four-digit number", Reader::Int, read("Pd"), "!01+0030\r", Reply::Answer,
         true, 30},
        {"a point that ends a plain number", Reader::Int, read("Si"), "!01007.\r", Reply::Answer,
         true, 7},
        {"six digits and the point", Reader::Int, read("Pd"), "!01000030.\r", Reply::Answer, true,
         30},
        {"a '-' before a zero", Reader::Int, read("Sp"), "!01-0\r", Reply::Answer, true, 0},
        {"reset time", Reader::Int, read("Dt"), "!019\r", Reply::Answer, true, 9},
        {"no digits", Reader::Int, read("Sp"), "!01x\r", Reply::Unread},
        {"a blank between the digits", Reader::Int, read("Si"), "!011 2\r", Reply::Unread},
        {"a '-' the plain reader drops", Reader::Int, read("Sp"), "!01-2\r", Reply::Unread},
        {"a fraction of a plain number", Reader::Int, read("Si"), "!0112.5\r", Reply::Unread},
        {"a zero fraction the plain reader joins", Reader::Int, read("Si"), "!0120.0\r",
         Reply::Unread},
        {"seven digits", Reader::Int, read("Pd"), "!010000012\r", Reply::Unread},
        {"a digit past six after blanks", Reader::Int, read("Sp"), "!01     +2\r", Reply::Unread},
        {"a sign and no digit", Reader::Int, read("Sp"), "!01+\r", Reply::Unread},
        {"temperature is no reset time", Reader::Int, read("Dt"), "!01+023.5\r", Reply::Unread},
        // The whole body as one number.
        {"whole number after blanks", Reader::Int, read("Ba"), "!01 7\r", Reply::Answer, true, 7},
        {"whole number past the limit", Reader::Int, read("Bd"), "!0117\r", Reply::Answer, false,
         17},
        {"a zero and a blank", Reader::Int, read("Ba"), "!0106 \r", Reply::Answer, true, 6},
        {"a zero fraction", Reader::Int, read("Ba"), "!016.0\r", Reply::Answer, true, 6},
        {"a point that ends the number", Reader::Int, read("Ba"), "!016.\r", Reply::Answer, true,
         6},
        {"a sign before the number", Reader::Int, read("Bd"), "!01 +07.\r", Reply::Answer, true,
         7},
        {"fraction of no number", Reader::Int, read("Bd"), "!01.9\r", Reply::Unread},
        {"number and a fraction", Reader::Int, read("Ba"), "!016.5\r", Reply::Unread},
        {"a blank after the sign", Reader::Int, read("Ba"), "!01+ 6\r", Reply::Unread},
        {"beyond the int range", Reader::Int, read("Ba"), "!0199999999999\r", Reply::Unread},
        {"never read as a number", Reader::Int, read("Dc"), "!0112\r", Reply::Unread},
        {"on/off command read as a number", Reader::Int, read("Bl"), "!011\r", Reply::Unread},
        // On/off.
        {"on", Reader::Bool, read("Bl"), "!011\r", Reply::Answer, true, 1},
        {"off", Reader::Bool, read("U1r"), "!010\r", Reply::Answer, true, 0},
        {"off and a blank", Reader::Bool, read("Bb"), "!010 \r", Reply::Answer, true, 0},
        {"on with a zero before it", Reader::Bool, read("U4v"), "!0101\r", Reply::Answer, true, 1},
        {"on/off outside the limits", Reader::Bool, read("Bl"), "!012\r", Reply::Answer, false, 1},
        {"on/off with a '+'", Reader::Bool, read("U1r"), "!01+1\r", Reply::Answer, true, 1},
        {"on/off with a point", Reader::Bool, read("Sc"), "!010.\r", Reply::Answer, true, 0},
        {"on/off missing", Reader::Bool, read("Rt"), "!01\r", Reply::Unread},
        {"on/off with a sign", Reader::Bool, read("U1r"), "!01-1\r", Reply::Unread},
        {"number read as on/off", Reader::Bool, read("Sb"), "!011\r", Reply::Unread},
        // Range codes: two digits, decoded by the model's kind.
        {"range code", Reader::Range, read("Id"), "!0113\r", Reply::Answer, true, 3},
        {"code of no range", Reader::Range, read("Id"), "!0199\r", Reply::Answer, false},
        {"half a range code", Reader::Range, read("Id"), "!011\r", Reply::Unread},
        {"range code of letters", Reader::Range, read("Id"), "!01ab\r", Reply::Unread},
        {"a point after the code", Reader::Range, read("Id"), "!0115.\r", Reply::Answer, true, 5},
        {"a digit after the code", Reader::Range, read("Id"), "!01113\r", Reply::Answer, true, 1},
        {"universal range code", Reader::UniversalRange, read("Id"), "!0132\r", Reply::Answer,
         true, tc_l},
        // Model names.
        {"model name", Reader::Model, read("Dn"), "!01F5321.21\r", Reply::Answer, true, f5321_21},
        {"name of no model", Reader::Model, read("Dn"), "!01XYZ\r", Reply::Unread},
        {"no name", Reader::Model, read("Dn"), "!01\r", Reply::Unread},
        {"name without its line end", Reader::Model, read("Dn"), "!01F53", Reply::Foreign},
        // Texts after the body's first character.
        {"checksum", Reader::Checksum, read("Dc"), "!01=5A3C\r", Reply::Answer, true, kUntouched,
         "5A3C"},
        {"checksum mark alone", Reader::Checksum, read("Dc"), "!01=\r", Reply::Unread},
        {"checksum of another request", Reader::Checksum, read("Dt"), "!01=5A3C\r",
         Reply::Unread},
        {"PID output", Reader::Text, read("Py"), "!01+045.6\r", Reply::Answer, true, kUntouched,
         "045.6"},
        {"cold-junction text", Reader::Text, read("Dt"), "!01+023.5\r", Reply::Answer, true,
         kUntouched, "023.5"},
        // Acknowledgements: the echo after any first character is the answer;
        // whether it acknowledges is the acknowledgement test's.
        {"write acknowledged", Reader::Ack, write, "!01\r", Reply::Answer, true},
        {"write, echo alone", Reader::Ack, write, "!01", Reply::Answer, true},
        {"write refused", Reader::Ack, write, "?01\r", Reply::Answer, false},
        {"write answered garbled", Reader::Ack, write, "~01\r", Reply::Answer, false},
        {"write answered by another address", Reader::Ack, write, "!02\r", Reply::Foreign},
        {"write, echo cut", Reader::Ack, write, "!0", Reply::Foreign},
        {"address change from the new address", Reader::Ack, new_address, "!10\r", Reply::Answer,
         true},
        {"address change from the old address", Reader::Ack, new_address, "!01\r", Reply::Answer,
         false},
        {"address change from a third address", Reader::Ack, new_address, "!11\r",
         Reply::Foreign},
        {"raw set value acknowledged", Reader::Ack, raw_code, "!01\r", Reply::Answer, true},
        {"service frame acknowledged", Reader::Ack, service, "!01\r", Reply::Answer, true},
        {"service frame refused", Reader::Ack, service, "?01\r", Reply::Answer, false},
        {"service frame, another address", Reader::Ack, service, "!02\r", Reply::Foreign},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh object per row; the request is built only so JudgeLine knows the pending command
        // and mode.
        ProtocolObj fresh(1, 0);
        row.build(fresh, frame, sizeof frame);
        // Mode recorded after the request, so the check below shows JudgeLine leaves it as it is.
        const TaskMode mode = fresh.GetMode();
        const Answer line(row.line);
        ProtocolObj::AnswerValue value;
        // Pre-set to the sentinel; rows that take nothing expect it back.
        value.number = kUntouched;
        // Both sides are cast to int, so the judgement compares and prints as a number.
        EXPECT_EQ(int(fresh.JudgeLine(row.reader, line.ptr(), line.len(), value)), int(row.reply));
        EXPECT_EQ(fresh.GetMode(), mode);  // judging parses nothing of the object's own
        EXPECT_EQ(value.accepted, row.accepted);
        EXPECT_EQ(value.number, row.number);
        EXPECT_EQ(value.text, row.text);
    }
}

}  // namespace
