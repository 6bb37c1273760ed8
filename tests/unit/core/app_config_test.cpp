/*
 * Tests for loading and saving the INI-style settings file: the [security] unlock and service
 * access codes, and the [adapter] echo mode. Loading always returns a config, using the built-in
 * defaults for anything missing or bad, and reports each bad line as one warning with path and
 * line number. Saving the echo mode rewrites only its own line and refuses a file read only in
 * part. Each test gets its own temporary folder, and a named pipe and a huge file check that
 * loading neither blocks nor reads without bound.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/app_config.h"
#include "support/bytes_read.h"
#include "support/fifo_bound.h"

namespace fs = std::filesystem;

namespace {

class AppConfigTest : public testing::Test {
protected:
    void SetUp() override {
        // The folder name carries the test name and process id, so tests and parallel runs never
        // share a file. It is removed first in case an earlier run left it behind.
        folder_ = fs::temp_directory_path() /
                  ("tx_config_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                   "_" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string Path() const { return (folder_ / tx::kAppConfigFileName).string(); }

    // Writes in binary mode so CR LF endings reach the loader unchanged, then loads while
    // collecting warnings into warnings_.
    tx::AppConfig Load(const std::string& content) {
        std::ofstream(Path(), std::ios::binary) << content;
        return tx::LoadAppConfig(Path(), &warnings_);
    }

    fs::path folder_;
    std::vector<std::string> warnings_;
};

TEST_F(AppConfigTest, MissingFileGivesTheDefaultsQuietly) {
    const tx::AppConfig config = tx::LoadAppConfig(Path(), &warnings_);
    EXPECT_EQ(config.UnlockCode, 0x5AA5);
    EXPECT_EQ(config.ServiceAccessCode, "QZW");
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(AppConfigTest, ReadsTheSecuritySection) {
    // A UTF-8 byte order mark, ';' and '#' comments, and blanks around section names and '=' are
    // accepted. Section names match regardless of case, and inner blanks in a value are kept. Keys
    // under an unknown section such as [other] are skipped without a warning.
    const tx::AppConfig config = Load(
        "\xEF\xBB\xBF; site settings\r\n"
        "[other]\r\n"
        "unlock_code = 1\r\n"
        "  [ Security ]  \r\n"
        "# the code written before protected writes\r\n"
        "  unlock_code\t=  0x1234  \r\n"
        "service_access_code = ab c\r\n");
    EXPECT_EQ(config.UnlockCode, 0x1234);
    EXPECT_EQ(config.ServiceAccessCode, "ab c");
    EXPECT_TRUE(warnings_.empty()) << warnings_.front();
}

TEST_F(AppConfigTest, KeysBeforeAnySectionCount) {
    // Keys before the first header are read as security settings, while the same key under
    // [display] is ignored quietly.
    const tx::AppConfig config = Load("unlock_code=65535\nservice_access_code=XY\n[display]\nservice_access_code=no\n");
    EXPECT_EQ(config.UnlockCode, 65535);
    EXPECT_EQ(config.ServiceAccessCode, "XY");
    EXPECT_TRUE(warnings_.empty());
}

struct UnlockCase {
    const char* Text;
    int Expected;  // -1: not usable, the default stays
};

class UnlockCodeTest : public AppConfigTest, public testing::WithParamInterface<UnlockCase> {};

TEST_P(UnlockCodeTest, AcceptsDecimalAndHexWithinSixteenBits) {
    const tx::AppConfig config = Load(std::string("[security]\nunlock_code = ") + GetParam().Text + "\n");
    if (GetParam().Expected < 0) {
        EXPECT_EQ(config.UnlockCode, tx::kDefaultUnlockCode);
        ASSERT_EQ(warnings_.size(), 1u);
        EXPECT_NE(warnings_[0].find(":2: unlock_code"), std::string::npos) << warnings_[0];
    } else {
        EXPECT_EQ(config.UnlockCode, GetParam().Expected);
        EXPECT_TRUE(warnings_.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, UnlockCodeTest,
    testing::Values(UnlockCase{"0", 0}, UnlockCase{"23205", 0x5AA5}, UnlockCase{"0xa5a5", 0xA5A5},
                    UnlockCase{"0XFFFF", 0xFFFF}, UnlockCase{"007", 7}, UnlockCase{"65536", -1},
                    UnlockCase{"0x10000", -1}, UnlockCase{"-1", -1}, UnlockCase{"+5", -1}, UnlockCase{"", -1},
                    UnlockCase{"0x", -1}, UnlockCase{"12ab", -1}, UnlockCase{"0x5AA5 ; factory", -1},
                    UnlockCase{"99999999999999999999999", -1}));

TEST_F(AppConfigTest, BadLinesAreReportedAndTheRestIsUsed) {
    const tx::AppConfig config = Load(
        "[security]\n"
        "unlock_code = 0x1111\n"
        "service_access_code =\n"
        "service_acess_code = typo\n"
        "just some words\n"
        "[security\n"
        "unlock_code = 0x2222\n");
    // The empty service_access_code leaves the default. The misspelt key, the line without '=' and
    // the unclosed header each add a warning. The unlock_code after that header is neither applied
    // nor reported.
    EXPECT_EQ(config.UnlockCode, 0x1111);
    EXPECT_EQ(config.ServiceAccessCode, "QZW");
    ASSERT_EQ(warnings_.size(), 4u);
    EXPECT_NE(warnings_[0].find(":3: service_access_code"), std::string::npos) << warnings_[0];
    EXPECT_NE(warnings_[1].find(":4: unknown setting \"service_acess_code\""), std::string::npos) << warnings_[1];
    EXPECT_NE(warnings_[2].find(":5:"), std::string::npos) << warnings_[2];
    EXPECT_NE(warnings_[3].find(":6:"), std::string::npos) << warnings_[3];
}

TEST_F(AppConfigTest, ALaterBadValueFallsBackToTheDefault) {
    const tx::AppConfig config = Load("unlock_code = 0x1111\nunlock_code = x\n");
    // A value that fails to read restores the default instead of keeping 0x1111 from the earlier
    // line.
    EXPECT_EQ(config.UnlockCode, tx::kDefaultUnlockCode);
    EXPECT_EQ(warnings_.size(), 1u);
}

TEST_F(AppConfigTest, UnreadableFileIsReported) {
    // A directory at the file's path is present but unreadable, which gives one warning and the
    // defaults.
    fs::create_directory(Path());
    const tx::AppConfig config = tx::LoadAppConfig(Path(), &warnings_);
    EXPECT_EQ(config.UnlockCode, tx::kDefaultUnlockCode);
    EXPECT_EQ(warnings_.size(), 1u);
}

TEST_F(AppConfigTest, NamedPipeIsNeverOpened) {
    ASSERT_TRUE(tx::test::MakeFifo(Path()));
    tx::AppConfig config;
    config.UnlockCode = 1;
    // The preset 1 in UnlockCode shows that a config of defaults is still returned when the path
    // is a pipe.
    EXPECT_TRUE(tx::test::ReturnsWithoutBlockingOn(Path(), [&] { config = tx::LoadAppConfig(Path(), &warnings_); }));
    EXPECT_EQ(config.UnlockCode, tx::kDefaultUnlockCode);
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_EQ(warnings_[0], Path() + ": is not a regular file; the built-in settings are used");
}

// Whatever a line holds, its warning is one printable line of bounded length.
TEST_F(AppConfigTest, WarningsQuoteTheFileSafely) {
    Load("\x1B[2J\x1B]0;owned\x07\r\nunlock_code = 12\x0B" "34\n" + std::string(5000, 'k') + " = 1\n");
    ASSERT_EQ(warnings_.size(), 3u);
    // Control bytes are quoted as backslash-x escapes so the warning stays one printable line.
    EXPECT_EQ(warnings_[0], Path() + ":1: \"\\x1B[2J\\x1B]0;owned\\x07\" is not of the form key = value");
    EXPECT_TRUE(warnings_[1].starts_with(Path() + ":2: unlock_code \"12\\x0B34\" is not a number")) << warnings_[1];
    // Quoted text past the bound is cut to 37 characters followed by "...".
    EXPECT_EQ(warnings_[2], Path() + ":3: unknown setting \"" + std::string(37, 'k') + "...\" is ignored");
}

TEST_F(AppConfigTest, WarningsAreOptional) {
    std::ofstream(Path()) << "unlock_code = bad\nservice_access_code = S1\n";
    // Without a warnings vector the file is still read: the bad unlock code falls back to the
    // default and the other key is applied.
    const tx::AppConfig config = tx::LoadAppConfig(Path());
    EXPECT_EQ(config.UnlockCode, tx::kDefaultUnlockCode);
    EXPECT_EQ(config.ServiceAccessCode, "S1");
}

TEST_F(AppConfigTest, AdapterEcho) {
    EXPECT_EQ(tx::LoadAppConfig(Path()).Echo, tx::EchoMode::Auto);
    EXPECT_EQ(Load("[adapter]\necho = off\n").Echo, tx::EchoMode::Off);
    EXPECT_EQ(Load("[Adapter]\r\necho=ON\r\n").Echo, tx::EchoMode::On);
    EXPECT_TRUE(warnings_.empty());
    // The key belongs to its section: in [security] it is unknown.
    EXPECT_EQ(Load("echo = off\n").Echo, tx::EchoMode::Auto);
    EXPECT_EQ(warnings_.size(), 1u);
    warnings_.clear();
    EXPECT_EQ(Load("[adapter]\necho = sometimes\n").Echo, tx::EchoMode::Auto);
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find("echo \"sometimes\" is not auto, on or off"), std::string::npos) << warnings_[0];
}

TEST_F(AppConfigTest, SavingTheEchoKeepsEveryOtherLine) {
    struct Case {
        const char* Before;
        const char* After;
    };
    for (const Case& c : {
             // A missing file is created holding the section. A last line without a newline gets
             // one before the new section. An existing echo line is replaced and keeps its CR LF.
             // The key goes at the end of [adapter], before the next header, and an empty trailing
             // [adapter] is filled in.
             Case{"", "[adapter]\necho = on\n"},
             Case{"unlock_code = 7", "unlock_code = 7\n[adapter]\necho = on\n"},
             Case{"; mine\n[adapter]\necho = off\r\n[security]\nunlock_code = 7\n",
                  "; mine\n[adapter]\necho = on\r\n[security]\nunlock_code = 7\n"},
             Case{"[adapter]\n; note\n[security]\nunlock_code = 7\n",
                  "[adapter]\n; note\necho = on\n[security]\nunlock_code = 7\n"},
             Case{"[security]\nunlock_code = 7\n[adapter]\n", "[security]\nunlock_code = 7\n[adapter]\necho = on\n"},
         }) {
        SCOPED_TRACE(c.Before);
        // An empty Before means no file at all rather than an empty one.
        if (*c.Before == '\0') {
            fs::remove(Path());
        } else {
            std::ofstream(Path(), std::ios::binary | std::ios::trunc) << c.Before;
        }
        ASSERT_TRUE(tx::SaveEchoMode(Path(), tx::EchoMode::On));
        std::ifstream in(Path(), std::ios::binary);
        const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(content, c.After);
        EXPECT_EQ(tx::LoadAppConfig(Path()).Echo, tx::EchoMode::On);
    }
    // The settings path is the given file's directory joined with txutil.ini, and a bare file name
    // gives a bare result.
    EXPECT_EQ(tx::AppConfigPathBeside("/work/x/SETTX.$$$"), "/work/x/txutil.ini");
    EXPECT_EQ(tx::AppConfigPathBeside("SETTX.$$$"), "txutil.ini");
}

}  // namespace

// A txutil.ini grown huge by mistake is read up to its limit only, with one warning about the rest; a line cut
// by the limit is dropped rather than read short, and the file is not rewritten from the part that was read.
TEST_F(AppConfigTest, HugeFileIsReadToItsLimitWithOneWarning) {
    // The read limit falls inside the service_access_code line, so that line and the [adapter]
    // section after it are not used, while the first line is.
    std::string content = "unlock_code = 0x1234\n";
    while (content.size() < tx::kAppConfigReadLimit - 10) content += "; a comment line to fill the file\n";
    content += "service_access_code = ABCDEFGHIJKLMNOP\n";  // crosses the limit
    content += "[adapter]\necho = on\n";
    std::ofstream(Path(), std::ios::binary) << content;
    // Extending to 256 MiB pads with zero bytes, of which the load may read less than 128 KiB as
    // counted by BytesReadSoFar.
    fs::resize_file(Path(), std::uintmax_t{256} << 20);

    const std::uint64_t before = tx::test::BytesReadSoFar();
    const tx::AppConfig config = tx::LoadAppConfig(Path(), &warnings_);
    EXPECT_LT(tx::test::BytesReadSoFar() - before, std::uint64_t{128} << 10);
    EXPECT_EQ(config.UnlockCode, 0x1234);
    EXPECT_EQ(config.ServiceAccessCode, tx::kDefaultServiceAccessCode);
    EXPECT_EQ(config.Echo, tx::kDefaultEchoMode);
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find("longer than the 16384 bytes"), std::string::npos) << warnings_[0];

    // Since only part of the file was read, SaveEchoMode returns false and the file keeps its full
    // size.
    EXPECT_FALSE(tx::SaveEchoMode(Path(), tx::EchoMode::Off));
    EXPECT_EQ(fs::file_size(Path()), std::uintmax_t{256} << 20);
}

