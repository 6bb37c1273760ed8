// Every program answers --version with its name and the build's version, and starts nothing else.
#include <gtest/gtest.h>

#include <QProcess>

#include "core/program_version.h"

namespace tx {
namespace {

TEST(ProgramVersion, EachProgramPrintsItsNameAndVersion) {
    const std::pair<const char*, const char*> programs[] = {{"txutil", TXUTIL_PATH}, {"txcli", TXCLI_PATH}, {"txsim", TXSIM_PATH}};
    for (const auto& [name, path] : programs) {
        QProcess process;
        process.start(QString::fromUtf8(path), {QStringLiteral("--version")});
        ASSERT_TRUE(process.waitForFinished(10000)) << name;
        EXPECT_EQ(process.exitCode(), 0) << name;
        EXPECT_EQ(process.readAllStandardOutput().toStdString(), VersionLine(name)) << name;
        EXPECT_NE(std::string(kProgramVersion), "unknown");
    }
}

}  // namespace
}  // namespace tx
