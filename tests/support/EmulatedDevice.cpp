/*
 * Emulates one device on the line and answers frames. Answer first decides whether the configured
 * fault hits the frame. Respond then builds the answer text: "!" or "?", a two-digit hex echo of
 * the address, an optional body, and "\r". It reads from the settings store for '$' frames, writes
 * for '#' frames, and runs service frames for any other prefix. Distort then bends the finished
 * bytes to suit the fault. The answers and hits counters are shared between FaultActive and
 * Answer, and they decide when a fault starts and stops. Bodies set in read_bodies override every
 * read.
 */
#include "EmulatedDevice.h"

#include <cstdio>
#include <cstdlib>
#include <set>

namespace {

// These mnemonics are read and written as signed fixed-point text. On reads, the point position
// comes from "Sp", except for "Ib", which ReadBody handles separately. On writes, ParseFixed drops
// the point.
const std::set<std::string> kFixedPoint = {
    "Sb", "Se", "U1d", "U2d", "U3d", "U4d", "Pu", "Px", "U1g", "U2g", "Ir", "Ib"};
// StoreValue refuses writes to these even though the store holds them. "Rc" and "Rt" change only
// through service frames in ApplyService.
const std::set<std::string> kReadOnly = {"Dc", "Py", "Ir", "Rc", "Rt"};

// Length of an Overlong answer: more than the program's 32-byte answer buffer.
constexpr std::size_t kOverlongAnswer = 40;

// Gives two upper-case hex digits of the low byte only; for example, 0x1A5 gives "A5". The buffer
// holds the two digits plus the terminator.
std::string Hex2(unsigned value)
{
    char text[4] = {};
    snprintf(text, sizeof(text), "%02X", value & 0xFFu);
    return text;
}

// Only digits and upper-case 'A' to 'F' count; a lower-case letter gives -1, so it is refused
// wherever validity is checked.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// The echo of the address after the one `answer` echoes.
std::string NextEcho(const std::string& answer)
{
    // Decodes the echo at positions 1 and 2 and adds one. For example, "!0F..." gives 15 + 1 = 16,
    // which is "10"; "FF" wraps to "00" because Hex2 keeps only the low byte.
    const int echoed = HexDigit(answer[1]) * 16 + HexDigit(answer[2]);
    return Hex2(static_cast<unsigned>(echoed + 1));
}

// Sign, four (or more) digits, the point before the last `point` digits.
std::string FixedText(int value, unsigned point)
{
    // Negates in long long so that the most negative int still has a representable magnitude.
    const long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
    char digits[24] = {};
    // Pads to at least four digits: 5 becomes "0005", while 12345 stays "12345".
    snprintf(digits, sizeof(digits), "%04lld", magnitude);
    std::string text = digits;
    // A point is placed only if at least one digit stays in front of it. For example, -40 with
    // point 2 gives "0040", then "00.40", then "-00.40". A point of 0, or one at least as long as
    // the digits, adds none.
    if (point > 0 && point < text.size()) {
        text.insert(text.size() - point, 1, '.');
    }
    return (value < 0 ? "-" : "+") + text;
}

std::string Decimal(int value, int width)
{
    char text[24] = {};
    snprintf(text, sizeof(text), "%0*d", width, value);
    return text;
}

// Maps a stored range number to a two-digit group and index code; for example, 23 becomes "13" and
// 12 becomes "22". Both 1–9 and 21–27 fall in group 1, which is why StoreRange decodes by model
// kind. Numbers outside every band give "00".
std::string RangeCode(int range)
{
    int group = 0;
    int index = 0;
    if (range >= 1 && range <= 9) {
        group = 1, index = range;
    } else if (range >= 11 && range <= 15) {
        group = 2, index = range - 10;
    } else if (range >= 21 && range <= 27) {
        group = 1, index = range - 20;
    } else if (range >= 31 && range <= 32) {
        group = 3, index = range - 30;
    } else if (range >= 41 && range <= 46) {
        group = 4, index = range - 40;
    }
    return Decimal(group * 10 + index, 2);
}

// Sign (optional), digits, at most one point; the point is dropped.
bool ParseFixed(const std::string& text, int& value)
{
    // Skips a single leading sign so that only digits and one point follow.
    std::size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    const bool negative = i == 1 && text[0] == '-';
    long long magnitude = 0;
    int digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        // A second point is refused. Digits are capped at nine, so the magnitude stays below
        // 1,000,000,000 and fits an int. The point's place is not kept: "1.25" and "12.5" both
        // give 125.
        if (text[i] == '.' && !point) {
            point = true;
        } else if (text[i] >= '0' && text[i] <= '9' && digits < 9) {
            magnitude = magnitude * 10 + (text[i] - '0');
            ++digits;
        } else {
            return false;
        }
    }
    value = static_cast<int>(negative ? -magnitude : magnitude);
    // Text with no digits, such as "+" or ".", is refused, although value has already been set to
    // 0.
    return digits > 0;
}

// Accepts only unsigned decimal text of one to nine digits, so there is no sign and no int
// overflow.
bool ParsePlain(const std::string& text, int& value)
{
    if (text.empty() || text.size() > 9) {
        return false;
    }
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    return true;
}

// Accepts any plain number of 0 or 1, including padded forms such as "001".
bool ParseFlag(const std::string& text, int& value)
{
    return ParsePlain(text, value) && value <= 1;
}

std::string ModelName(DevType model)
{
    // Indexes DevNames only for models inside the enum's count; any other model is named
    // "unknown".
    return model >= 0 && model < kDevTypeCount ? DevNames[model] : "unknown";
}

int DefaultScaleMin(int model)
{
    // Picks the initial "Sb" by bands of model number. Models below 30, 42 to 47, and 66 up get
    // -9999. Models 54 to 59 get -1999, and the rest get -999.
    if (model < 30 || (model >= 42 && model <= 47) || model >= 66) {
        return -9999;
    }
    return model >= 54 && model <= 59 ? -1999 : -999;
}

int DefaultRange(int model)
{
    if (model >= 66) {
        return RNG_UNI_0_100MV;
    }
    const int ranges[3] = {RNG_0_10V, RNG_0_75MV, RNG_0_5MA};
    // Models below 66 cycle through three ranges by model % 3; for example, model 31 gives 31 % 3
    // = 1, which is RNG_0_75MV.
    return ranges[static_cast<unsigned>(model) % 3];
}

} // namespace

// Every mnemonic the device knows needs an entry here. HasSetting tests only membership, so a
// mnemonic left out is answered "?" on read and refused on write.
EmulatedDevice::EmulatedDevice(DevType model, unsigned address, BaudRate baud)
    : model(model), address(address), baud(baud)
{
    // This is indexed by model % 3, the same cycle DefaultRange uses, so each model's initial "Ib"
    // goes with its initial range.
    const int breaks[3] = {2000, 0, 400};
    store = {
        {"Id", DefaultRange(model)}, {"Sp", 0}, {"Sb", DefaultScaleMin(model)}, {"Se", 9999},
        {"U1d", 9999}, {"U2d", 9999}, {"U3d", 9999}, {"U4d", 9999},
        {"U1v", 0}, {"U2v", 0}, {"U3v", 0}, {"U4v", 0}, {"U1g", 0}, {"U2g", 0},
        {"U1r", 0}, {"U2r", 0}, {"Pu", 9999}, {"Px", 0}, {"Pd", 0}, {"Pi", 0},
        {"Ba", 16}, {"Bd", 16}, {"Sv", 0}, {"Bz", 0}, {"Bl", 0}, {"Sc", 0}, {"Si", 1},
        {"Bb", 0}, {"Ib", breaks[static_cast<unsigned>(model) % 3]}, {"Dt", IsUniversal() ? 235 : 0}, {"Ia", 0},
        {"Dc", 0x5A3C}, {"Ir", 0}, {"Py", 0}, {"Rc", 0}, {"Rt", 0},
    };
}

bool EmulatedDevice::HasSetting(const std::string& mnemonic) const
{
    // Membership alone decides this; a stored value of 0 still counts.
    return store.count(mnemonic) != 0;
}

int EmulatedDevice::GetSetting(const std::string& mnemonic) const
{
    const auto it = store.find(mnemonic);
    // An unknown mnemonic reads as 0 rather than failing.
    return it == store.end() ? 0 : it->second;
}

void EmulatedDevice::SetSetting(const std::string& mnemonic, int value)
{
    // The operator[] call also inserts new mnemonics, which makes them readable and writable from
    // then on.
    store[mnemonic] = value;
}

bool EmulatedDevice::IsUniversal() const
{
    // Universal-input models are all model numbers from DT_F5345_1M up.
    return model >= DT_F5345_1M;
}

bool EmulatedDevice::FaultActive(const EmuFrame& frame) const
{
    // All four conditions must hold. For example, with after_answers 2 and times 1, frames one and
    // two are answered normally and the third is hit; after that, hits is 1 and the fault stops.
    // Silent and Vanish never raise answers, so answers counts only answers actually sent.
    return fault.fault != EmuFault::None && answers >= fault.after_answers &&
           (fault.times == 0 || hits < fault.times) &&
           (fault.only_mnemonic.empty() || fault.only_mnemonic == frame.mnemonic);
}

EmuReply EmulatedDevice::Answer(const EmuFrame& frame)
{
    // The fault is judged once per frame. hits is raised before the early returns, so Silent and
    // Vanish frames also use up times.
    const EmuFault active = FaultActive(frame) ? fault.fault : EmuFault::None;
    if (active != EmuFault::None) {
        ++hits;
    }
    EmuReply reply;
    // Empty bytes mean no answer at all. answers is not raised and nothing is stored.
    if (active == EmuFault::Silent) {
        return reply;
    }
    if (active == EmuFault::Vanish) {
        reply.vanish = true;
        return reply;
    }
    // Respond sets accepted. answers counts every answer built, faulted or not. Distort runs last,
    // so it works on the finished bytes, which always hold at least a prefix, two echo digits, and
    // "\r".
    reply.bytes = Respond(frame, active, reply.accepted);
    ++answers;
    Distort(reply, active);
    return reply;
}

std::string EmulatedDevice::Respond(const EmuFrame& frame, EmuFault active, bool& accepted)
{
    const bool refuse = active == EmuFault::RefuseWrites;
    // An address change is handled before the echo is computed, because its answer echoes the new
    // address.
    if (frame.prefix == '#' && frame.mnemonic == "Da") {
        return ChangeAddress(frame.value, refuse, accepted);
    }
    // The echo is taken before any write; only ChangeAddress changes the address.
    const std::string echo = Hex2(address);
    if (frame.prefix != '$') {
        // Any prefix other than '$' and '#' is treated as a service frame. RefuseWrites answers
        // "?" and applies nothing.
        accepted = !refuse && (frame.prefix == '#' ? ApplyWrite(frame) : ApplyService(frame));
        return (accepted ? "!" : "?") + echo + "\r";
    }
    // OtherModelName changes only the "Dn" body; all other reads are answered as usual.
    const std::string body = active == EmuFault::OtherModelName && frame.mnemonic == "Dn"
                                 ? ModelName(fault.other_model)
                                 : ReadBody(frame.mnemonic);
    // An empty body means the mnemonic is unknown, so the read is answered "?" and counts as not
    // accepted.
    accepted = !body.empty();
    return (accepted ? "!" + echo + body : "?" + echo) + "\r";
}

// The device answers from its new address; a refusing one answers from the
// old address and keeps it.
std::string EmulatedDevice::ChangeAddress(const std::string& value, bool refuse,
                                          bool& accepted)
{
    // Only exactly two upper-case hex digits are valid; for example, "1F" gives 31.
    const bool valid = value.size() == 2 && HexDigit(value[0]) >= 0 && HexDigit(value[1]) >= 0;
    if (refuse || !valid) {
        // A refusing device answers "!" with the old address but leaves accepted at its initial
        // false, so the caller can tell that nothing changed.
        return (refuse ? "!" : "?") + Hex2(address) + "\r";
    }
    // The address is changed before the answer is built, so "1F" is answered "!1F\r".
    address = static_cast<unsigned>(HexDigit(value[0]) * 16 + HexDigit(value[1]));
    accepted = true;
    return "!" + Hex2(address) + "\r";
}

void EmulatedDevice::Distort(EmuReply& reply, EmuFault active) const
{
    switch (active) {
    case EmuFault::Late:
        reply.delay_ms = fault.delay_ms;
        break;
    case EmuFault::Fragmented:
    case EmuFault::Truncated:
        reply.gap_ms = fault.gap_ms;
        // Truncated always splits after three bytes, the "!" and the two echo digits.
        reply.first_piece = active == EmuFault::Truncated ? 3 : fault.first_piece;
        break;
    case EmuFault::Overlong:
        if (reply.bytes.size() < kOverlongAnswer) {
            // The '9's go in front of the final "\r". A 4-byte "!05\r" gets 36 of them to reach 40
            // bytes; answers already 40 bytes or longer are left alone.
            reply.bytes.insert(reply.bytes.size() - 1, kOverlongAnswer - reply.bytes.size(), '9');
        }
        break;
    case EmuFault::Garbage:
        reply.bytes[0] = '~';
        break;
    case EmuFault::WrongAddress:
        // Rewrites only the echo digits; for example, "!05...\r" becomes "!06...\r".
        reply.bytes.replace(1, 2, NextEcho(reply.bytes));
        break;
    case EmuFault::ForeignLineFirst:
        // Sends a copy with the next address and a forced "!" ahead of the real answer. substr(3)
        // keeps the body and "\r", so "?05\r" becomes "!06\r?05\r".
        reply.bytes = "!" + NextEcho(reply.bytes) + reply.bytes.substr(3) + reply.bytes;
        break;
    default:
        break;
    }
}

std::string EmulatedDevice::ReadBody(const std::string& mnemonic) const
{
    // An override wins over everything, even "Dn", "Da", "Dv", and mnemonics that are not in the
    // store.
    const auto written = read_bodies.find(mnemonic);
    if (written != read_bodies.end()) {
        return written->second;
    }
    // These three come from the member fields, not from the store. "Dv" is the BaudRate value
    // written as a plain decimal.
    if (mnemonic == "Dn") {
        return ModelName(model);
    }
    if (mnemonic == "Da") {
        return Hex2(address);
    }
    if (mnemonic == "Dv") {
        return Decimal(baud, 1);
    }
    if (!HasSetting(mnemonic)) {
        // An empty body makes Respond answer "?".
        return "";
    }
    const int value = GetSetting(mnemonic);
    if (mnemonic == "Id") {
        return RangeCode(value);
    }
    if (mnemonic == "Dc") {
        // Writes "=" followed by four hex digits, high byte first; for example, 0x1234 gives
        // "=1234".
        return "=" + Hex2(static_cast<unsigned>(value) >> 8) + Hex2(static_cast<unsigned>(value));
    }
    if (mnemonic == "Py" || (mnemonic == "Dt" && IsUniversal())) {
        // Uses one decimal place; for example, 235 reads as "+023.5".
        return FixedText(value, 1);
    }
    if (mnemonic == "Ib") {
        // Uses two decimals only when the range is RNG_4_20MA: 400 reads as "+04.00" under that
        // range and "+0400" otherwise.
        return FixedText(value, GetSetting("Id") == RNG_4_20MA ? 2 : 0);
    }
    if (kFixedPoint.count(mnemonic) != 0) {
        // The point follows "Sp"; for example, "Se" 9999 with "Sp" 1 reads as "+999.9". An "Sp" of
        // four or more adds no point to four digits.
        return FixedText(value, static_cast<unsigned>(GetSetting("Sp")));
    }
    // These widths zero-pad the number: 7 reads as "07", 12 as "012", and 30 as "0030".
    if (mnemonic == "Ba" || mnemonic == "Bd") {
        return Decimal(value, 2);
    }
    if (mnemonic == "Si") {
        return Decimal(value, 3);
    }
    if (mnemonic == "Pd" || mnemonic == "Pi") {
        return Decimal(value, 4);
    }
    return Decimal(value, 1);
}

bool EmulatedDevice::ApplyWrite(const EmuFrame& frame)
{
    int rate = 0;
    if (frame.mnemonic == "Ih") {
        return StoreShownCode(frame);
    }
    if (frame.mnemonic == "Dv") {
        // The answer goes out at the old speed; the device listens at the new one after it.
        if (!ParsePlain(frame.value, rate) || rate < BR_4800 || rate > BR_38400) {
            return false;
        }
        baud = static_cast<BaudRate>(rate);
        return true;
    }
    if (frame.mnemonic == "Dt" && IsUniversal()) {
        // On universal models, "Dt" text is kept raw and not parsed, and the store's "Dt" is not
        // changed. On other models, "Dt" falls through to StoreValue as a plain number.
        cold_text = frame.value;
        return true;
    }
    if (frame.mnemonic == "Id") {
        return StoreRange(frame.value);
    }
    return StoreValue(frame.mnemonic, frame.value);
}

bool EmulatedDevice::ApplyService(const EmuFrame& frame)
{
    int flag = 0;
    if (frame.mnemonic == "Cb" || frame.mnemonic == "Ce") {
        // Accepted only with an empty value; nothing is stored.
        return frame.value.empty();
    }
    // A flag of 0 or 1 goes straight into the store, bypassing the read-only check that StoreValue
    // makes for these mnemonics.
    if ((frame.mnemonic == "Rc" || frame.mnemonic == "Rt") && ParseFlag(frame.value, flag)) {
        store[frame.mnemonic] = flag;
        return true;
    }
    return false;
}

bool EmulatedDevice::StoreValue(const std::string& mnemonic, const std::string& text)
{
    // Refuses unknown mnemonics as well as read-only ones.
    if (!HasSetting(mnemonic) || kReadOnly.count(mnemonic) != 0) {
        return false;
    }
    int value = 0;
    // The parser is chosen by mnemonic. A point is dropped, not scaled by "Sp", so "12.5" written
    // to "Se" stores 125.
    const bool parsed = kFixedPoint.count(mnemonic) != 0 ? ParseFixed(text, value)
                                                         : ParsePlain(text, value);
    // On a parse failure the stored value stays as it was.
    if (parsed) {
        store[mnemonic] = value;
    }
    return parsed;
}

// The range code decodes by model kind: "11" is range 1 on a fixed-input
// model and range 21 on a universal-input one.
bool EmulatedDevice::StoreRange(const std::string& text)
{
    // Index 0 is refused here, so every index - 1 below is at least 0.
    if (text.size() != 2 || text[0] < '1' || text[0] > '4' || text[1] < '1' || text[1] > '9') {
        return false;
    }
    const int group = text[0] - '0';
    const int index = text[1] - '0';
    const int uni_first[5] = {0, 21, 11, 31, 41};
    const int uni_count[5] = {0, 7, 5, 2, 6};
    const int fixed_first[3] = {0, 1, 11};
    const int fixed_count[3] = {0, 9, 5};
    // Universal models take groups 1 to 4; for example, "13" gives 21 + 3 - 1 = 23, while "27" is
    // refused because group 2 has only 5 ranges.
    if (IsUniversal() && index <= uni_count[group]) {
        store["Id"] = uni_first[group] + index - 1;
        return true;
    }
    // The group check comes before the array index so that fixed_count is read only for groups 1
    // and 2; for example, "25" gives 11 + 5 - 1 = 15.
    if (!IsUniversal() && group <= 2 && index <= fixed_count[group]) {
        store["Id"] = fixed_first[group] + index - 1;
        return true;
    }
    return false;
}

// Text mode ("Ia" 1): four upper-case hex digits; HEX mode ("Ia" 0): two
// raw bytes, low byte first.  A form that does not match the mode is refused.
bool EmulatedDevice::StoreShownCode(const EmuFrame& frame)
{
    const bool text_mode = GetSetting("Ia") == 1;
    // Refuses a raw frame in text mode and a text frame in HEX mode.
    if (frame.raw_code == text_mode) {
        return false;
    }
    const std::string& v = frame.value;
    if (frame.raw_code) {
        // For example, bytes 0x34 then 0x12 give 0x1234.
        shown_code = static_cast<unsigned char>(v[0]) | static_cast<unsigned char>(v[1]) << 8;
        return true;
    }
    // Only exactly four upper-case hex digits are accepted; for example, "1A2B" gives 6699. On
    // refusal, shown_code keeps its last value, which starts at -1.
    if (v.size() != 4) {
        return false;
    }
    int code = 0;
    for (char c : v) {
        if (HexDigit(c) < 0) {
            return false;
        }
        code = code * 16 + HexDigit(c);
    }
    shown_code = code;
    return true;
}
