// What a path's lookup learnt of the host on its way: the status of the last
// component and of the folder that holds it, so that the file calls that
// resolve a path need not ask the host for them a second time. For the
// platform's own files only.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/base.h"

namespace qorv::plat {

struct ResolvedPath;

struct LookupStatus {
  // The last component's own status (not where a link leads), when the
  // lookup took it under its exact name.
  bool leafKnown = false;
  struct stat leaf{};
  // The status of the folder that holds it (where a link leads), when the
  // lookup took it.
  bool folderKnown = false;
  struct stat folder{};
  // The folder's file system keeps everything in memory (a flush of it does
  // nothing), as its kept listing told the lookup of the last component.
  bool folderInMemory = false;
};

// ResolveWindowsPath, telling what it took of the host.
BOOL ResolveWindowsPath(const std::string& path, ResolvedPath& out, LookupStatus& status, bool wildcardLeaf = false);

// ResolveWindowsPath for a path that most likely names an existing entry (a
// file opened as it is): the entry under its exact name is asked for first,
// and when it is there the folders on the way are not looked up one by one,
// so the status of its folder is not taken.
BOOL ResolveExistingWindowsPath(const std::string& path, ResolvedPath& out, LookupStatus& status);
// ResolveWindowsPath for a path that most likely names an entry to be made
// in an existing folder: the folder under its exact names is asked for
// first, and when it is there only the leaf is looked up in it. (An existing
// entry's path is asked for after a miss of its whole exact path the same way.)
BOOL ResolveNewWindowsPath(const std::string& path, ResolvedPath& out, LookupStatus& status);

// ResolveWindowsPath for a path resolved right after `sibling`: when both
// name entries of the same existing folder, that folder is not looked up
// again.
BOOL ResolveWindowsPathBeside(const std::string& path, const ResolvedPath& sibling, const LookupStatus& siblingTaken,
                              ResolvedPath& out, LookupStatus& status);

// The working copies of a set of files being replaced together
// (FileSetReplacement): while a set is open, the resolvers above resolve the
// full path of one of its targets as that target's working copy, so that
// every file call by the target's path works on the copy.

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
