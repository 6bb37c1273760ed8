// txcli frame: the request frame the utility sends for an address, function, register and value.
#include <array>

#include "cli/cli_args.h"
#include "cli/port_options.h"
#include "cli/verb_registry.h"
#include "link/frame_codec.h"

namespace tx::cli {
namespace {

constexpr char kFrameHelp[] =
    "usage: txcli frame --ascii|--rtu ADDRESS FUNCTION REGISTER VALUE\n"
    "Prints the request frame: RTU as hexadecimal bytes with the CRC, ASCII as the frame text\n"
    "with its LRC, without the CR LF.\n"
    "  ADDRESS   0 to 247 (0 is a broadcast)\n"
    "  FUNCTION  0 to 255 (3 read, 6 write, 103 identification)\n"
    "  REGISTER  0 to 0xFFFF\n"
    "  VALUE     0 to 0xFFFF, or -32768 to -1 for a signed word (register count for reads)\n"
    "example: txcli frame --rtu 1 3 0x4700 2   prints 01 03 47 00 00 02 D0 BF\n";

// The four fields are parsed against their ranges, and the request is built into a buffer of
// kRequestBufferSize bytes. BuildRequest returns the length it used.
int RunFrame(const std::vector<std::string>& args, std::ostream& out) {
    const Options options(args, {"--ascii", "--rtu"}, {});
    const bool isRtu = options.Choose("--rtu", "--ascii");
    const auto& fields = options.Positional();
    if (fields.size() != 4) throw UsageError("needs ADDRESS FUNCTION REGISTER VALUE");
    const int address = ParseAddress(fields[0], "ADDRESS", true);
    const auto function = static_cast<int>(ParseNumber(fields[1], 0, 255, "FUNCTION"));
    const auto reg = static_cast<int>(ParseNumber(fields[2], 0, 0xFFFF, "REGISTER"));
    // VALUE accepts -32768 to 0xFFFF, so a signed word can be given as it stands; BuildRequest
    // receives it as an int.
    const auto value = static_cast<int>(ParseNumber(fields[3], -32768, 0xFFFF, "VALUE"));

    std::array<std::uint8_t, kRequestBufferSize> frame{};
    const int length = BuildRequest(isRtu, address, function, reg, value, frame.data());
    if (isRtu) {
        // RTU prints every byte, CRC included. For example, 1 3 0x4700 2 prints 01 03 47 00 00 02
        // D0 BF.
        out << FormatHexBytes(frame.data(), length) << '\n';
    } else {
        // An ASCII frame ends in CR LF; length - 2 drops those two characters.
        out << std::string(frame.begin(), frame.begin() + length - 2) << '\n';  // without CR LF
    }
    return 0;
}

[[maybe_unused]] const bool kFrameVerb =
    RegisterVerb({"frame", "print the request frame for address, function, register and value", kFrameHelp, RunFrame});

}  // namespace
}  // namespace tx::cli
