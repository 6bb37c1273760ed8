/*
 * Parses txcli arguments: signed numbers with an optional hexadecimal prefix, checked against a
 * range; whitespace-separated hexadecimal byte tokens; and --options split into flags, valued
 * options and positionals. Every failure throws a UsageError that names the argument and quotes
 * its text.
 */
#include "cli/cli_args.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "core/conversions.h"
#include "core/printable_text.h"

namespace tx::cli {
namespace {

// Gives the value of a hexadecimal digit in either case, or -1 for anything else; callers reject A
// to F in decimal by comparing the digit with the base.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper >= 'A' && upper <= 'F') return upper - 'A' + 10;
    return -1;
}

}  // namespace

std::string Quoted(std::string_view text) { return "'" + PrintableText(text) + "'"; }

long long ParseNumber(std::string_view text, long long min, long long max, std::string_view what) {
    const auto fail = [&](const char* problem) {
        return UsageError(std::string(what) + ": " + Quoted(text) + problem);
    };
    // Built once, so the overflow check and the final range check give the same text.
    const std::string range = " is out of range (" + std::to_string(min) + " to " + std::to_string(max) + ")";
    std::string_view digits = text;
    // The sign is taken before the prefix, so '-0x10' gives -16, while '0x-10' is not a number.
    const bool negative = digits.starts_with('-');
    if (negative) digits.remove_prefix(1);
    int base = 10;
    if (digits.starts_with("0x") || digits.starts_with("0X")) {
        base = 16;
        digits.remove_prefix(2);
    }
    if (digits.empty()) throw fail(" is not a number");
    long long value = 0;
    for (char c : digits) {
        const int digit = HexDigit(c);
        if (digit < 0 || digit >= base) throw fail(" is not a number");
        // Stops before value * base + digit could pass LLONG_MAX: with base 10 and digit 7, any
        // value above (LLONG_MAX - 7) / 10 is reported as out of range.
        if (value > (LLONG_MAX - digit) / base) throw fail(range.c_str());
        value = value * base + digit;
    }
    if (negative) value = -value;
    if (value < min || value > max) throw fail(range.c_str());
    return value;
}

std::vector<std::uint8_t> ParseHexBytes(std::string_view text, std::string_view what) {
    std::vector<std::uint8_t> bytes;
    std::size_t i = 0;
    while (i < text.size()) {
        if (std::isspace(static_cast<unsigned char>(text[i])) != 0) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && std::isspace(static_cast<unsigned char>(text[end])) == 0) ++end;
        const std::string_view token = text.substr(i, end - i);
        const bool valid = std::all_of(token.begin(), token.end(), [](char c) { return HexDigit(c) >= 0; });
        // Longer tokens must pair their digits: 'A' gives 0A, 'ABCD' gives AB CD, and 'ABC' is an
        // error.
        if (!valid || (token.size() > 1 && token.size() % 2 != 0)) {
            throw UsageError(std::string(what) + ": " + Quoted(token) + " is not a list of hexadecimal bytes");
        }
        if (token.size() == 1) {
            bytes.push_back(static_cast<std::uint8_t>(HexDigit(token[0])));
        } else {
            for (std::size_t k = 0; k < token.size(); k += 2) {
                bytes.push_back(static_cast<std::uint8_t>(HexDigit(token[k]) * 16 + HexDigit(token[k + 1])));
            }
        }
        i = end;
    }
    return bytes;
}

// A count of zero or less gives an empty string.
std::string FormatHexBytes(const std::uint8_t* bytes, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += ' ';
        text += ByteToHex(bytes[i]);
    }
    return text;
}

Options::Options(const std::vector<std::string>& args, std::initializer_list<std::string_view> flags,
                 std::initializer_list<std::string_view> valued) {
    const auto listed = [](std::initializer_list<std::string_view> names, std::string_view name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!arg.starts_with("--")) {
            positional_.push_back(arg);
        } else if (listed(flags, arg)) {
            // A repeated flag is refused rather than counted.
            if (Has(arg)) throw UsageError(arg + " given twice");
            flags_.push_back(arg);
        } else if (listed(valued, arg)) {
            // The value is the next argument whatever it looks like, so '--address --ascii' takes
            // '--ascii' as the address.
            if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
            // emplace fails when the option already has a value, which marks the second
            // occurrence.
            if (!values_.emplace(arg, args[i + 1]).second) throw UsageError(arg + " given twice");
            ++i;
        } else {
            throw UsageError("unknown option " + PrintableText(arg));
        }
    }
}

bool Options::Has(std::string_view flag) const { return std::find(flags_.begin(), flags_.end(), flag) != flags_.end(); }

const std::string* Options::Value(std::string_view option) const {
    const auto found = values_.find(option);
    return found == values_.end() ? nullptr : &found->second;
}

const std::string& Options::Require(std::string_view option) const {
    const std::string* value = Value(option);
    if (value == nullptr) throw UsageError(std::string(option) + " is missing");
    return *value;
}

// Throws when both flags or neither are given; otherwise the result tells which one was given.
bool Options::Choose(std::string_view first, std::string_view second) const {
    const bool a = Has(first);
    const bool b = Has(second);
    if (a == b) throw UsageError("give one of " + std::string(first) + " and " + std::string(second));
    return a;
}

}  // namespace tx::cli
