// A program killed while it replaces SETTX.$$$ or a .PAR file: the file is the old one or the whole new
// one, never a mix or a part. The writer runs in a child process that is killed with SIGKILL as soon as
// its temporary file appears, and again at later moments of the write (the record file's kill is in
// txcli_record_kill_test.cpp).
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/settings_file.h"
#include "device/parameter_file.h"
#include "support/scratch_dir.h"

namespace tx {
namespace {

std::string ContentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs write() in a child and kills it delayUs after the first file is created in the folder (or when it
// has finished, whichever comes first). True when the kill landed while the child was still running.
bool KillDuringWrite(const std::string& folder, int delayUs, const std::function<void()>& write) {
    const int watch = inotify_init1(IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, folder.c_str(), IN_CREATE) < 0) return false;
    const pid_t child = fork();
    if (child == 0) {
        write();
        _exit(0);
    }
    char events[4096];
    const bool created = read(watch, events, sizeof events) > 0;
    if (created && delayUs > 0) std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(watch);
    return WIFSIGNALED(status);
}

struct FileKind {
    const char* Name;
    std::string Old, New;
    std::function<void(const std::string& path)> Write;  // writes New with the program's own function
};

std::string ImageText(int seed) {
    std::string text(kImageSize, '\0');
    for (int i = 0; i < kImageSize; ++i) text[static_cast<std::size_t>(i)] = static_cast<char>(i * 7 + seed);
    return text;
}

TEST(CrashSafeFiles, AKilledSaveLeavesTheOldFileOrTheWholeNewOne) {
    const std::vector<FileKind> kinds = {
        {kSettingsFileName, "36", "1828", [](const std::string& path) { SaveSettingsWord(path, 1828); }},
        {"backup.PAR", ImageText(1), ImageText(2),
         [](const std::string& path) {
             ParameterImage image;
             const std::string text = ImageText(2);
             std::copy(text.begin(), text.end(), image.Bytes.begin());
             WriteParameterFile(path, image);
         }},
    };
    for (const FileKind& kind : kinds) {
        int killedMidway = 0;
        for (int round = 0; round < 24; ++round) {
            test::ScratchDir dir;
            const std::string path = dir.File(kind.Name);
            std::ofstream(path, std::ios::binary) << kind.Old;
            const bool killed =
                KillDuringWrite(dir.Path().string(), round * 150, [&kind, &path] { kind.Write(path); });
            const std::string now = ContentOf(path);
            EXPECT_TRUE(now == kind.Old || now == kind.New) << kind.Name << " round " << round << ": " << now.size()
                                                            << " bytes of a mix";
            killedMidway += killed && now == kind.Old;
        }
        // The kill at the temporary file's creation lands before the new file is complete.
        EXPECT_GT(killedMidway, 0) << kind.Name;
    }
}

}  // namespace
}  // namespace tx
