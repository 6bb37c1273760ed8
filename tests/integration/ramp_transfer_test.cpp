// A ramp/soak program carried through a simulated model C controller with txcli: written from a table
// file, read back into another, equal; and a table file shown as text and as a picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/ramp_file.h"
#include "support/scratch_dir.h"
#include "txcli_process.h"
#include "txsim_process.h"

namespace tx {
namespace {

// One minute for each txcli run: a write or read of a whole program is carried out as many
// separate requests to the controller.
constexpr int kTransferTimeoutMs = 60000;

// Most fields get values that vary from one index to the next, so an item that is dropped, swapped
// or misplaced during the transfer makes the final comparison fail.
RampSoakProgram TestProgram() {
    RampSoakProgram program;
    program.StartPattern = 4;
    for (int p = 0; p < kRampPatterns; ++p) {
        const auto i = static_cast<std::size_t>(p);
        program.MaxStep[i] = 7 - p;
        program.LoopCount[i] = 11 * p;
        // Pattern 5 ends its chain with kProgEndLink; every other pattern p links to p + 3,
        // wrapping past the last pattern back to the start.
        program.LinkPattern[i] = p == 5 ? kProgEndLink : (p + 3) % kRampPatterns;
    }
    for (int k = 0; k < kRampSteps; ++k) {
        program.SetValue[static_cast<std::size_t>(k)] = 31 * k - 1000;  // -100.0 to 95.3
        // The times stay between 0 and 900 but do not rise in order; for example k = 25 gives 925
        // % 901 = 24.
        program.Time[static_cast<std::size_t>(k)] = (k * 37) % 901;
    }
    return program;
}

TEST(RampTransfer, AProgramWrittenIntoAControllerIsReadBackEqual) {
    test::ScratchDir dir;
    // A single model C controller at address 7 speaking RTU, 8 data bits, no parity; the txcli
    // port options below must match these or the controller stays silent.
    const testing::TxsimProcess sim({"addr=7,model=C,framing=rtu,data=8,parity=none"});
    ASSERT_TRUE(sim.Ok());
    const std::vector<std::string> port = {"--port",   sim.DevicePath(), "--rtu",     "--data", "8",
                                           "--parity", "none",           "--address", "7"};

    // txcli writes a program only from a table file, so the program is saved to one first.
    ASSERT_TRUE(WriteRampFile(dir.File("OUT.R$S"), TestProgram()));
    std::vector<std::string> write = {"ramp", "write"};
    write.insert(write.end(), port.begin(), port.end());
    write.push_back(dir.File("OUT.R$S"));
    const CliResult written = RunTxcli(write, kTransferTimeoutMs);
    ASSERT_EQ(written.Code, 0) << written.Err;
    // The progress text goes to stderr; finding the 90 % step shows the write ran through its
    // progress reports and not just to its exit code.
    EXPECT_NE(written.Err.find("Writing Now 90 %"), std::string::npos) << written.Err;

    std::vector<std::string> read = {"ramp", "read"};
    read.insert(read.end(), port.begin(), port.end());
    // Reading into a different file means the comparison cannot pass by loading the file that was
    // written.
    read.insert(read.end(), {"--out", dir.File("BACK.R$S")});
    const CliResult back = RunTxcli(read, kTransferTimeoutMs);
    ASSERT_EQ(back.Code, 0) << back.Err;
    RampSoakProgram program;
    ASSERT_EQ(ReadRampFile(dir.File("BACK.R$S"), program), RampFileRead::Loaded);
    // Compares the whole program at once through RampSoakProgram's equality.
    EXPECT_EQ(program, TestProgram());

    // Same line settings, but address 8 has no controller, so the read must fail with exit code 1.
    const CliResult none = RunTxcli({"ramp", "read", "--port", sim.DevicePath(), "--rtu", "--data", "8", "--parity",
                                     "none", "--address", "8", "--out", dir.File("NONE.R$S")},
                                    kTransferTimeoutMs);
    EXPECT_EQ(none.Code, 1) << "nobody at address 8";
}

// As seen: a set value the controller refuses (above 999.9) was sent again without end. The write now
// stops at that item after its repeats, and txcli says where and why and exits 1.
TEST(RampTransfer, ARefusedItemEndsTheWriteWithItsReason) {
    test::ScratchDir dir;
    const testing::TxsimProcess sim({"addr=7,model=C,framing=rtu,data=8,parity=none"});
    ASSERT_TRUE(sim.Ok());
    RampSoakProgram program = TestProgram();
    // Value in tenths; it is above the 999.9 the controller accepts, so the controller refuses
    // this item.
    program.SetValue[0] = 32767;  // 3276.7
    ASSERT_TRUE(WriteRampFile(dir.File("HIGH.R$S"), program));
    const CliResult written = RunTxcli({"ramp", "write", "--port", sim.DevicePath(), "--rtu", "--data", "8",
                                        "--parity", "none", "--address", "7", dir.File("HIGH.R$S")},
                                       kTransferTimeoutMs);
    EXPECT_EQ(written.Code, 1) << written.Err;
    EXPECT_NE(written.Err.find("Writing stopped after 25 of 153 items: the controller refused it (illegal data)"),
              std::string::npos)
        << written.Err;
}

TEST(RampTransfer, ShowPrintsTheTableAndDrawsTheCurve) {
    test::ScratchDir dir;
    ASSERT_TRUE(WriteRampFile(dir.File("SHOW.R$S"), TestProgram()));
    const CliResult shown = RunTxcli({"ramp", "show", dir.File("SHOW.R$S"), "--svg", dir.File("curve.svg")});
    ASSERT_EQ(shown.Code, 0) << shown.Err;
    // rfind with position 0 matches only at the very start, so the output must begin with this
    // line.
    EXPECT_EQ(shown.Out.rfind("start pattern 4\n", 0), 0u) << shown.Out;
    // Step 0's set value of -1000 tenths is printed as -100.0.
    EXPECT_NE(shown.Out.find("Set Value 0        -100.0"), std::string::npos) << shown.Out;
    // Pattern 5's kProgEndLink is shown as Prog End.
    EXPECT_NE(shown.Out.find("Prog End"), std::string::npos) << shown.Out;
    // The picture is written without Qt Gui: an SVG of the curve's size, framed in black, the first pass green.
    const std::string picture = test::ScratchDir::Read(dir.File("curve.svg"));
    EXPECT_NE(picture.find("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"560\" height=\"95\""), std::string::npos)
        << picture;
    // The half-unit offset and a size one smaller than the picture keep the frame inside the 560
    // by 95 area.
    EXPECT_NE(picture.find("<rect x=\"0.5\" y=\"0.5\" width=\"559\" height=\"94\" fill=\"none\" stroke=\"#000000\""),
              std::string::npos)
        << picture;
    EXPECT_NE(picture.find("stroke=\"#008000\" stroke-width=\"2\""), std::string::npos) << picture;
    // The file must end with the closing tag and a newline, which is its last 7 characters.
    EXPECT_EQ(picture.substr(picture.size() - 7), "</svg>\n");

    // A PNG picture is refused with exit code 2, and the message points to --svg.
    const CliResult png = RunTxcli({"ramp", "show", dir.File("SHOW.R$S"), "--png", dir.File("curve.png")});
    EXPECT_EQ(png.Code, 2);
    EXPECT_NE(png.Err.find("give --svg PICTURE.svg"), std::string::npos) << png.Err;

    // A file of nothing but zero bytes must be rejected as a table file, with exit code 1 and the
    // controller software's error text.
    test::ScratchDir::Write(dir.File("BAD.R$S"), std::string(285, '\0'));
    const CliResult bad = RunTxcli({"ramp", "show", dir.File("BAD.R$S")});
    EXPECT_EQ(bad.Code, 1);
    EXPECT_NE(bad.Err.find("File data length or content error !"), std::string::npos) << bad.Err;
}

}  // namespace
}  // namespace tx
