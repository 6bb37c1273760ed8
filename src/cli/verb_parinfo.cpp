// txcli parinfo: shows what a parameter backup file holds.
#include <cstdio>

#include "cli/cli_args.h"
#include "cli/parameter_session.h"
#include "cli/verb_registry.h"
#include "device/parameter_image.h"
#include "device/register_map.h"
#include "device/status_texts.h"
#include "parameters/download_plan.h"

namespace tx::cli {
namespace {

// Reads a .PAR backup image and prints its model, firmware caption and check-byte state. It then
// walks the model's download plan as a write of the file would, printing one line per step.
// Describe names each step from the register map row whose register for that model matches, and
// decides whether its value is shown signed. The exit code reflects only the check byte; the steps
// are printed either way.
constexpr char kParinfoHelp[] =
    "usage: txcli parinfo FILE.PAR\n"
    "Prints the model and firmware version a backup file was taken from, whether its check byte is\n"
    "right, and the parameters that a write of the file sends to a controller of that model, in their\n"
    "order: register, name, value in hexadecimal and decimal (signed where the parameter is signed).\n"
    "  model B\n"
    "  F/W Version 3.12\n"
    "  check byte good\n"
    "  0x4701  Set value  0x03E8  1000\n"
    "Exit code 0 for a good file; 1 when it cannot be read, is not 260 bytes long or its check byte is\n"
    "wrong; 2 for bad arguments.\n";

// A step's printed name and whether its 16-bit value is read as two's complement.
struct Described {
    std::string Name;
    bool Signed = false;
};

// Steps through memory are named by the high byte of their value; others by the first register map
// row whose register for this model equals the step's. An unmatched first step is the status byte,
// any other a bare register.
Described Describe(ModelCode model, const DownloadStep& step, int index) {
    if (step.ThroughMemory) return {"Memory byte " + std::to_string(step.Value >> 8), false};
    for (const ParameterRow& row : RegisterMap()) {
        const ModelRegister& reg = row.For(model);
        if (reg.Reg != step.Register) continue;
        // Only the temperature and signed-tenths encodings carry a sign.
        const bool isSigned = reg.Enc == Encoding::Temperature || reg.Enc == Encoding::SignedTenths;
        return {std::string(row.Parameter), isSigned};
    }
    if (index == 0) return {"Status byte", false};
    return {"Register", false};
}

int RunParinfo(const std::vector<std::string>& arguments, std::ostream& out) {
    const Options options(arguments, {}, {});
    if (options.Positional().size() != 1) throw UsageError("one backup file is needed");
    const std::string& path = options.Positional()[0];

    const ParameterImage image = ReadBackupFile(path);
    const auto model = static_cast<ModelCode>(image.Byte(kImageModelOffset));
    // Major and minor bytes form one number: major 3 and minor 12 give 3 * 256 + 12 = 780.
    const int firmware = image.Byte(kImageMajorOffset) * 256 + image.Byte(kImageMinorOffset);
    // A model byte that is not a known model prints as '?'.
    out << "model " << (IsKnownModel(model) ? model : '?') << '\n' << FirmwareCaption(firmware) << '\n';
    const bool good = TrailerIsConsistent(image);
    out << (good ? "check byte good" : "check byte wrong") << '\n';

    const int count = DownloadStepCount(model);
    // The next index comes from NextDownloadIndex, which also looks at the image and firmware, so
    // steps can be skipped; the loop ends once the index reaches the model's step count.
    for (int index = 0; index < count; index = NextDownloadIndex(model, index, image, firmware)) {
        const DownloadStep step = PlanStep(model, index, image);
        const Described what = Describe(model, step, index);
        // A signed value of 0x8000 or more is negative: 0xFC18 is 64536 - 65536 = -1000.
        const int number = what.Signed && step.Value >= 0x8000 ? step.Value - 0x10000 : step.Value;
        // snprintf cuts a line longer than 95 characters rather than writing past the buffer.
        char line[96];
        std::snprintf(line, sizeof line, "0x%04X  %s  0x%04X  %d\n", step.Register, what.Name.c_str(), step.Value,
                      number);
        out << line;
    }
    return good ? 0 : kExitFailure;
}

[[maybe_unused]] const bool kParinfoVerb = RegisterVerb(
    {"parinfo", "show the model, firmware and parameters of a .PAR backup file", kParinfoHelp, RunParinfo});

}  // namespace
}  // namespace tx::cli
