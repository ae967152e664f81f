/*
 * Cuts request frames out of a byte stream that may arrive in pieces. Feed appends to pending and
 * calls Parse at each prefix byte. Parse reads the address, channel and mnemonic, and ParseValue
 * finds the value and the frame's end. Each step answers Incomplete to wait for more bytes,
 * Invalid to drop the prefix byte and look for the next one, or Complete with the frame length in
 * used.
 */
#include "EmuFrameReader.h"

#include <cctype>

namespace {

bool IsPrefix(char c)
{
    return c == '$' || c == '#' || c == '%';
}

int UpperHexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool IsValueChar(char c)
{
    // Printable ASCII except the prefix characters, so a value never swallows the start of the
    // next frame.
    return c >= 0x20 && c <= 0x7E && !IsPrefix(c);
}

} // namespace

std::vector<EmuFrame> EmuFrameReader::Feed(const char* data, std::size_t len)
{
    pending.append(data, len);
    std::vector<EmuFrame> frames;
    while (!pending.empty()) {
        // Bytes before a prefix are noise: they are dropped one at a time and counted.
        if (!IsPrefix(pending[0])) {
            pending.erase(0, 1);
            ++discarded;
            continue;
        }
        EmuFrame frame;
        std::size_t used = 0;
        const Cut cut = Parse(pending, frame, used);
        // The partial frame stays in pending and is parsed again from its prefix after the next
        // Feed.
        if (cut == Cut::Incomplete) {
            break;
        }
        if (cut == Cut::Invalid) {
            // Only the prefix byte goes, so a real frame that starts inside the rejected bytes is
            // still found.
            pending.erase(0, 1);
            ++discarded;
            continue;
        }
        frame.bytes = pending.substr(0, used);
        pending.erase(0, used);
        frames.push_back(frame);
    }
    return frames;
}

// Layout: prefix, two upper-case hex digits, decimal channel, mnemonic (three
// characters when it starts with 'U', else two), value, carriage return.
EmuFrameReader::Cut EmuFrameReader::Parse(const std::string& buf, EmuFrame& frame,
                                          std::size_t& used)
{
    frame.prefix = buf[0];
    if (buf.size() < 3) {
        return Cut::Incomplete;
    }
    const int high = UpperHexDigit(buf[1]);
    const int low = UpperHexDigit(buf[2]);
    if (high < 0 || low < 0) {
        return Cut::Invalid;
    }
    // Example: for the bytes $0A1Ir and a carriage return, the address is 0x0A = 10, the channel
    // 1, the mnemonic Ir and the value empty.
    frame.address = static_cast<unsigned>(high * 16 + low);
    std::size_t i = 3;
    while (i < buf.size() && std::isdigit(static_cast<unsigned char>(buf[i]))) {
        frame.channel = frame.channel * 10 + static_cast<unsigned>(buf[i] - '0');
        ++i;
    }
    if (i == buf.size()) {
        // A digit run that reaches past kMaxFrame with nothing after it is rejected rather than
        // waited for.
        return i > kMaxFrame ? Cut::Invalid : Cut::Incomplete;
    }
    // At least one channel digit is required, and the mnemonic must start with a letter.
    if (i == 3 || !std::isalpha(static_cast<unsigned char>(buf[i]))) {
        return Cut::Invalid;
    }
    const std::size_t mnemonic_len = buf[i] == 'U' ? 3 : 2;
    // The mnemonic characters already present are checked before waiting for more, so a bad byte
    // is rejected at once.
    for (std::size_t k = i; k < i + mnemonic_len && k < buf.size(); ++k) {
        if (!std::isalnum(static_cast<unsigned char>(buf[k]))) {
            return Cut::Invalid;
        }
    }
    if (buf.size() < i + mnemonic_len) {
        return Cut::Incomplete;
    }
    frame.mnemonic = buf.substr(i, mnemonic_len);
    return ParseValue(buf, i + mnemonic_len, frame, used);
}

// The set-value write may carry its code as two raw bytes, which can be any
// value (a carriage return or a zero included): that form is recognised by
// its position, the carriage return two bytes after the mnemonic.
EmuFrameReader::Cut EmuFrameReader::ParseValue(const std::string& buf, std::size_t start,
                                               EmuFrame& frame, std::size_t& used)
{
    if (frame.prefix == '#' && frame.mnemonic == "Ih") {
        if (buf.size() < start + 3) {
            return Cut::Incomplete;
        }
        // If the byte two after the mnemonic is not a carriage return, the frame is read as a text
        // value instead.
        if (buf[start + 2] == '\r') {
            frame.value = buf.substr(start, 2);
            frame.raw_code = true;
            used = start + 3;
            return Cut::Complete;
        }
    }
    for (std::size_t k = start; k < buf.size(); ++k) {
        if (buf[k] == '\r') {
            frame.value = buf.substr(start, k - start);
            used = k + 1;
            return Cut::Complete;
        }
        // Keeps a text frame, carriage return included, to at most kMaxFrame bytes: a carriage
        // return at index 47 completes the frame, while a value byte there rejects it.
        if (!IsValueChar(buf[k]) || k + 1 >= kMaxFrame) {
            return Cut::Invalid;
        }
    }
    return Cut::Incomplete;
}
