// The files a run makes that must not outlive it: the temporary file of a
// replacement (beside the user's file) and the scratch files of the run's
// own. Each is written into a small journal of the run before the file is
// made, and struck off when it is renamed or deleted. A run that is killed
// leaves its journal behind; the next start removes what it lists, since
// nothing else can find the files again (the program can not scan the disk).
//
// The journal is a text file "pending_<process id>.lst" in the folder given
// at the start, one line per event: "+<host path>" when a file is about to
// be made, "-<host path>" when it is gone, "C<id>" with the working copies
// and targets of a set about to be renamed, "X<id>" when it is done; it is
// emptied whenever nothing is pending. Only a run that opened its journal keeps one: without it every
// call here does nothing.
#pragma once

#include <string>
#include <vector>
#include <string_view>
#include <vector>

namespace qorv::plat {

// What a journaled file is, and so how the next start recognises it before
// it removes it.
enum class PendingKind {
  Temporary, // a replacement's "<name>_t<n>_.tmp": removed only under a name of that form
  Scratch,   // a file the run made new under a name of its own and deletes again
  Undo       // the undo file of a file changed in place (platform/in_place_journal.h): put back, not removed
};

struct PendingFilesCleanup {
  int removed = 0;          // files of earlier runs removed
  int finished = 0;         // working copies of a set killed during its renames put in their targets' places
  bool otherRunLive = false; // a journal of a run that is still going was seen (and left alone)
  // Files whose change in place a run did not finish, put back as they were
  // before it (host paths); and those that could not be put back, whose undo
  // files stay and are listed again in this run's journal.
  std::vector<std::string> restored, notRestored;
};

// The start of a run: the journals in `folder` (a Windows path) of runs that
// are no longer going are worked off and deleted, then this run's journal is
// made. With `tempFolder` (a Windows path, may be empty), files of the
// temporary form "<name>_t<n>_.tmp" in it are removed too, unless another
// run is still going (they may be its own). Failures are not reported: a
// file that can not be removed stays where it is.
PendingFilesCleanup OpenPendingFileJournal(const std::string& folder, const std::string& tempFolder);
// The end of a run: its journal is deleted when nothing is pending; a
// journal that still lists files is left for the next start.
void ClosePendingFileJournal();
bool PendingFileJournalOpen();

// A file about to be made at a Windows path where none stands: its host
// path, or "" when it was not noted (no journal, or no host path).
std::string NotePendingFile(const std::string& windowsPath, PendingKind kind);
// A host path that no longer holds a journaled file (renamed or deleted).
void ForgetPendingFile(const std::string& hostPath);

// One target of a set whose renames are about to begin: its complete
// working copy takes its place, or, with no working copy, it is deleted.
struct PendingSetMember {
  std::string workingHost; // "" when the set deletes the target
  std::string targetHost;
};
// A set whose working copies are all complete and on the medium, in one line
// of the journal before the first rename, so that the next start after a
// run killed among the renames finishes them in that order instead of
// removing the complete copies. Answers the note's id, 0 when it was not
// noted (no journal, or the journal could not be written).
int NotePendingSetCommit(const std::vector<PendingSetMember>& members);
// The set's renames are done (or given up and put back): nothing is left to finish.
void ForgetPendingSetCommit(int id);

// Whether a file name has the form of a replacement's temporary file:
// something, then "_t", one or more digits and "_.tmp" (case ignored).
bool IsTemporaryFileName(std::string_view name);

} // namespace qorv::plat
