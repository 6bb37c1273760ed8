/*
 * Builds the publisher's JSON texts by plain string concatenation. Head opens every object with
 * its "time" key and leaves it open, and StateJson, OnlineJson and WriteResultJson append
 * ",key:value" pairs and close the brace. Strings go through JsonString, shown decimals through
 * JsonNumber (or null when they are not numbers), tenths through Tenths, and the time through
 * IsoTime.
 */
#include "publish/state_json.h"

#include <ctime>
#include <optional>

namespace tx::publish {

namespace {

// Division truncates toward zero, so the sign is lost when the whole part is 0. -5 gives whole 0
// and frac 5, and the '-' is added by hand to make "-0.5". -15 gives "-1.5" through
// std::to_string(-1), and 125 gives "12.5".
std::string Tenths(int tenths) {
    const int whole = tenths / 10;
    const int frac = (tenths < 0 ? -tenths : tenths) % 10;
    return (tenths < 0 && whole == 0 ? "-" : "") + std::to_string(whole) + "." + std::to_string(frac);
}

std::string Bool(bool on) { return on ? "true" : "false"; }

std::string Head(std::int64_t unixMs) { return "{\"time\":" + JsonString(IsoTime(unixMs)); }

std::string NumberOrNull(std::string_view text) {
    const std::optional<std::string> number = JsonNumber(text);
    return number ? *number : std::string("null");
}

}  // namespace

std::string JsonString(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out + "\"";
}

// Traced: "-012.5" keeps '-', strips the whole part to "12" and appends ".5", giving "-12.5".
// "000" gives "0". "-", "12.", " 5" and "1e3" give nothing.
std::optional<std::string> JsonNumber(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') out += text[i++];
    const std::size_t wholeStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    std::string_view whole = text.substr(wholeStart, i - wholeStart);
    if (whole.empty()) return std::nullopt;
    while (whole.size() > 1 && whole.front() == '0') whole.remove_prefix(1);  // JSON has no leading zeros
    out += whole;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fraction = ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        if (i == fraction) return std::nullopt;
        // Starts one before `fraction` so that the point itself is copied with its digits.
        out += text.substr(fraction - 1, i - fraction + 1);
    }
    if (i != text.size()) return std::nullopt;
    return out;
}

std::string IsoTime(std::int64_t unixMs) {
    const std::time_t seconds = static_cast<std::time_t>(unixMs / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    // The three millisecond digits are written one by one so that they keep leading zeros: 1500 ms
    // gives "1970-01-01T00:00:01.500Z", and 5 ms ends ".005Z".
    const int ms = static_cast<int>(unixMs % 1000);
    std::string out(text, n);
    out += '.';
    out += static_cast<char>('0' + ms / 100);
    out += static_cast<char>('0' + ms / 10 % 10);
    out += static_cast<char>('0' + ms % 10);
    return out + "Z";
}

std::string StateJson(const ControllerState& s, std::int64_t unixMs, std::uint64_t seq) {
    std::string out = Head(unixMs);
    out += ",\"seq\":" + std::to_string(seq);
    out += ",\"address\":" + std::to_string(s.Address);
    out += ",\"model\":" + (s.Model != 0 ? JsonString(std::string(1, s.Model)) : std::string("null"));
    // A faulty input has no value: null, and the status the monitor shows in its place.
    out += ",\"pv\":" + (s.InputStatus != 0 ? std::string("null") : NumberOrNull(s.Pv));
    // With a faulty input the Pv text is the status, not a value, so it goes out as a string under
    // "status"; input_fault and input_status below follow the same InputStatus.
    if (s.InputStatus != 0) out += ",\"status\":" + JsonString(s.Pv);
    out += ",\"sv\":" + NumberOrNull(s.Sv);
    // Program and security appear only when non-empty, while model, out1 and out2 stay present as
    // null when absent.
    if (!s.Program.empty()) out += ",\"program\":" + JsonString(s.Program);
    out += ",\"unit\":" + JsonString(s.Unit);
    out += ",\"decimals\":" + std::to_string(s.Decimals);
    out += ",\"out1\":" + (s.Out1Tenths ? Tenths(*s.Out1Tenths) : std::string("null"));
    out += ",\"out2\":" + (s.Out2Tenths ? Tenths(*s.Out2Tenths) : std::string("null"));
    out += ",\"alarm1\":" + Bool(s.Alarm1) + ",\"alarm2\":" + Bool(s.Alarm2) + ",\"alarm3\":" + Bool(s.Alarm3);
    out += ",\"input_fault\":" + Bool(s.InputStatus != 0);
    out += ",\"input_status\":" + std::to_string(s.InputStatus);
    if (!s.Security.empty()) out += ",\"security\":" + JsonString(s.Security);
    return out + "}";
}

std::string OnlineJson(bool online, std::string_view reason, std::int64_t unixMs) {
    std::string out = Head(unixMs) + ",\"online\":" + Bool(online);
    if (!online) out += ",\"reason\":" + JsonString(reason);
    return out + "}";
}

std::string WriteResultJson(std::string_view request, bool ok, std::string_view reason, std::int64_t unixMs) {
    std::string out = Head(unixMs) + ",\"request\":" + JsonString(request) + ",\"ok\":" + Bool(ok);
    if (!ok) out += ",\"reason\":" + JsonString(reason);
    return out + "}";
}

}  // namespace tx::publish
