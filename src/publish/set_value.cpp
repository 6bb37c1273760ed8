/*
 * Checks a set value received from the broker in one scan of the payload. The payload must be an
 * optional '-', one or more digits, and then optionally a point and one or more digits, with
 * nothing else. The result is the count of decimals or a reason for refusal. DecimalsRefusal
 * compares that count with the controller's, and Printable turns any text into an escaped, capped
 * line for the log or a reply.
 */
#include "publish/set_value.h"

namespace tx::publish {

namespace {
bool Digit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

SetValueCheck CheckSetValue(std::string_view payload) {
    SetValueCheck check;
    // Length is tested before anything else, so a payload over 64 bytes gets this reason whatever
    // it holds.
    if (payload.size() > kMaxSetPayload) {
        check.Reason = "longer than " + std::to_string(kMaxSetPayload) + " bytes";
        return check;
    }
    if (payload.empty()) {
        check.Reason = "empty: a set value is one number such as 123.4";
        return check;
    }
    std::size_t i = payload.front() == '-' ? 1 : 0;
    const std::size_t wholeStart = i;
    while (i < payload.size() && Digit(payload[i])) ++i;
    const std::size_t whole = i - wholeStart;
    std::size_t decimals = 0;
    bool point = false;
    if (i < payload.size() && payload[i] == '.') {
        point = true;
        ++i;
        while (i < payload.size() && Digit(payload[i])) {
            ++i;
            ++decimals;
        }
    }
    // Traced: "-12.5" gives whole 2 and decimals 1. "-", ".5" and "+5" have whole 0, "12." has a
    // point without decimals, and "1e3" stops at 'e' before the end.
    if (i != payload.size() || whole == 0 || (point && decimals == 0)) {
        check.Reason = "not a number: a set value is one number such as 123.4, nothing else";
        return check;
    }
    check.Ok = true;
    check.Decimals = static_cast<int>(decimals);
    return check;
}

std::string DecimalsRefusal(int given, int allowed) {
    if (given <= allowed) return {};
    return "more decimals than the controller's " + std::to_string(allowed) + ": it would be written rounded";
}

std::string Printable(std::string_view text, std::size_t cap) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    const std::string_view shown = text.substr(0, cap);
    for (const char c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (byte >= 0x20 && byte < 0x7F) {
                    out += c;
                } else {
                    out += "\\x";
                    out += kHex[byte >> 4];
                    out += kHex[byte & 0xF];
                }
        }
    }
    // The cap counts input bytes, not escaped output: 100 bytes with cap 64 show the first 64,
    // escaped, then "... (100 bytes)".
    if (text.size() > cap) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace tx::publish
