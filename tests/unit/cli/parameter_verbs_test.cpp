// txcli backup, restore and parinfo: argument errors, files that are no good backup, a port that cannot be
// opened, and what parinfo shows of a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "cli/verb_registry.h"
#include "device/parameter_file.h"
#include "support/scratch_dir.h"
#include "unit/cli/cli_run.h"

namespace tx::cli {
namespace {

// The path is assumed not to exist, so opening it fails with "no such serial port".
constexpr char kNoPort[] = "/dev/txcli-test-no-such-port";

class ParameterVerbs : public ::testing::Test {
protected:
    ParameterVerbs() {
        // The first 256 bytes are filled with 0..255, then four bytes are overwritten. Bytes 24-25
        // hold 0x03E8 (1000) and bytes 22-23 hold 0xFF38 (-200 in two's complement), each with the
        // high byte first.
        for (int i = 0; i < 256; ++i) image_.Bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
        image_.Bytes[24] = 0x03;  // set value 1000
        image_.Bytes[25] = 0xE8;
        image_.Bytes[22] = 0xFF;  // range low -200
        image_.Bytes[23] = 0x38;
        // This fills the trailer that parinfo reports as model C, firmware 3.12 and a good check
        // byte.
        CompleteTrailer(image_, 'C', 0x0312);
    }
    // Writes the current image to the scratch directory, expects the write to succeed, and returns
    // the path.
    std::string Save(const std::string& name) {
        const std::string path = dir_.File(name);
        EXPECT_TRUE(WriteParameterFile(path, image_));
        return path;
    }

    test::ScratchDir dir_;
    ParameterImage image_;
};

TEST_F(ParameterVerbs, BadArgumentsAreOneLineWithCodeTwo) {
    const std::string file = Save("C.PAR");
    // The cases: backup without --out, backup without --address, restore without a file, with two
    // files or without --address, parinfo without a file, and parinfo with an unknown option. Each
    // must end in a usage error before the missing port matters.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"backup", "--port", kNoPort, "--address", "1"},
             {"backup", "--port", kNoPort, "--out", file},
             {"restore", "--port", kNoPort, "--address", "1"},
             {"restore", "--port", kNoPort, "--address", "1", file, file},
             {"restore", "--port", kNoPort, file},
             {"parinfo"},
             {"parinfo", file, "--yes"}}) {
        const CliRun run = Txcli(args);
        EXPECT_EQ(run.Code, kExitUsage) << args[0] << " " << args.back();
        EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err;
    }
}

TEST_F(ParameterVerbs, ParinfoShowsModelFirmwareCheckByteAndTheParametersOfItsModel) {
    const CliRun run = Txcli({"parinfo", Save("C.PAR")});
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_TRUE(run.Out.starts_with("model C\nF/W Version 3.12\ncheck byte good\n")) << run.Out;
    EXPECT_NE(run.Out.find("0x4701  Set value  0x03E8  1000\n"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("0x4705  Range low  0xFF38  -200\n"), std::string::npos) << run.Out;
    // Model C's 25 writes (the image is not in Manual), one line each after the three header lines.
    EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 3 + 25);

    // Flipping one bit at index 259 is enough for parinfo to report "check byte wrong" on stdout
    // and exit with kExitFailure.
    image_.Bytes[259] ^= 1;
    const CliRun bad = Txcli({"parinfo", Save("BAD.PAR")});
    EXPECT_EQ(bad.Code, kExitFailure);
    EXPECT_NE(bad.Out.find("check byte wrong"), std::string::npos);
}

TEST_F(ParameterVerbs, AFileThatIsNoGoodBackupIsRefusedBeforeThePortIsOpened) {
    const std::string shortFile = dir_.File("SHORT.PAR");
    // A file of 259 bytes is one that parinfo and restore refuse.
    test::ScratchDir::Write(shortFile, std::string(259, 'x'));
    // The image is changed before Save, so BAD.PAR is written with a wrong check byte.
    image_.Bytes[259] ^= 1;
    const std::string badCheck = Save("BAD.PAR");
    for (const std::string& file : {shortFile, badCheck, dir_.File("NONE.PAR")}) {
        const CliRun restore = Txcli({"restore", "--port", kNoPort, "--address", "1", file});
        EXPECT_EQ(restore.Code, kExitFailure) << file;
        // The stderr text has no port error, which shows the file was refused before the port was
        // opened.
        EXPECT_EQ(restore.Err.find("no such serial port"), std::string::npos) << restore.Err;
        const CliRun info = Txcli({"parinfo", file});
        EXPECT_EQ(info.Code, kExitFailure) << file;
    }
}

TEST_F(ParameterVerbs, AMissingPortIsOneLineWithCodeOne) {
    const CliRun backup = Txcli({"backup", "--port", kNoPort, "--address", "1", "--out", dir_.File("OUT.PAR")});
    EXPECT_EQ(backup.Code, kExitFailure);
    EXPECT_NE(backup.Err.find("no such serial port"), std::string::npos) << backup.Err;
    // A failed backup leaves no output file behind.
    EXPECT_FALSE(std::filesystem::exists(dir_.File("OUT.PAR")));
    // Restore with a good file gets past the file checks and fails at the port.
    const CliRun restore = Txcli({"restore", "--port", kNoPort, "--address", "1", Save("C.PAR")});
    EXPECT_EQ(restore.Code, kExitFailure);
    EXPECT_NE(restore.Err.find("no such serial port"), std::string::npos) << restore.Err;
}

}  // namespace
}  // namespace tx::cli
