// txcli ramp: reads a controller's ramp/soak program into a table file, writes a table file into a
// controller, and shows what a table file holds (with --svg its preview curve as a picture), as the
// ramp/soak editor's Read Setting, Write, Save to and Read File do.
#include <iomanip>
#include <iostream>
#include <memory>

#include "cli/cli_args.h"
#include "cli/parameter_session.h"
#include "cli/port_options.h"
#include "cli/verb_registry.h"
#include "core/message_texts.h"
#include "monitor/monitor_engine.h"
#include "ramp/ramp_curve.h"
#include "device/ramp_file.h"
#include "ramp/ramp_table.h"
#include "ramp/ramp_transfer.h"
#include "core/svg_canvas.h"

namespace tx::cli {
namespace {

// Implements the ramp verb's three actions. Read and write run a RampTask inside a monitor session
// on the given port; show reads a table file, prints it and can draw its curve as SVG. RampTask
// bridges the session and a RampTransfer. The session attaches it once its engine exists and then
// calls Start. The transfer's listener callbacks report progress, hand the read program into the
// caller's RampSoakProgram and set the outcome text that Outcome returns once the transfer has
// stopped. Output paths are checked before any transfer or printing.
constexpr char kRampHelp[] =
    "usage: txcli ramp read  --port PATH [line options] --address A --out FILE.R$S\n"
    "       txcli ramp write --port PATH [line options] --address A FILE.R$S\n"
    "       txcli ramp show  FILE.R$S [--svg PICTURE.svg]\n"
    "read: reads the ramp/soak program of the model B or C controller at address A (its parameter memory,\n"
    "then its ramp/soak memory, 512 reads) and writes the 285-byte table file; an existing file is replaced\n"
    "only by a complete new one. write: writes a table file into the controller, 153 single writes from\n"
    "0x4767 upwards. Progress goes to standard error.\n"
    "show: prints the program as the editor's table (start pattern, then a row per item, a column per\n"
    "pattern); --svg also draws its preview curve (560 x 95 pixels) into an SVG picture, which a browser\n"
    "shows and converters (rsvg-convert, inkscape) turn into PNG.\n"
    "Exit code 0 on success; 1 for a file that is not a table, a transfer that fails or stops, or a file\n"
    "that cannot be written; 2 for bad arguments.\n"
    "line options:\n";

// Column widths of the printed table: headings left-aligned in 15 characters, cells right-aligned
// in 10.
constexpr int kHeadingWidth = 15;
constexpr int kCellWidth = 10;

// Reads or writes the program once the session's device is known, with the progress on standard error.
class RampTask : public MonitorSessionTask, public RampTransferListener {
public:
    // program is held by reference: a write sends it, a read replaces it, so it must outlive the
    // task.
    RampTask(bool write, RampSoakProgram& program) : write_(write), program_(program) {}

    // The transfer is made only here, once the session's engine exists; Start and Outcome use it,
    // so Attach must run first.
    void Attach(MonitorEngine& engine, ParameterTransfer& /*transfers*/) override {
        transfer_ = std::make_unique<RampTransfer>(engine, engine.State());
        transfer_->SetListener(this);
    }
    void Detach() override { transfer_.reset(); }
    std::string Start() override { return write_ ? transfer_->StartWrite(program_) : transfer_->StartRead(); }
    // Empty while the transfer runs; afterwards the text TransferStopped last gave, or an empty
    // string if it was never called.
    std::optional<std::string> Outcome() override {
        if (transfer_->Running()) return std::nullopt;
        return outcome_;
    }

    // --- RampTransferListener ---
    void ShowTransferProgress(int bar) override {
        // bar / 100 groups progress into steps: bars 350 and 399 both give 3 and print "30 %" only
        // once. lastTenth_ starts at -1, so the first step always prints.
        const int tenth = bar / 100;
        if (tenth == lastTenth_) return;
        lastTenth_ = tenth;
        std::cerr << (write_ ? msg::kWritingNow : msg::kReadingNow) << ' ' << tenth * 10 << " %\n";
    }
    // Copies into the caller's program, which RunTransfer saves after the session.
    void ProgramRead(const RampSoakProgram& program) override { program_ = program; }
    void ProgramWritten() override {}
    void TransferStopped(const std::string& outcome) override { outcome_ = outcome; }

private:
    bool write_;
    RampSoakProgram& program_;
    std::unique_ptr<RampTransfer> transfer_;
    std::string outcome_;
    int lastTenth_ = -1;
};

// Turns the two failure results of ReadRampFile into verb failures (exit 1) that name the file.
RampSoakProgram ReadTable(const std::string& path) {
    RampSoakProgram program;
    switch (ReadRampFile(path, program)) {
        case RampFileRead::CannotRead: throw VerbFailure(std::string(msg::kFileOpenSeekReadError) + ": " + path);
        case RampFileRead::NotATable: throw VerbFailure(std::string(msg::kFileContentError) + " " + path);
        case RampFileRead::Loaded: break;
    }
    return program;
}

// Line options are taken out first so that Options sees only --out and file names. A read checks
// its --out target before the session, so a bad path fails before the 512 reads; the file is
// written only after the session returns.
void RunTransfer(std::vector<std::string> args, bool write) {
    const PortOptions port = TakePortOptions(args);
    const Options options(args, {}, {"--out"});
    const int address = port.RequireAddress();
    RampSoakProgram program;
    std::string out;
    if (write) {
        if (options.Positional().size() != 1) throw UsageError("one table file is needed");
        program = ReadTable(options.Positional()[0]);
    } else {
        if (!options.Positional().empty()) throw UsageError("unexpected argument " + Quoted(options.Positional()[0]));
        out = options.Require("--out");
        RequireSaveTarget(out);
    }
    // RunMonitorSession needs an image and a prompter; RampTask does not use them itself.
    ParameterImage image;
    ConsolePrompter prompter(false);
    RampTask task(write, program);
    RunMonitorSession(port, address, image, prompter, task);
    if (!write && !WriteRampFile(out, program)) throw VerbFailure("cannot write " + out);
}

// cells is indexed column first: column 0 holds the row headings, each other column one pattern.
void PrintTable(const RampSoakProgram& program, std::ostream& out) {
    RampTableCells cells = HeadingCells();
    FillProgramCells(cells, program);
    out << "start pattern " << program.StartPattern << '\n';
    for (std::size_t row = 0; row < kRampTableRows; ++row) {
        // std::right is restored after the heading so the cells line up on the right.
        out << std::left << std::setw(kHeadingWidth) << cells[0][row] << std::right;
        for (std::size_t column = 1; column < kRampTableColumns; ++column) {
            out << std::setw(kCellWidth) << cells[column][row];
        }
        out << '\n';
    }
}

// Plain code, so that txcli needs no graphics library on a headless PC.
void SaveCurve(const RampSoakProgram& program, const std::string& path) {
    SvgCanvas canvas(kCurveWidth, kCurveHeight);
    DrawRampCurve(canvas, program);
    if (!SaveSvgFile(canvas, path)) throw VerbFailure("cannot write " + path);
}

// The first argument picks the action; the rest is passed on without it.
int RunRamp(const std::vector<std::string>& arguments, std::ostream& out) {
    if (arguments.empty()) throw UsageError("read, write or show is needed");
    const std::string& action = arguments[0];
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    if (action == "read" || action == "write") {
        RunTransfer(rest, action == "write");
        return 0;
    }
    if (action != "show") throw UsageError("unknown action " + Quoted(action) + " (read, write or show)");
    const Options options(rest, {}, {"--svg", "--png"});
    // --png is accepted by Options only so that it is refused with a pointer to --svg rather than
    // as an unknown option.
    if (options.Value("--png") != nullptr) {
        throw UsageError("--png is no longer drawn by txcli (it needs no graphics library): give --svg PICTURE.svg");
    }
    if (options.Positional().size() != 1) throw UsageError("one table file is needed");
    const RampSoakProgram program = ReadTable(options.Positional()[0]);
    // The SVG target is checked before the table is printed, so a bad path fails before any
    // output.
    if (const std::string* svg = options.Value("--svg")) RequireSaveTarget(*svg);
    PrintTable(program, out);
    if (const std::string* svg = options.Value("--svg")) SaveCurve(program, *svg);
    return 0;
}

const std::string kRampHelpText = std::string(kRampHelp) + kPortOptionsHelp;

[[maybe_unused]] const bool kRampVerb = RegisterVerb(
    {"ramp", "read, write or show a ramp/soak program (.R$S table file)", kRampHelpText, RunRamp});

}  // namespace
}  // namespace tx::cli
