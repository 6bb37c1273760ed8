#pragma once
// What a save may replace. A save puts a regular file in place of the name it is given; anything else of
// that name (a device node, a named pipe, a folder, a socket), also behind a symbolic link, is not the
// operator's file but something the system keeps there, and a save must neither replace it nor open it.
#include <optional>
#include <string>

#include "core/file_chooser.h"
#include "core/prompter.h"

namespace tx {

// Empty when a save may write `path`: nothing of that name yet (also a symbolic link naming a file not
// there yet), or a regular file, also through symbolic links. Otherwise one line for the operator that
// says what is there and that it stays as it is, e.g.
//   "/dev/ttyS0 is a character device, not a regular file; nothing was saved there"
// A path that cannot be looked at (a folder of it missing or closed) is for the save itself to report.
std::string SaveTargetRefusal(const std::string& path);

// The operator's choice of a file to save into, as every window's save takes it: a name that a save must
// not replace is refused with its text in a message box, before any question about replacing it. Nothing
// when the operator cancelled or the name was refused.
std::optional<std::string> ChooseSaveTarget(FileChooser& files, const std::string& filter, Prompter& prompter);

}  // namespace tx
