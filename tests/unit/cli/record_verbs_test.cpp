// txcli rec2csv and recinfo on record files made byte by byte, and record's --out argument checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/verb_registry.h"
#include "support/scratch_dir.h"
#include "unit/cli/cli_run.h"

namespace tx::cli {
namespace {

// Channels 1 and 3 used (addresses 5 and 200), half a second; three records, channel 3 dropped in the last.
std::string SmallFile() {
    std::string bytes(12, '\0');
    bytes[0] = 5;
    bytes[2] = static_cast<char>(200);
    auto record = [](int v0, int v2, int h, int m, int s, int ms) {
        std::string r(25, '\0');
        r[0] = static_cast<char>((v0 >> 8) & 0xFF);
        r[1] = static_cast<char>(v0 & 0xFF);
        r[4] = static_cast<char>((v2 >> 8) & 0xFF);
        r[5] = static_cast<char>(v2 & 0xFF);
        r[20] = static_cast<char>(h);
        r[21] = static_cast<char>(m);
        r[22] = static_cast<char>(s);
        r[23] = static_cast<char>(ms);
        r[24] = 'Z';
        return r;
    };
    return bytes + record(250, -15, 9, 5, 7, 44) + record(-5, 0x7FFF, 9, 5, 8, 255) + record(251, 0x80A5, 23, 59, 59, 0) +
           "partial";
}

TEST(RecordVerbs, Rec2csvWritesOneRowPerRecordWithUsedChannelsOnly) {
    test::ScratchDir dir;
    const std::string rec = dir.File("a b,c.REC");  // any characters: only a path
    test::ScratchDir::Write(rec, SmallFile());
    const std::string expected =
        "time,device 1 (addr 5),device 3 (addr 200)\r\n"
        "09:05:07.044,25.0,-1.5\r\n"
        "09:05:08.255,-0.5,3276.7\r\n"
        "23:59:59.000,25.1,\r\n";
    const CliRun toStdout = Txcli({"rec2csv", rec});
    EXPECT_EQ(toStdout.Code, 0) << toStdout.Err;
    EXPECT_EQ(toStdout.Out, expected);

    const std::string csv = dir.File("out.csv");
    const CliRun toFile = Txcli({"rec2csv", rec, "--out", csv});
    EXPECT_EQ(toFile.Code, 0) << toFile.Err;
    EXPECT_EQ(test::ScratchDir::Read(csv), expected);
    EXPECT_FALSE(std::filesystem::exists(csv + ".part"));
}

// A file that is no record file (here a text) has bytes where the times would be that no clock shows:
// they are said to be out of range rather than printed as times, and its records lack the closing 'Z'.
TEST(RecordVerbs, RecinfoOfAFileThatIsNoRecordFileSaysItsTimesAreOutOfRange) {
    test::ScratchDir dir;
    const std::string path = dir.File("notes.txt");
    std::string text;
    while (text.size() < 12 + 3 * 25) text += "7 a line of notes, not a record file\n";  // '7' = 55, 'a' = 97
    test::ScratchDir::Write(path, text.substr(0, 12 + 3 * 25));
    const CliRun info = Txcli({"recinfo", path});
    EXPECT_EQ(info.Code, 0) << info.Err;
    EXPECT_NE(info.Out.find("records 3\nfirst out of range  last out of range\nrecords without the closing 'Z' 3\n"),
              std::string::npos)
        << info.Out;

    // One good record among them: its time is shown, the others are not.
    std::string mixed = SmallFile().substr(0, 12 + 25);
    std::string bad = SmallFile().substr(12, 25);
    bad[20] = 24;  // hour 24
    bad[24] = 'Z';
    test::ScratchDir::Write(path, mixed + bad);
    const CliRun two = Txcli({"recinfo", path});
    EXPECT_NE(two.Out.find("first 09:05:07.044  last out of range\n"), std::string::npos) << two.Out;
    EXPECT_EQ(two.Out.find("'Z'"), std::string::npos) << two.Out;
}

// rec2csv says the same words as recinfo for a time no clock shows, and fails, to standard output and to
// --out alike; a time at the edge of the clock is still a time.
TEST(RecordVerbs, Rec2csvSaysATimeNoClockShowsIsOutOfRangeAndFails) {
    test::ScratchDir dir;
    const std::string good = SmallFile().substr(0, 12 + 25);  // 09:05:07.044
    auto withTime = [&good](int h, int m, int s) {
        std::string record = good.substr(12, 25);
        record[20] = static_cast<char>(h);
        record[21] = static_cast<char>(m);
        record[22] = static_cast<char>(s);
        return record;
    };
    std::string text;
    while (text.size() < 2 * 25) text += "7 a line of notes, not a record file\n";
    struct Case {
        const char* What;
        std::string Bytes;
        int Code;
        std::string Rows;  // after the header row
        std::string Err;
    };
    const Case cases[] = {
        // '7' ' ' is 1411.2, 'l' 'i' 2775.3; the times are "ot " and " of".
        {"text", good.substr(0, 12) + text.substr(0, 2 * 25), kExitFailure,
         "out of range,1411.2,2775.3\r\nout of range,2928.5,2928.4\r\n", "the time of 2 records is out of range"},
        {"hour 24", good + withTime(24, 0, 0), kExitFailure, "09:05:07.044,25.0,-1.5\r\nout of range,25.0,-1.5\r\n",
         "the time of 1 record is out of range"},
        {"minute 60", good + withTime(0, 60, 0), kExitFailure, "09:05:07.044,25.0,-1.5\r\nout of range,25.0,-1.5\r\n",
         "the time of 1 record is out of range"},
        {"second 60", good + withTime(0, 0, 60), kExitFailure, "09:05:07.044,25.0,-1.5\r\nout of range,25.0,-1.5\r\n",
         "the time of 1 record is out of range"},
        {"23:59:59", good + withTime(23, 59, 59), 0, "09:05:07.044,25.0,-1.5\r\n23:59:59.044,25.0,-1.5\r\n", ""},
    };
    for (const Case& c : cases) {
        const std::string rec = dir.File("in.REC");
        test::ScratchDir::Write(rec, c.Bytes);
        const std::string header = "time,device 1 (addr 5),device 3 (addr 200)\r\n";
        const CliRun toStdout = Txcli({"rec2csv", rec});
        EXPECT_EQ(toStdout.Code, c.Code) << c.What;
        EXPECT_EQ(toStdout.Out, header + c.Rows) << c.What;
        const std::string csv = dir.File("out.csv");
        const CliRun toFile = Txcli({"rec2csv", rec, "--out", csv});
        EXPECT_EQ(toFile.Code, c.Code) << c.What;
        EXPECT_EQ(test::ScratchDir::Read(csv), header + c.Rows) << c.What;
        for (const CliRun* run : {&toStdout, &toFile}) {
            if (c.Err.empty()) {
                EXPECT_EQ(run->Err, "") << c.What;
            } else {
                EXPECT_NE(run->Err.find(c.Err + ": the file was not written by the recorder"), std::string::npos)
                    << c.What << ": " << run->Err;
            }
        }
    }
}

TEST(RecordVerbs, RecinfoShowsHeaderCountTimesAndChannelExtremes) {
    test::ScratchDir dir;
    const std::string rec = dir.File("a.REC");
    test::ScratchDir::Write(rec, SmallFile());
    const CliRun info = Txcli({"recinfo", rec});
    EXPECT_EQ(info.Code, 0) << info.Err;
    EXPECT_EQ(info.Out,
              "sampling time 0.5 s\n"
              "records 3\n"
              "first 09:05:07.044  last 23:59:59.000\n"
              "device 1 (addr 5)  min -0.5  max 25.1  dropped -\n"
              "device 3 (addr 200)  min -1.5  max 3276.7  dropped at 2\n");
}

TEST(RecordVerbs, FilesThatAreNoRecordFilesAndBadArguments) {
    test::ScratchDir dir;
    test::ScratchDir::Write(dir.File("short.REC"), std::string(11, '\0'));
    test::ScratchDir::Write(dir.File("header.REC"), std::string(12, '\0'));
    for (const char* verb : {"rec2csv", "recinfo"}) {
        for (const std::string& path : {dir.File("short.REC"), dir.File("missing.REC"), dir.Path().string()}) {
            const CliRun run = Txcli({verb, path});
            EXPECT_EQ(run.Code, kExitFailure) << verb << " " << path;
            EXPECT_NE(run.Err.find("cannot be opened"), std::string::npos) << run.Err;
        }
        EXPECT_EQ(Txcli({verb}).Code, kExitUsage);
    }
    EXPECT_EQ(Txcli({"rec2csv", dir.File("header.REC")}).Out, "time\r\n");
    EXPECT_EQ(Txcli({"recinfo", dir.File("header.REC")}).Out, "sampling time 0.5 s\nrecords 0\n");
    // A CSV that cannot be written leaves nothing behind.
    const CliRun noFolder = Txcli({"rec2csv", dir.File("header.REC"), "--out", dir.File("gone/x.csv")});
    EXPECT_EQ(noFolder.Code, kExitFailure);
    const CliRun twice = Txcli({"record", "--port", "/dev/null", "--address", "1", "--interval", "1", "--samples", "1",
                             "--out", "a.REC", "--out", "b.REC"});
    EXPECT_EQ(twice.Code, kExitUsage);
    EXPECT_NE(twice.Err.find("--out is given twice"), std::string::npos) << twice.Err;
}

}  // namespace
}  // namespace tx::cli
