#pragma once
// Argument helpers of txcli: numbers in decimal or 0x-hexadecimal with range checks, hexadecimal byte
// lists, and --options. Every problem is a UsageError whose text is one line for stderr.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tx::cli {

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An argument quoted in an error text: '...', made printable and cut short.
std::string Quoted(std::string_view text);

// "42", "-7" or "0x2A" (also "0X2a"); `what` names the argument in the error text.
long long ParseNumber(std::string_view text, long long min, long long max, std::string_view what);

// Hexadecimal bytes, "01 03 04" or "010304" (upper or lower case); a lone digit is a byte of its own.
std::vector<std::uint8_t> ParseHexBytes(std::string_view text, std::string_view what);

// Hexadecimal bytes as upper-case pairs separated by single spaces.
std::string FormatHexBytes(const std::uint8_t* bytes, int count);

// Splits arguments into flags (--ascii), options with a value (--address 5) and positional arguments.
// Anything else that starts with "--" is an error; "-5" is a positional number.
class Options {
public:
    Options(const std::vector<std::string>& args, std::initializer_list<std::string_view> flags,
            std::initializer_list<std::string_view> valued);

    bool Has(std::string_view flag) const;
    const std::string* Value(std::string_view option) const;  // nullptr when not given
    const std::string& Require(std::string_view option) const;
    const std::vector<std::string>& Positional() const { return positional_; }
    // Exactly one of two flags must be given; true when it is `first`.
    bool Choose(std::string_view first, std::string_view second) const;

private:
    std::vector<std::string> flags_;
    std::map<std::string, std::string, std::less<>> values_;
    std::vector<std::string> positional_;
};

}  // namespace tx::cli
