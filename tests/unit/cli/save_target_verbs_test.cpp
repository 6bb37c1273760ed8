// Every txcli verb that saves a file, against each kind of thing that may already hold the name given to
// it: what is no regular file is refused with its text and exit code 1 before the verb reaches a port, and
// stays exactly as it was (never opened: a pipe would hold the verb for ever); through a link to a regular
// file the verbs that need no bus write, and the others go on to their port.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/save_target.h"
#include "device/ramp_file.h"
#include "support/fifo_bound.h"
#include "support/save_targets.h"
#include "unit/cli/cli_run.h"

namespace tx::cli {
namespace {

using test::SaveTarget;
using test::TargetKind;

constexpr char kNoPort[] = "/nonexistent/ttyTX";

struct SavingVerb {
    const char* Name;
    const char* FileName;
    bool NeedsBus;
    std::vector<std::string> (*Arguments)(const test::ScratchDir& dir, const std::string& out);
};

// The verbs' inputs, in a folder of their own: the folder of the target holds only what was there before.
const test::ScratchDir& Inputs() {
    static const test::ScratchDir inputs;
    return inputs;
}

std::string RecordFile(const test::ScratchDir&) {
    const test::ScratchDir& dir = Inputs();
    std::string bytes(12, '\0');
    bytes[0] = 5;
    std::string record(25, '\0');
    record[1] = 100;
    record[24] = 'Z';
    test::ScratchDir::Write(dir.File("in.REC"), bytes + record);
    return dir.File("in.REC");
}

std::string TableFile(const test::ScratchDir&) {
    const test::ScratchDir& dir = Inputs();
    WriteRampFile(dir.File("in.R$S"), RampSoakProgram{});
    return dir.File("in.R$S");
}

const std::vector<SavingVerb> kVerbs = {
    {"backup", "out.PAR", true,
     [](const test::ScratchDir&, const std::string& out) {
         return std::vector<std::string>{"backup", "--port", kNoPort, "--address", "1", "--out", out};
     }},
    {"ramp read", "out.R$S", true,
     [](const test::ScratchDir&, const std::string& out) {
         return std::vector<std::string>{"ramp", "read", "--port", kNoPort, "--address", "1", "--out", out};
     }},
    {"record", "out.REC", true,
     [](const test::ScratchDir&, const std::string& out) {
         return std::vector<std::string>{"record", "--port", kNoPort, "--address", "1",
                                         "--interval", "1", "--samples", "1", "--out", out};
     }},
    {"ramp show --svg", "out.svg", false,
     [](const test::ScratchDir& dir, const std::string& out) {
         return std::vector<std::string>{"ramp", "show", TableFile(dir), "--svg", out};
     }},
    {"rec2csv", "out.csv", false,
     [](const test::ScratchDir& dir, const std::string& out) {
         return std::vector<std::string>{"rec2csv", RecordFile(dir), "--out", out};
     }},
};

TEST(SaveTargetVerbs, EveryVerbRefusesWhatIsNoRegularFileBeforeItDoesAnything) {
    for (const SavingVerb& verb : kVerbs) {
        for (const TargetKind kind : test::kAllTargetKinds) {
            SCOPED_TRACE(std::string(verb.Name) + " onto a " + test::KindName(kind));
            test::ScratchDir dir;
            const SaveTarget target(dir, kind, verb.FileName);
            const std::vector<std::string> args = verb.Arguments(dir, target.Path());
            test::PipeReleaseGuard guard(target.Path());
            const CliRun run = Txcli(args);
            ASSERT_TRUE(guard.Returned());
            if (!test::SaveAllowed(kind)) {
                EXPECT_EQ(run.Code, kExitFailure);
                EXPECT_NE(run.Err.find(SaveTargetRefusal(target.Path())), std::string::npos) << run.Err;
                EXPECT_TRUE(target.Unchanged());
            } else if (verb.NeedsBus) {
                // Past the check, the verb goes on to its port, which is not there.
                EXPECT_EQ(run.Code, kExitFailure);
                EXPECT_NE(run.Err.find("no such serial port"), std::string::npos) << run.Err;
                EXPECT_TRUE(target.Unchanged());
            } else {
                EXPECT_EQ(run.Code, 0) << run.Err;
                EXPECT_TRUE(target.WrittenThroughLink());
            }
        }
    }
}

}  // namespace
}  // namespace tx::cli
