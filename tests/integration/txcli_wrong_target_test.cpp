// txcli against the simulated bus where a command could reach the wrong controller or report a success that
// did not happen: the device change on models without the settings register, through an echoing adapter and
// with RTU line options; writes the controller refuses; a level key in the trace; the search with echo off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/message_texts.h"
#include "txcli_process.h"
#include "txsim_process.h"

namespace tx {
namespace {

// txcli VERB --port <the simulator> ARGS...
CliResult Txcli(const testing::TxsimProcess& sim, std::vector<std::string> args) {
    // The position after the verb: 1, or 2 when --trace comes before it. args must not be empty.
    const std::size_t verb = args.front() == "--trace" ? 2 : 1;
    // For example, {"--trace", "set-protocol", "--address", "9"} becomes {"--trace",
    // "set-protocol", "--port", <device>, "--address", "9"}.
    args.insert(args.begin() + static_cast<std::ptrdiff_t>(verb), {"--port", sim.DevicePath()});
    return RunTxcli(args);
}

// The lines of a --trace that went out.
std::vector<std::string> SentLines(const std::string& err) {
    // Splits err at each newline and keeps only the lines that contain "  TX  ". An empty err
    // gives an empty list.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < err.size()) {
        // When no newline is left, npos makes the substring run to the end, so a last line without
        // a newline is still checked.
        const std::size_t end = err.find('\n', start);
        const std::string line = err.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (line.find("  TX  ") != std::string::npos) lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// Models B and A have no settings register. set-protocol must stop after identifying them and
// leave the controller where it is.
TEST(TxcliWrongTarget, SetProtocolRefusesModelsWithoutTheSettingsRegisterAndWritesNothing) {
    testing::TxsimProcess sim({"addr=9,model=B", "addr=8,model=A"});
    ASSERT_TRUE(sim.Ok()) << sim.Errors();
    struct Case {
        const char* Address;
        const char* Model;
    };
    for (const Case& c : {Case{"9", "B"}, Case{"8", "A"}}) {
        SCOPED_TRACE(c.Model);
        // Model B's alarm 3 down, model A's hysteresis 1.
        const CliResult before = Txcli(sim, {"read", "--address", c.Address, "0x470B"});
        ASSERT_EQ(before.Code, 0) << before.Err;
        const CliResult set = Txcli(sim, {"--trace", "set-protocol", "--address", c.Address, "--new-address", "10"});
        // Exit code 1 with nothing on standard output. The error names the model and tells how to
        // change its settings instead.
        EXPECT_EQ(set.Code, 1);
        EXPECT_EQ(set.Out, "");
        EXPECT_NE(set.Err.find(std::string("txcli set-protocol: The controller at address ") + c.Address +
                               " is a model " + c.Model +
                               ", which has no communication settings register: nothing was written; set its "
                               "address and line settings on its front panel\n"),
                  std::string::npos)
            << set.Err;
        // Exactly one line was sent, the identification request. Any write would add a second
        // line.
        EXPECT_EQ(SentLines(set.Err).size(), 1U) << "the identification only:\n" << set.Err;
        // The register is unchanged, and the controller still answers at its old address.
        EXPECT_EQ(Txcli(sim, {"read", "--address", c.Address, "0x470B"}).Out, before.Out);
        EXPECT_EQ(Txcli(sim, {"identify", "--address", c.Address}).Code, 0) << "still at its address";
    }
}

TEST(TxcliWrongTarget, SetProtocolThroughAnEchoingAdapterTakesNoEchoForTheControllers) {
    // --echo makes the simulator echo each request back, as some adapters do.
    testing::TxsimProcess sim({"addr=1,model=C"}, {"--echo"});
    ASSERT_TRUE(sim.Ok()) << sim.Errors();
    // With no controller at 9, the echo of the request must not be taken for an answer. The result
    // is still the timeout failure.
    const CliResult missing = Txcli(sim, {"set-protocol", "--address", "9", "--new-address", "10"});
    EXPECT_EQ(missing.Code, 1);
    EXPECT_EQ(missing.Out, "");
    EXPECT_EQ(missing.Err, "txcli set-protocol: Timeout error,Fail to changed\n");

    // Through the same adapter, a real move succeeds and the controller answers at its new
    // address.
    const CliResult moved = Txcli(sim, {"set-protocol", "--address", "1", "--new-address", "5"});
    EXPECT_EQ(moved.Code, 0) << moved.Err;
    EXPECT_EQ(moved.Out, "the controller now answers at address 5\nSET Protocol Success\n");
    EXPECT_EQ(Txcli(sim, {"identify", "--address", "5"}).Out, "model C\nF/W Version 2.00\n");

    // The user says the adapter does not echo, but it does. txcli reports the echo as unexpected
    // and exits with 1.
    const CliResult off = Txcli(sim, {"set-protocol", "--echo", "off", "--address", "5", "--new-address", "6"});
    EXPECT_EQ(off.Code, 1);
    EXPECT_EQ(off.Err, std::string("txcli set-protocol: ") + msg::kEchoUnexpected + "\n");
    // Address 5 still answers, so nothing reached the controller's settings.
    EXPECT_EQ(Txcli(sim, {"identify", "--address", "5"}).Code, 0) << "nothing was written";
}

TEST(TxcliWrongTarget, RtuLineOptionsRunAtEightDataBitsAndSetProtocolSendsOnlyWhatIsNeeded) {
    // The controller runs RTU with 8 data bits and no parity, so the client must use the same
    // settings to be identified.
    testing::TxsimProcess sim({"addr=4,model=C,framing=rtu,data=8,parity=none"});
    ASSERT_TRUE(sim.Ok()) << sim.Errors();
    // Nothing to change: the controller is identified at its settings, and no settings write goes out.
    const CliResult same =
        Txcli(sim, {"--trace", "set-protocol", "--rtu", "--parity", "none", "--address", "4", "--new-address", "4"});
    EXPECT_EQ(same.Code, 0) << same.Err;
    EXPECT_EQ(same.Out, "SET Protocol Success\n");
    // With --rtu and no --data, the note about 8 data bits goes to standard error, and the exit
    // code stays 0.
    EXPECT_NE(same.Err.find("txcli: --data 8: RTU runs at 8 data bits\n"), std::string::npos) << same.Err;
    const std::vector<std::string> sent = SentLines(same.Err);
    // Only one request went out: the identification.
    ASSERT_EQ(sent.size(), 1U) << same.Err;
    // Only the start of that one frame is checked, enough to tell which request it was.
    EXPECT_NE(sent[0].find("  TX  04 67 00 12 00 03 "), std::string::npos) << sent[0];

    // --data 7 given with --rtu is a usage error (exit code 2), with the reason on one line.
    const CliResult refused = Txcli(sim, {"read", "--rtu", "--data", "7", "--address", "4", "0x4701"});
    EXPECT_EQ(refused.Code, 2);
    EXPECT_EQ(refused.Err, "txcli read: --data 7 with RTU: RTU runs at 8 data bits\n");
}

TEST(TxcliWrongTarget, ARefusedWriteShowsTheControllersReason) {
    testing::TxsimProcess sim({"addr=3,model=C", "addr=13,model=B,framing=rtu"});
    ASSERT_TRUE(sim.Ok()) << sim.Errors();
    // The model C refuses 30000 for 0x4701 with an exception. txcli shows the controller's reason
    // and exits with 1, not printing the value as if it were written.
    const CliResult sv = Txcli(sim, {"write", "--address", "3", "0x4701", "30000"});
    EXPECT_EQ(sv.Code, 1);
    EXPECT_EQ(sv.Err, "txcli write: Write error : illegal data     !!!\n");
    // The same refusal through RTU from a model B gives the same text.
    const CliResult rtu = Txcli(sim, {"write", "--rtu", "--data", "8", "--address", "13", "0x4701", "30000"});
    EXPECT_EQ(rtu.Err, "txcli write: Write error : illegal data     !!!\n");
    // Calibration with an unlock code the controller refuses: the refused write is reported under
    // the calibration verb.
    const CliResult unlock = Txcli(sim, {"calibration", "--address", "3", "--unlock-code", "0x1234"});
    EXPECT_EQ(unlock.Code, 1);
    EXPECT_EQ(unlock.Err, "txcli calibration: Write error : illegal data     !!!\n");
}

TEST(TxcliWrongTarget, TheTraceNeverShowsALevelKey) {
    // Two model C controllers with the same level 1 key, one ASCII and one RTU, so the trace is
    // checked in both framings.
    testing::TxsimProcess sim({"addr=3,model=C,keys=1,key1=ABCD", "addr=4,model=C,framing=rtu,keys=1,key1=ABCD"});
    ASSERT_TRUE(sim.Ok()) << sim.Errors();
    const CliResult ascii = Txcli(sim, {"--trace", "key", "--address", "3", "--level", "1", "--key", "ABCD"});
    EXPECT_EQ(ascii.Code, 0) << ascii.Err;
    // The key's characters are masked with asterisks in both the text form and the byte dump of
    // the ASCII frame. The frame's head and end stay visible.
    EXPECT_NE(ascii.Err.find("\":0306106E******\\r\\n\""), std::string::npos) << ascii.Err;
    EXPECT_NE(ascii.Err.find("3A 30 33 30 36 31 30 36 45 ** ** ** ** ** ** 0D 0A"), std::string::npos) << ascii.Err;
    // Neither the key's text nor its byte values appear anywhere in the trace.
    EXPECT_EQ(ascii.Err.find("ABCD"), std::string::npos) << ascii.Err;
    EXPECT_EQ(ascii.Err.find("41 42 43 44"), std::string::npos) << ascii.Err;

    const CliResult rtu =
        Txcli(sim, {"--trace", "key", "--rtu", "--data", "8", "--address", "4", "--level", "1", "--key", "ABCD"});
    EXPECT_EQ(rtu.Code, 0) << rtu.Err;
    // In RTU the key's bytes are masked in both the request and the echoed answer. The answer line
    // carries more text after two spaces.
    EXPECT_NE(rtu.Err.find("  TX  04 06 10 6E ** ** ** **\n"), std::string::npos) << rtu.Err;
    EXPECT_NE(rtu.Err.find("  RX  04 06 10 6E ** ** ** **  "), std::string::npos) << rtu.Err;
    // The key as hex bytes must not appear either.
    EXPECT_EQ(rtu.Err.find("AB CD"), std::string::npos) << rtu.Err;
}

TEST(TxcliWrongTarget, ASearchWithEchoOffThroughAnEchoingAdapterSaysTheAdapterEchoes) {
    testing::TxsimProcess sim({"addr=2,model=C"}, {"--echo"});
    ASSERT_TRUE(sim.Ok()) << sim.Errors();
    // The range and line settings shared by both scans, so only --echo differs between them.
    const std::vector<std::string> fixed = {"--address-range", "1-3", "--baud",  "9600", "--parity",
                                            "even",            "--data", "7",     "--stop", "1", "--ascii"};
    std::vector<std::string> off = {"scan", "--echo", "off"};
    off.insert(off.end(), fixed.begin(), fixed.end());
    // --echo off through an echoing adapter: the scan fails with the unexpected-echo message, not
    // an empty result.
    const CliResult echoing = Txcli(sim, off);
    EXPECT_EQ(echoing.Code, 1);
    EXPECT_EQ(echoing.Out, "");
    EXPECT_NE(echoing.Err.find(std::string("txcli scan: ") + msg::kEchoUnexpected + "\n"), std::string::npos)
        << echoing.Err;
    // There is no "Found 0 items" summary, so the failure is not reported as a search that found
    // nothing.
    EXPECT_EQ(echoing.Err.find("Found 0 items"), std::string::npos) << echoing.Err;

    std::vector<std::string> automatic = {"scan", "--echo", "auto"};
    automatic.insert(automatic.end(), fixed.begin(), fixed.end());
    // With --echo auto the same search copes with the echo and finds address 2 at the fixed
    // settings.
    const CliResult found = Txcli(sim, automatic);
    EXPECT_EQ(found.Code, 0) << found.Err;
    EXPECT_EQ(found.Out, "found 2: --baud 9600 --parity even --data 7 --stop 1 --ascii\n");
}

}  // namespace
}  // namespace tx
