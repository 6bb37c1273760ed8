#pragma once
// The kinds of thing a save may find at the name it is given, made in a scratch folder, for the tables of
// every save: what is no regular file (a character device, a named pipe, a folder, a link to a pipe) must
// be refused and stay exactly as it was; a link to a regular file is written through and stays a link.
//
// The character device is made with mknod (as /dev/null's numbers) when the test may; otherwise the
// system's /dev/null itself is the target, which a test without that right cannot harm either.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace tx::test {

enum class TargetKind { CharacterDevice, NamedPipe, Folder, LinkToRegularFile, LinkToPipe };

inline const std::vector<TargetKind> kAllTargetKinds = {TargetKind::CharacterDevice, TargetKind::NamedPipe,
                                                        TargetKind::Folder, TargetKind::LinkToRegularFile,
                                                        TargetKind::LinkToPipe};

inline const char* KindName(TargetKind kind) {
    switch (kind) {
        case TargetKind::CharacterDevice: return "character device";
        case TargetKind::NamedPipe: return "named pipe";
        case TargetKind::Folder: return "folder";
        case TargetKind::LinkToRegularFile: return "symbolic link to a regular file";
        case TargetKind::LinkToPipe: return "symbolic link to a named pipe";
    }
    return "?";
}

// Only the link to a regular file may be saved through.
inline bool SaveAllowed(TargetKind kind) { return kind == TargetKind::LinkToRegularFile; }

inline constexpr char kOldContent[] = "old content";

class SaveTarget {
public:
    // `name` is the file name the save is given, in dir (e.g. "backup.PAR").
    SaveTarget(const ScratchDir& dir, TargetKind kind, const std::string& name) : kind_(kind) {
        path_ = dir.File(name);
        switch (kind) {
            case TargetKind::CharacterDevice:
                if (::mknod(path_.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) path_ = "/dev/null";
                break;
            case TargetKind::NamedPipe: ::mkfifo(path_.c_str(), 0600); break;
            case TargetKind::Folder: std::filesystem::create_directory(path_); break;
            case TargetKind::LinkToRegularFile:
                behind_ = dir.File("kept/real-" + name);
                std::filesystem::create_directory(dir.File("kept"));
                ScratchDir::Write(behind_, kOldContent);
                std::filesystem::create_symlink("kept/real-" + name, path_);
                break;
            case TargetKind::LinkToPipe:
                behind_ = dir.File("pipe-" + name);
                ::mkfifo(behind_.c_str(), 0600);
                std::filesystem::create_symlink("pipe-" + name, path_);
                break;
        }
        ::lstat(path_.c_str(), &link_);
        ::stat(path_.c_str(), &target_);
        folder_ = std::filesystem::path(path_).parent_path();
        entries_ = Entries();
    }

    const std::string& Path() const { return path_; }
    TargetKind Kind() const { return kind_; }
    // For a link to a regular file: what the file it names holds now.
    std::string ContentBehind() const { return ScratchDir::Read(behind_); }

    // The name is what it was (a link still the same link), leads to the same thing, and nothing was left
    // beside it (no temporary file).
    bool Unchanged() const {
        struct stat link {};
        struct stat target {};
        if (::lstat(path_.c_str(), &link) != 0 || ::stat(path_.c_str(), &target) != 0) return false;
        return link.st_ino == link_.st_ino && link.st_mode == link_.st_mode && target.st_ino == target_.st_ino &&
               target.st_mode == target_.st_mode && target.st_rdev == target_.st_rdev && Entries() == entries_;
    }

    // For the allowed kind: the link stays a link, and the file behind it holds something new.
    bool WrittenThroughLink() const {
        struct stat link {};
        return ::lstat(path_.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && ContentBehind() != kOldContent &&
               !ContentBehind().empty();
    }

private:
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        if (folder_ == "/dev") return names;  // the system's own folder changes on its own
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) names.push_back(entry.path().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TargetKind kind_;
    std::string path_;
    std::string behind_;
    std::filesystem::path folder_;
    struct stat link_ {};
    struct stat target_ {};
    std::vector<std::string> entries_;
};

}  // namespace tx::test
