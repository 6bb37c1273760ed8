/*
 * Decides whether a save may write a chosen path by looking at what is already there with lstat
 * and stat, and turns a refusal into one line for the operator. ChooseSaveTarget asks the chooser
 * for a name, runs SaveTargetRefusal on it, and shows any refusal through the prompter before
 * returning nothing.
 */
#include "core/save_target.h"

#include <sys/stat.h>

#include <cerrno>

#include "core/printable_text.h"

namespace tx {

namespace {

// Only ever given a mode from stat, which follows links, so a symbolic link never reaches it.
const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "something";
}

}  // namespace

std::string SaveTargetRefusal(const std::string& path) {
    const std::string name = PrintableText(path, kMessageLineLimit / 2);
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) return {};  // nothing there yet, or not to be looked at
    struct stat target {};
    // stat follows the whole link chain; ELOOP tells a cycle of links, which no save could pass,
    // from a link that names a file not there yet.
    if (::stat(path.c_str(), &target) != 0) {
        if (errno == ELOOP) return name + " is a loop of symbolic links; nothing was saved there";
        return {};  // a link to a name not taken yet: the save makes that file
    }
    if (S_ISREG(target.st_mode)) return {};
    // The lstat mode says whether the name itself is a link, choosing "leads to" over "is", e.g. a
    // link to /dev/ttyS0 gives "... leads to a character device, ...".
    const bool viaLink = S_ISLNK(link.st_mode);
    return name + (viaLink ? " leads to " : " is ") + KindOf(target.st_mode) +
           ", not a regular file; nothing was saved there";
}

std::optional<std::string> ChooseSaveTarget(FileChooser& files, const std::string& filter, Prompter& prompter) {
    std::optional<std::string> path = files.ChooseFileToSave(filter);
    if (!path || path->empty()) return std::nullopt;
    if (const std::string refusal = SaveTargetRefusal(*path); !refusal.empty()) {
        prompter.ShowMessage(refusal);
        return std::nullopt;
    }
    return path;
}

}  // namespace tx
