// The ramp/soak table file (.R$S): any bytes; only a 285-byte file with the signature loads, it writes back
// to the same bytes, and everything the editor does with a loaded program (table, curve, the device write)
// stays inside the program whatever its items say.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_file.h"
#include "ramp/ramp_curve.h"
#include "device/ramp_file.h"
#include "device/ramp_program.h"
#include "ramp/ramp_table.h"

namespace {

constexpr char kSignature[] = "\x55\xAA\x12\x34";

// Counts what is drawn: the curve must end whatever the links and repeats say.
class CountingCanvas : public tx::Canvas {
public:
    void FillRect(const tx::CanvasRect&, tx::Rgb) override { ++Calls; }
    void FrameRect(const tx::CanvasRect&, tx::Rgb) override { ++Calls; }
    void Line(tx::CanvasPoint, tx::CanvasPoint, tx::Rgb, tx::LineStyle) override { ++Calls; }
    void Text(tx::CanvasPoint, const std::string&, tx::Rgb) override { ++Calls; }
    int TextWidth(const std::string& text) const override { return static_cast<int>(6 * text.size()); }
    void CopyRect(const tx::CanvasRect&, tx::CanvasPoint) override { ++Calls; }
    long Calls = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tx::RampSoakProgram program;
    const tx::RampFileRead read = tx::ReadRampFile(tx::fuzz::FileWith(data, size, ".R$S"), program);
    const bool table = size == tx::kRampFileSize && std::memcmp(data + tx::kRampFileSize - 4, kSignature, 4) == 0;
    if ((read == tx::RampFileRead::Loaded) != table) std::abort();
    if (!table) {
        if (read != tx::RampFileRead::NotATable) std::abort();
        return 0;
    }

    const tx::RampFileBytes again = tx::EncodeRampFile(program);
    if (std::memcmp(again.data(), data, size) != 0) std::abort();

    tx::RampTableCells cells = tx::HeadingCells();
    tx::FillProgramCells(cells, program);
    for (int n = 0; n < 153; ++n) {
        const tx::RampWriteItem item = tx::WriteItem(program, n);
        if (item.Register != 0x4767 + n || item.Value < 0 || item.Value > 0xFFFF) std::abort();
    }
    for (int p = -1; p <= tx::kRampPatterns; ++p) {
        const int last = tx::LastStepOf(program, p);
        if (last < -1 || last >= tx::kRampStepsPerPattern) std::abort();
        const int link = tx::LinkOf(program, p);
        if (link != tx::kProgEndLink && !tx::IsPattern(link)) std::abort();
    }
    CountingCanvas canvas;
    (void)tx::DrawRampCurve(canvas, program);
    return 0;
}
