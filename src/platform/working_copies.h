// The working copies of a set of files being replaced together
// (FileSetReplacement): while a set is open, a file call by the full path of
// one of its targets works on that target's working copy. For the platform's
// own files only.
#pragma once

#include <string>

namespace qorv::plat {

// From now on `targetFullPath` (a resolved full Windows path) stands for the
// working copy at `workingFullPath`, whose host path is `workingHostPath`.
void AddWorkingCopy(const std::string& targetFullPath, const std::string& workingFullPath,
                    const std::string& workingHostPath);
// The target stands for itself again.
void DropWorkingCopy(const std::string& targetFullPath);
// The full path of the working copy that stands for a resolved full path, or
// false when it stands for itself.
bool WorkingCopyOf(const std::string& fullPath, std::string& workingFullPath);
// Whether any set is open.
bool AnyWorkingCopies();
// Whether a resolved full path, or a host path, is a working copy's own.
bool IsWorkingCopyPath(const std::string& fullPath);
bool IsWorkingCopyHostPath(const std::string& hostPath);

} // namespace qorv::plat
