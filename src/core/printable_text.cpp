#include "core/printable_text.h"

namespace tx {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";
constexpr std::string_view kCut = "...";

// Length of the well-formed UTF-8 sequence of two to four bytes at the start of text, or 0.
std::size_t SequenceLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned minimum = 0;
    unsigned code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, minimum = 0x80, code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, minimum = 0x800, code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, minimum = 0x10000, code = lead & 0x07u;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i) & 0x3Fu);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

void AppendHex(std::string& out, const char* prefix, unsigned value, int digits) {
    out += prefix;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xFu];
}

// One character of text as it is shown: itself, or its escape.
std::string Shown(std::string_view text, std::size_t& used) {
    const auto lead = static_cast<unsigned char>(text[0]);
    used = 1;
    std::string out;
    if (lead == '\n') return "\\n";
    if (lead == '\r') return "\\r";
    if (lead == '\t') return "\\t";
    if (lead < 0x20 || lead == 0x7F) {
        AppendHex(out, "\\x", lead, 2);
        return out;
    }
    if (lead < 0x80) return std::string(1, static_cast<char>(lead));
    const std::size_t length = SequenceLength(text);
    if (length == 0) {
        AppendHex(out, "\\x", lead, 2);
        return out;
    }
    used = length;
    // The second set of control characters (U+0080 to U+009F) steers a terminal as well.
    if (length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[1]) < 0xA0) {
        AppendHex(out, "\\u", static_cast<unsigned char>(text[1]), 4);
        return out;
    }
    return std::string(text.substr(0, length));
}

}  // namespace

std::string PrintableText(std::string_view text, std::size_t limit) {
    // Cut so that the text with its "..." stays within the limit.
    const std::size_t room = limit > kCut.size() ? limit - kCut.size() : 0;
    std::string out;
    std::size_t shownCount = 0;
    std::size_t cutAt = 0;  // out's size at the last character that still fits the room
    while (!text.empty()) {
        std::size_t used = 0;
        const std::string shown = Shown(text, used);
        text.remove_prefix(used);
        // Counted in characters shown: an escape counts with its length.
        const std::size_t width = shown.size() == used ? 1 : shown.size();
        if (shownCount + width > limit) {
            out.resize(cutAt);
            return out += kCut;
        }
        out += shown;
        shownCount += width;
        if (shownCount <= room) cutAt = out.size();
    }
    return out;
}

}  // namespace tx
