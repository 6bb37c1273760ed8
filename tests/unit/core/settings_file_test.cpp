#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/settings_file.h"
#include "support/bytes_read.h"
#include "support/fifo_bound.h"

namespace fs = std::filesystem;

namespace {

class SettingsFileTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("tx_settings_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                   "_" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string Path() const { return (folder_ / tx::kSettingsFileName).string(); }

    void Write(const std::string& content) const {
        std::ofstream out(Path(), std::ios::binary);
        out << content;
    }

    std::string Read() const {
        std::ifstream in(Path(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    int EntriesInFolder() const {
        return static_cast<int>(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
    }

    fs::path folder_;
};

TEST_F(SettingsFileTest, SavesExactlyWhatPercentDPrints) {
    ASSERT_TRUE(tx::SaveSettingsWord(Path(), 690));
    EXPECT_EQ(Read(), "690");
    ASSERT_TRUE(tx::SaveSettingsWord(Path(), -5));
    EXPECT_EQ(Read(), "-5");
    EXPECT_EQ(EntriesInFolder(), 1);  // no temporary file left behind

    std::int32_t word = 0;
    EXPECT_TRUE(tx::LoadSettingsWord(Path(), word));
    EXPECT_EQ(word, -5);
}

TEST_F(SettingsFileTest, RoundTripsTheExtremes) {
    for (std::int32_t value : {INT32_MIN, INT32_MAX, 0}) {
        ASSERT_TRUE(tx::SaveSettingsWord(Path(), value));
        std::int32_t word = 12345;
        ASSERT_TRUE(tx::LoadSettingsWord(Path(), word));
        EXPECT_EQ(word, value);
    }
}

struct LoadCase {
    const char* Content;
    std::int32_t Expected;  // 77 is the word before the load: unchanged
};

class SettingsFileLoadTest : public SettingsFileTest, public testing::WithParamInterface<LoadCase> {};

TEST_P(SettingsFileLoadTest, ReadsOneIntegerLikeScanf) {
    Write(GetParam().Content);
    std::int32_t word = 77;
    EXPECT_TRUE(tx::LoadSettingsWord(Path(), word));  // found, whatever it holds
    EXPECT_EQ(word, GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Contents, SettingsFileLoadTest,
    testing::Values(LoadCase{"690", 690}, LoadCase{"690\r\n", 690}, LoadCase{" \t\n 292", 292},
                    LoadCase{"+36", 36}, LoadCase{"-256", -256}, LoadCase{"0042", 42}, LoadCase{"12abc", 12},
                    LoadCase{"3364 999", 3364}, LoadCase{"-2147483648", INT32_MIN},
                    LoadCase{"2147483647", INT32_MAX},
                    // not a number: the word stays
                    LoadCase{"", 77}, LoadCase{"abc", 77}, LoadCase{"-", 77}, LoadCase{"+ 5", 77},
                    LoadCase{"0x24", 0}, LoadCase{"COM1", 77},
                    // out of the 32-bit range: no usable word, it stays too
                    LoadCase{"2147483648", 77}, LoadCase{"-2147483649", 77},
                    LoadCase{"99999999999999999999999999999999999999", 77}));

TEST_F(SettingsFileTest, MissingFileIsNotFound) {
    std::int32_t word = 77;
    EXPECT_FALSE(tx::LoadSettingsWord(Path(), word));
    EXPECT_EQ(word, 77);
}

TEST_F(SettingsFileTest, FolderInPlaceOfTheFileIsNotFound) {
    fs::create_directory(Path());
    std::int32_t word = 77;
    EXPECT_FALSE(tx::LoadSettingsWord(Path(), word));
    EXPECT_EQ(word, 77);
}

// A named pipe would hold the program before its first window until someone writes to it.
TEST_F(SettingsFileTest, NamedPipeInPlaceOfTheFileIsNotFoundAndNeverBlocks) {
    ASSERT_TRUE(tx::test::MakeFifo(Path()));
    std::int32_t word = 77;
    bool found = true;
    EXPECT_TRUE(tx::test::ReturnsWithoutBlockingOn(Path(), [&] { found = tx::LoadSettingsWord(Path(), word); }));
    EXPECT_FALSE(found);
    EXPECT_EQ(word, 77);
}

TEST_F(SettingsFileTest, DeviceInPlaceOfTheFileIsNotFound) {
    fs::create_symlink("/dev/zero", Path());
    std::int32_t word = 77;
    EXPECT_FALSE(tx::LoadSettingsWord(Path(), word));
    EXPECT_EQ(word, 77);
}

TEST_F(SettingsFileTest, SaveKeepsThePermissionsOfTheFile) {
    Write("292");
    fs::permissions(Path(), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(tx::SaveSettingsWord(Path(), 690));
    EXPECT_EQ(Read(), "690");
    EXPECT_EQ(fs::status(Path()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// The operator keeps the settings elsewhere and links them into the working folder: the link stays and the
// file it names is written, with its permissions, also through a chain of links and to a file not yet there.
TEST_F(SettingsFileTest, SaveThroughASymbolicLinkWritesTheFileItNames) {
    fs::create_directories(folder_ / "shared");
    const fs::path target = folder_ / "shared" / "site.cfg";
    std::ofstream(target) << "292";
    const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(target, mode);
    fs::create_symlink("site.cfg", folder_ / "shared" / "hop");  // relative to the link's own folder
    fs::create_symlink("shared/hop", Path());

    ASSERT_TRUE(tx::SaveSettingsWord(Path(), 690));
    EXPECT_TRUE(fs::is_symlink(Path()));
    EXPECT_TRUE(fs::is_symlink(folder_ / "shared" / "hop"));
    EXPECT_EQ(Read(), "690");
    EXPECT_EQ(fs::status(target).permissions(), mode);
    EXPECT_EQ(EntriesInFolder(), 2);  // the link and the folder: no temporary file left

    fs::remove(target);
    ASSERT_TRUE(tx::SaveSettingsWord(Path(), 292));
    EXPECT_TRUE(fs::is_symlink(Path()));
    EXPECT_EQ(Read(), "292");
}

TEST_F(SettingsFileTest, SaveThroughALoopOfLinksFails) {
    fs::create_symlink("other", Path());
    fs::create_symlink(tx::kSettingsFileName, folder_ / "other");
    EXPECT_FALSE(tx::SaveSettingsWord(Path(), 690));
    EXPECT_TRUE(fs::is_symlink(Path()));
    EXPECT_EQ(EntriesInFolder(), 2);
}

TEST_F(SettingsFileTest, SaveIntoAMissingFolderFails) {
    EXPECT_FALSE(tx::SaveSettingsWord((folder_ / "gone" / tx::kSettingsFileName).string(), 690));
    EXPECT_EQ(EntriesInFolder(), 0);
}

TEST_F(SettingsFileTest, FailedSaveLeavesNoTemporaryFileAndTheFolderIntact) {
    fs::create_directory(Path());
    fs::path inside = fs::path(Path()) / "keep";
    std::ofstream(inside) << "x";

    EXPECT_FALSE(tx::SaveSettingsWord(Path(), 690));
    EXPECT_TRUE(fs::is_directory(Path()));
    EXPECT_TRUE(fs::exists(inside));
    EXPECT_EQ(EntriesInFolder(), 1);
}

// A file-size limit of one byte makes the write fail halfway, as a full disc would: writing the file in
// place would leave "6" behind, the save must leave the old content.
TEST_F(SettingsFileTest, WriteFailingHalfwayKeepsTheOldFile) {
    Write("292");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    tiny.rlim_cur = 1;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    const bool saved_ok = tx::SaveSettingsWord(Path(), 690);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved_ok);
    EXPECT_EQ(Read(), "292");
    EXPECT_EQ(EntriesInFolder(), 1);
}

}  // namespace

// A settings file grown huge by mistake (here 256 MiB, nearly all of it a sparse nothing) is read no further
// than a settings file can reach, so it neither holds up the start nor fills the memory; the program is
// told once that the rest was not read.
TEST_F(SettingsFileTest, HugeFileIsReadOnlyAsFarAsASettingsFileReaches) {
    Write("690");
    EXPECT_EQ(tx::SettingsFileWarning(Path()), "");
    fs::resize_file(Path(), std::uintmax_t{256} << 20);
    const std::uint64_t before = tx::test::BytesReadSoFar();
    std::int32_t word = 77;
    EXPECT_TRUE(tx::LoadSettingsWord(Path(), word));
    EXPECT_EQ(word, 690);
    EXPECT_LT(tx::test::BytesReadSoFar() - before, std::uint64_t{64} << 10);
    const std::string warning = tx::SettingsFileWarning(Path());
    EXPECT_EQ(warning.rfind(Path() + ": ", 0), 0u) << warning;
    EXPECT_NE(warning.find("longer than the 4096 bytes"), std::string::npos) << warning;

    // What lies beyond the limit is not looked for, even a number after white space.
    Write(std::string(tx::kSettingsFileReadLimit, ' ') + "690");
    word = 77;
    EXPECT_TRUE(tx::LoadSettingsWord(Path(), word));
    EXPECT_EQ(word, 77);
}

