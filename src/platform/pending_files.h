// The files a run makes that must not outlive it: the temporary file of a
// replacement (beside the user's file) and the scratch files of the run's
// own. Each is written into a small journal of the run before the file is
// made, and struck off when it is renamed or deleted. A run that is killed
// leaves its journal behind; the next start removes what it lists, since
// nothing else can find the files again (the program can not scan the disk).
// It acts only on what it can prove the run made: a working file whose
// identity (platform/file_identity.h) the journal noted when it was made, an
// undo file beside the file it was made for (platform/undo_file.h), a set's
// working copy over a target that is still the one the set was committed
// over. Everything else it names stays as it is, and the start says so.
//
// The journal is a text file "pending_<process id>.lst" in the folder given
// at the start, locked while its run goes: a journal nobody holds is one of a
// run that ended (whatever process has its id now). One line per event, each
// written in one write and the lines that let the next start act flushed
// before the file they concern changes: "J<host path>" the journal's own
// place, first; "+<kind><host path>" when a file is about to be made ("T",
// "S" or "U"), "=<identity><US><host path>" once it is made (or another file
// was renamed onto it), "-<host path>" when it is gone; "K<id>" with the
// working copies, targets and their identities of a set about to be renamed
// ("C<id>" in earlier versions, without identities), "X<id>" when it is done;
// "D<id><US><what><US><target>" when a whole disk is about to be written in
// place, "E<id>" when that ended. It is emptied when nothing is pending and
// the folders of the files struck off are flushed (a removal that did not
// reach the medium leaves the very file the run made, which the next start
// removes by its line); it is deleted at the end so too.
// Only a run that opened its journal keeps one: without it every call here
// does nothing; with it, a file that can not be noted is not made.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/file_identity.h"
#include "platform/undo_file.h"

namespace qorv::plat {

// What a journaled file is, and so how the next start recognises it before
// it removes it.
enum class PendingKind {
  Temporary, // a replacement's "<name>_t<n>_.tmp": removed only under a name of that form
  Scratch,   // a file the run made new under a name of its own and deletes again
  Undo       // the undo file of a file changed in place (platform/in_place_change.h): put back, not removed
};

// Why the start left a file that a journal named as it is.
enum class LeftReason {
  NotMade,      // not the file the run made there, or QORV can not tell
  NotPlainFile, // a link, a device, a pipe or a folder
  Changed,      // a target of a set that was written, replaced or removed after the set began its renames
  Unproven,     // a set noted by an earlier version, without the identities of its files
  OtherFolder,  // a journal copied from another program folder: neither it nor its files are touched
  NotOnDrive,   // outside every drive of the configuration: QORV never wrote there
  SetNotWhole,  // a target of a set that another of its files kept from being finished: the set is left whole
};

struct PendingFilesCleanup {
  int removed = 0;          // files of earlier runs removed
  int finished = 0;         // working copies of a set killed during its renames put in their targets' places
  bool otherRunLive = false; // a journal of a run that is still going was seen (and left alone)
  // Files whose change in place a run did not finish, put back as they were
  // before it (host paths); and the undo files that stay, listed again in
  // this run's journal, since a later start may use them (the file could
  // not be written, is not there, or is being changed by another program).
  std::vector<std::string> restored, notRestored;
  // Host paths of the working files removed, the targets that got their
  // set's new contents, the undo files removed that kept no bytes.
  std::vector<std::string> removedFiles, finishedFiles, emptyUndoRemoved;
  // Every undo file that stays, and why.
  struct UndoLeft {
    std::string undoHost, fileHost;
    UndoOutcome outcome = UndoOutcome::NotThatFile;
  };
  std::vector<UndoLeft> undoLeft;
  // Every other file a journal named that stays as it is, and why (`other`:
  // a set target's working copy).
  struct Left {
    std::string host, other;
    LeftReason reason = LeftReason::NotMade;
  };
  std::vector<Left> left;
  // Whole-disk writes that a run did not finish: what and onto which disk.
  struct DiskWrite {
    std::string what, target;
  };
  std::vector<DiskWrite> cutDiskWrites;
};

// The start of a run: the journals in `folder` (a Windows path) of runs that
// are no longer going are worked off and deleted, then this run's journal is
// made. `tempFolder` (a Windows path, may be empty) is the run's Temp folder
// (SetPendingFileTempFolder); no file in it is removed that no journal
// proves its run's, whatever its name. Failures are not reported: a file
// that can not be removed stays where it is.
PendingFilesCleanup OpenPendingFileJournal(const std::string& folder, const std::string& tempFolder);
// The run's Temp folder (a Windows path, may be empty) is now this one: the
// lines of scratch files in it go without a flush of their own, as in the
// folder the journal was opened with. Without a journal nothing is done.
void SetPendingFileTempFolder(const std::string& tempFolder);
// The end of a run: its journal is deleted when nothing is pending; a
// journal that still lists files is left for the next start.
void ClosePendingFileJournal();
// Whether this run keeps a journal (its start asked for one, even where it
// can not be written).
bool PendingFileJournalOpen();

// A file about to be made at a Windows path (or a host path) where none
// stands: its host path, or "" when it was not noted: without a journal, or,
// with the Windows error in the last error, when the journal could not be
// written. A run that keeps a journal does not make a file it could not note.
std::string NotePendingFile(const std::string& windowsPath, PendingKind kind);
std::string NotePendingHostFile(const std::string& hostPath, PendingKind kind);
// The same for a file that CreateFileA is about to make new at the path: its
// line goes to the medium with the file's identity in one flush, before the
// file has its name (CreateNotedHostFile), or on its own first where the
// host makes the file with its name at once.
std::string NotePendingNewFile(const std::string& windowsPath, PendingKind kind);
// A file about to be made at a host path as another name of a file that
// stands (a hard link), whose identity it shares: its note and its identity
// go to the journal in one write and one flush, as NotePendingHostFile and
// NotePendingFileMade would write them. Answers as NotePendingHostFile.
std::string NotePendingLinkedFile(const std::string& hostPath, PendingKind kind, const FileIdentity& identity);
// The same for several such files in one write and one flush: true when
// all were noted, false (with the last error) when none was.
struct PendingLinkedFile {
  std::string hostPath;
  FileIdentity identity;
};
bool NotePendingLinkedFiles(const std::vector<PendingLinkedFile>& files, PendingKind kind);
// A noted file was made at the host path, or another file was renamed onto
// it: its identity is noted, so that the next start knows it. False (with
// the last error) when the journal could not be written.
bool NotePendingFileMade(const std::string& hostPath);
// Whether the journal waits for a file at the host path (noted, not yet
// struck off).
bool PendingFileAwaited(const std::string& hostPath);
// The identity of the file that is about to take a host path the journal
// waits for (renamed or linked there), noted before it does; false (with the
// last error) when the journal could not be written.
bool NotePendingFileIdentity(const std::string& hostPath, const FileIdentity& identity);
// Makes the new file at a host path the journal waits for, its identity
// noted before it has the name: made without a name, noted, then named, so
// that a run killed on the way leaves no file the next start can not tell.
// The descriptor (open with `flags`, without O_CREAT's); -1 with errno and
// the last error where it could not be made, -3 with the last error where
// the journal could not note it; -2 where it does not apply (no
// such note, no write access, a file system that makes no file without a
// name): the caller makes it as before and notes it once made, the lines
// written without their flush (NotePendingNewFile) then on the medium (-3
// where they could not be flushed).
int CreateNotedHostFile(const std::string& hostPath, int flags, mode_t mode);
// A host path that no longer holds a journaled file (renamed or deleted).
void ForgetPendingFile(const std::string& hostPath);
// While held (the calls nest), a journal with nothing pending keeps the
// lines that struck its files off instead of being emptied: renames whose
// folders are flushed later (ReplacementBatch) may be undone by a power cut,
// and the next start then knows the temporary files that come back.
void HoldJournalEmptying();
void ReleaseJournalEmptying();
// A folder (a host path) flushed by its caller, as a batch flushes its
// folders after its renames: the lines that struck off files in it need no
// flush of it of their own. Flushes it; false (with errno) where it failed.
bool FlushFolderOfStruckFiles(const std::string& hostFolder);

// One target of a set whose renames are about to begin: its complete
// working copy takes its place, or, with no working copy, it is deleted.
struct PendingSetMember {
  std::string workingHost; // "" when the set deletes the target
  std::string targetHost;
  // As the journal notes them at the commit: the working copy's identity,
  // and what stood at the target. Without them (an earlier version's line)
  // the next start leaves the set as it is.
  bool identified = false;
  FileIdentity working;
  bool targetStood = false;
  FileIdentity target;
};
// A set whose working copies are all complete and on the medium, in one line
// of the journal before the first rename, so that the next start after a
// run killed among the renames finishes them in that order instead of
// removing the complete copies. Answers the note's id, 0 when it was not
// noted: without a journal, or, with the last error, when the journal could
// not be written (then no rename may begin).
int NotePendingSetCommit(const std::vector<PendingSetMember>& members);
// The set's renames are done (or given up and put back): nothing is left to finish.
void ForgetPendingSetCommit(int id);

// A whole disk or partition about to be written where it lies (a copy, a
// restore, a format), so that the next start after a run killed part way
// names it: `what` says what was being written ("the copy of ..."), `target`
// the disk. Nothing is put back. Answers the note's id, 0 when not noted.
int NotePendingDiskWrite(const std::string& what, const std::string& target);
void ForgetPendingDiskWrite(int id);

// Whether a file name has the form of a replacement's temporary file:
// something, then "_t", one or more digits and "_.tmp" (case ignored).
bool IsTemporaryFileName(std::string_view name);

// What a journal of an earlier run leaves to do, as the next start reads it.
struct JournalContents {
  std::string journalHost; // where the journal's run made it ("" when it does not say)
  struct Pending {
    PendingKind kind = PendingKind::Temporary;
    bool identified = false; // an identity was noted once it was made
    FileIdentity identity;   // the last one noted
    // Every identity noted for the path: each a file the run made or put
    // there (one noted before a rename onto the name, whether or not the
    // rename came).
    std::vector<FileIdentity> identities;
  };
  std::map<std::string, Pending> pending;                  // by host path
  // Working files struck off (renamed away or deleted), replacements' and
  // scratch files, with the identities noted for them: one that still stands
  // as the run's very file (a replacement's under a name of the temporary
  // form) is one whose rename or removal did not reach the medium before a
  // power cut, though the line that struck it did.
  std::map<std::string, Pending> struck;                   // by host path
  std::map<int, std::vector<PendingSetMember>> sets;        // by id, in the order they were noted
  std::map<int, PendingFilesCleanup::DiskWrite> diskWrites; // by id
};
// The lines of a journal: whole lines only (a line without its end was
// never written whole), a file struck off by a later "-", a set by "X".
JournalContents ReadJournal(std::string_view text);
// A set's line ("C" or "K" and what follows); false when it is not one.
bool ParseSetLine(std::string_view line, int& id, std::vector<PendingSetMember>& members);

} // namespace qorv::plat
