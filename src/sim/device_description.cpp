/*
 * Turns a comma-separated key=value device text into a DeviceSpec. ParseDeviceSpec splits the text
 * at commas and hands each item to ApplyItem, which checks the value, sets one field and returns a
 * refusal reason; the first reason stops the loop. The address requirement and the RTU data-bit
 * rule are checked after the loop, and only a fully accepted text replaces the caller's spec.
 */
#include "sim/device_description.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "core/printable_text.h"
#include "device/parameter_file.h"

namespace tx::sim {
namespace {

// Accepts only text that from_chars reads to its end, with no plus sign and no surrounding spaces,
// so "9600 " or "+3" give nothing.
std::optional<int> ParseInt(std::string_view text, int base = 10) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, base);
    if (text.empty() || result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

// Folds ASCII upper case only, so model=b and MODEL=B are read alike.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Applies one key=value item; returns an empty text or the reason it was refused.
std::string ApplyItem(std::string_view key, std::string_view value, DeviceSpec& spec, bool& dataGiven,
                      bool& addressGiven) {
    // Both forms are made up front: word serves the named choices and number the numeric keys; a
    // value that is not a number just leaves number empty.
    const std::string word = Lower(value);
    const std::optional<int> number = ParseInt(value);
    if (key == "addr") {
        if (!number || *number < kMinAddress || *number > kMaxAddress) return "addr must be 1 to 247";
        spec.Line.Address = *number;
        addressGiven = true;
    } else if (key == "model") {
        if (word != "a" && word != "b" && word != "c") return "model must be A, B or C";
        // After the check, word is exactly one of a, b or c, and this turns it into A, B or C.
        spec.Model = static_cast<char>(word[0] - 'a' + 'A');
    } else if (key == "baud") {
        if (!number || !IsControllerBaudRate(*number)) return "baud must be 2400, 4800, 9600, 19200 or 38400";
        spec.Line.BaudRate = *number;
    } else if (key == "parity") {
        if (word == "none") spec.Line.ParityMode = Parity::None;
        else if (word == "even") spec.Line.ParityMode = Parity::Even;
        else if (word == "odd") spec.Line.ParityMode = Parity::Odd;
        else return "parity must be none, even or odd";
    } else if (key == "data") {
        if (!number || (*number != 7 && *number != 8)) return "data must be 7 or 8";
        spec.Line.DataBits = *number;
        dataGiven = true;
    } else if (key == "stop") {
        if (!number || (*number != 1 && *number != 2)) return "stop must be 1 or 2";
        spec.Line.StopBits = *number;
    } else if (key == "framing") {
        if (word != "ascii" && word != "rtu") return "framing must be ascii or rtu";
        spec.Line.IsRtu = word == "rtu";
    } else if (key == "delay") {
        if (!number || *number < 0 || *number > kMaxDelayMs) return "delay must be 0 to 5000 (milliseconds)";
        spec.DelayMs = *number;
    } else if (key == "fault") {
        if (!number || *number < 0 || *number > 255) return "fault must be 0 to 255";
        spec.InputFault = *number;
    } else if (key == "every") {
        if (!number || *number < 1 || *number > 1000) return "every must be 1 to 1000";
        spec.AnswerEvery = *number;
    } else if (key == "answers") {
        if (!number || *number < 0) return "answers must be 0 or more";
        spec.AnswerLimit = *number;
    } else if (key == "keys") {
        if (!number || *number < 0 || *number > 7) return "keys must be 0 to 7";
        spec.KeyEnableBits = *number;
    } else if (key == "level") {
        if (!number || (*number != 1 && *number != 2 && *number != 4 && *number != 8)) {
            return "level must be 1, 2, 4 or 8";
        }
        spec.SecurityLevel = *number;
    } else if (key == "lag") {
        if (!number || *number < 1 || *number > kMaxLagSeconds) return "lag must be 1 to 3600 (seconds)";
        spec.Process.LagSeconds = *number;
    } else if (key == "noise") {
        if (!number || *number < 0 || *number > kMaxNoiseTenths) return "noise must be 0 to 50 (tenths of a degree)";
        spec.Process.NoiseTenths = *number;
    } else if (key == "key1" || key == "key2" || key == "key3") {
        // Exactly four characters read in base 16, so "123" or "0x12" are refused; from_chars
        // takes the hexadecimal letters in either case.
        const std::optional<int> key16 = value.size() == 4 ? ParseInt(value, 16) : std::nullopt;
        if (!key16) return std::string(key) + " must be four hexadecimal digits";
        // key[3] is the digit, so key1 to key3 fill LevelKeys[0] to [2].
        spec.LevelKeys[static_cast<std::size_t>(key[3] - '1')] = static_cast<std::uint16_t>(*key16);
    } else if (key == "memory") {
        ParameterImage image;
        // The file must load and its check byte must agree; only then is Memory made, from the
        // first 256 image bytes.
        if (ReadParameterFile(std::string(value), image) != ParameterFileResult::Loaded) {
            return "memory file '" + std::string(value) + "' is no 260-byte backup file that can be read";
        }
        if (!TrailerIsConsistent(image)) return "memory file '" + std::string(value) + "' has a wrong check byte";
        spec.Memory.emplace();
        std::copy_n(image.Bytes.begin(), spec.Memory->size(), spec.Memory->begin());
    } else {
        return "unknown key '" + PrintableText(key) + "'";
    }
    return {};
}

}  // namespace

// Parses into a local spec, so a refused text leaves spec as it was; error is set only on failure.
bool ParseDeviceSpec(std::string_view text, DeviceSpec& spec, std::string& error) {
    DeviceSpec parsed;
    bool dataGiven = false;
    bool addressGiven = false;
    std::string reason;
    std::string_view rest = text;
    while (reason.empty() && !rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        // After the last item rest becomes empty, so a trailing comma ends the loop, while an
        // empty item between two commas has no '=' and is refused.
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        const std::size_t equals = item.find('=');
        if (equals == std::string_view::npos) {
            reason = "'" + PrintableText(item) + "' is not key=value";
        } else {
            // Only the key is lowered; the value goes on as written, which keeps file names and
            // hexadecimal keys intact.
            reason = ApplyItem(Lower(item.substr(0, equals)), item.substr(equals + 1), parsed, dataGiven,
                               addressGiven);
        }
    }
    // Checked after the loop so keys may come in any order; a repeated key keeps its last value.
    if (reason.empty() && !addressGiven) reason = "addr is missing";
    // RTU gets 8 data bits only when data was not given; framing=rtu with data=7 is refused
    // wherever the two stand.
    if (reason.empty() && parsed.Line.IsRtu) {
        if (!dataGiven) parsed.Line.DataBits = 8;
        if (parsed.Line.DataBits == 7) reason = "RTU framing needs 8 data bits";
    }
    if (!reason.empty()) {
        error = "device \"" + PrintableText(text) + "\": " + reason;
        return false;
    }
    spec = parsed;
    return true;
}

}  // namespace tx::sim
