// txcli crc: the Modbus CRC-16 of a list of bytes.
#include <string>

#include "cli/cli_args.h"
#include "cli/verb_registry.h"
#include "core/conversions.h"
#include "core/printable_text.h"
#include "link/frame_codec.h"

namespace tx::cli {
namespace {

constexpr char kCrcHelp[] =
    "usage: txcli crc HEXBYTE...\n"
    "Prints the Modbus CRC-16 of the bytes as four hexadecimal digits (the frame carries it low byte first).\n"
    "Bytes may be given one per argument or joined: txcli crc 01 03 47 00 00 02, txcli crc 010347000002.\n";

// All arguments are joined with spaces, so bytes given singly or run together parse alike. Any
// argument starting with -- is refused as an unknown option.
int RunCrc(const std::vector<std::string>& args, std::ostream& out) {
    std::string joined;
    for (const std::string& arg : args) {
        if (arg.starts_with("--")) throw UsageError("unknown option " + PrintableText(arg));
        joined += arg + ' ';
    }
    const std::vector<std::uint8_t> bytes = ParseHexBytes(joined, "HEXBYTE");
    if (bytes.empty()) throw UsageError("needs at least one HEXBYTE");
    const std::uint16_t crc = Crc16(bytes.data(), static_cast<int>(bytes.size()));
    // Prints the high byte first. For 01 03 47 00 00 02 the CRC is 0xBFD0 and prints as BFD0,
    // although the frame carries D0 first.
    out << ByteToHex(crc >> 8) << ByteToHex(crc) << '\n';
    return 0;
}

[[maybe_unused]] const bool kCrcVerb = RegisterVerb({"crc", "print the CRC-16 of hexadecimal bytes", kCrcHelp, RunCrc});

}  // namespace
}  // namespace tx::cli
