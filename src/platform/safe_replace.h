// Replacing a whole file so that a failure at any step leaves the old file as
// it was: the new contents go to a temporary file beside the target, which
// is flushed, closed and then renamed over the target in one step.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "platform/base.h"

namespace qorv::plat {

// The steps, in their order; Cleanup is the removal of the temporary file
// after a failure.
enum class ReplaceStep { Open, Write, Flush, Close, Rename, Cleanup };

// The word for a step in messages: "opening", "writing", "flushing",
// "closing", "replacing", "deleting".
const char* ReplaceStepVerb(ReplaceStep step);

// How a caller words the failure of a step: the Windows error (112 for a
// write that stopped short) and the temporary file's path.
using ReplaceFailureText =
    std::function<ResultRecord(ReplaceStep step, DWORD error, const std::string& temporary)>;

// The wording used without one: 3911 to 3916 'E' "Problem <verb> the file
// <name>. Reasoncode is <error>." naming the target, or for Cleanup the
// temporary file that stayed behind.
ResultRecord DescribeReplaceFailure(ReplaceStep step, const std::string& target, DWORD error,
                                    const std::string& temporary);

// A message about work done on a replacement's temporary file names the file
// the user knows: wherever the text names the temporary (its path or its
// name), it names the target. Nothing changes when `temporary` is empty.
void NameTargetInsteadOfTemporary(ResultRecord& r, const std::string& temporary, const std::string& target);

// Puts `contents` in place of the file `target` (which need not exist). The
// temporary file is "<folder><name without extension>_t<n>_.tmp" with the
// first n that is free. The rename writes through, which also flushes the
// folder where the host allows it. On a failure the temporary file is
// deleted and the target is untouched; the first failing step gives the
// result, a close or clean-up failure after it is appended.
ResultRecord SafeReplaceFile(CallContext& ctx, const std::string& target,
                             std::span<const std::uint8_t> contents,
                             const ReplaceFailureText& failureText = nullptr);

// The same replacement for contents that are written in pieces (streams too
// large to hold at once). Open makes the temporary file, Write appends to it,
// Commit flushes, closes and renames it over the target. A replacement that
// is abandoned, or not committed when it goes, closes and deletes its
// temporary file and leaves the target untouched. Each call answers FALSE
// with the Windows error in the last error; a write that stops short is 112.
class FileReplacement {
public:
  FileReplacement() = default;
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  BOOL Open(const std::string& target);
  // For a file of the run's own that it deletes again: where no file stands
  // at `target`, the target itself is made new and written in place, and
  // Commit only closes it (there are no old contents to keep safe, and a
  // file that is deleted needs no flush; a long one on the host's disk has its
  // write-out begun as it is written, as a replacement has, for the flush of
  // the copy it may become); an abandoned one is deleted. Where
  // a file stands, or the new file can not be made, this is Open. With
  // `hold` the new file is held in this process while there is room
  // (host::HoldNewFiles): one the run reads back and deletes never costs disk.
  BOOL OpenScratch(const std::string& target, bool hold = false);
  // For contents that are already whole in a file of the run's own that
  // nothing writes any more and that goes after the replacement (a step's
  // file in the folder for temporary files): that file, linked beside the
  // target as the temporary file (CreateHardLinkA, noted in the run's
  // journal), is the new contents without a copy; Commit flushes and
  // renames it as after Open and writes. FALSE where it can not be linked
  // (another file system, a file held in memory): the caller opens and writes.
  BOOL OpenLinked(const std::string& target, const std::string& source);
  BOOL Write(const void* bytes, std::size_t count);
  // Appends `count` bytes of the open file `source` from `offset` on without
  // moving them, where this is a new file held in this process
  // (AppendFileRange); FALSE with 50 anywhere else: the caller writes them.
  BOOL TakeRangeOf(HANDLE source, std::uint64_t offset, std::uint64_t count);
  // The size the file will have (ExpectFileSize): only a hint.
  void Expect(std::uint64_t bytes) const;
  // *failed (may be null) receives the step that failed: Flush, Close or
  // Rename; after a failure the temporary file is deleted.
  BOOL Commit(ReplaceStep* failed);
  // Closes (FALSE when the close fails) and deletes the temporary file.
  BOOL Abandon();
  // Flushes and closes the temporary file but keeps it, for callers that go
  // on writing it through its path; Commit then only renames it over the
  // target, and an abandoned replacement still deletes it.
  BOOL Keep();

  bool open() const { return handle_ != INVALID_HANDLE_VALUE; }
  // The temporary file's handle, for callers that write it at positions of
  // their own; it stays owned by the replacement.
  HANDLE handle() const { return handle_; }
  const std::string& temporary() const { return temporary_; }

private:
  std::string target_;
  std::string temporary_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  bool kept_ = false;
  bool inPlace_ = false; // OpenScratch made the target itself
  std::size_t unflushed_ = 0; // bytes written since the host was last asked to start writing them out
  bool writingOut_ = false;   // the host was asked to start writing some out
  bool linked_ = false;       // OpenLinked made the temporary file
  bool deferred_ = false;     // ... or left it to the batch: temporary_ keeps the source
};

// While one stands, the replacements its thread commits (FileReplacement)
// leave the flush of their folder to it, and a replacement opened linked
// (OpenLinked) leaves it its whole commit: Commit then flushes the data of
// all those files together, renames each over its target in the order they
// came and flushes each folder once, so that many files into one folder cost
// about one flush. No file is renamed before its data is on the medium, and
// a crash leaves every target old or new, whole: the temporary files are
// noted in the run's journal, as without a batch. A second commit to a
// target already taken is preceded by the first one's. A batch that goes
// without Commit commits as Commit does. Batches nest: an inner one commits
// its own files.
class ReplacementBatch {
public:
  ReplacementBatch();
  ~ReplacementBatch();
  ReplacementBatch(const ReplacementBatch&) = delete;
  ReplacementBatch& operator=(const ReplacementBatch&) = delete;

  // The batch of this thread, or null.
  static ReplacementBatch* Active();
  // The folder of a target just renamed (a Windows path), to be flushed.
  void Note(const std::string& target);
  // A linked replacement's commit, taken over with its open temporary file.
  // A deferred one (`deferred`) hands the name that keeps its source
  // instead, and its link beside the target is made at the commit.
  void Take(const std::string& target, const std::string& temporary, HANDLE handle, bool deferred);
  // Every file taken is flushed and renamed (a file that fails keeps its
  // target as it was and its temporary file is deleted; the others go on),
  // then the folders are flushed. FALSE with the Windows error of the first
  // failure: *failed (may be null) is Flush, Close or Rename, *failedTarget
  // (may be null) its target.
  BOOL Commit(ReplaceStep* failed = nullptr, std::string* failedTarget = nullptr);
  // The targets that kept what they held (or stayed absent) because their
  // file failed, in the order they failed, as their replacements named them.
  const std::vector<std::string>& failedTargets() const { return failedTargets_; }
  // Takes back the commits taken for the target (a Windows path, any case),
  // which then keeps what it holds: their temporary files go. True where
  // there was one.
  bool Drop(const std::string& target);

private:
  struct Taken {
    std::string target, temporary;
    std::string keep; // a deferred one's keeping name until it is linked
    HANDLE handle = INVALID_HANDLE_VALUE; // open while it is placed
    DWORD error = 0; // why it could not be linked
    bool copied = false; // its bytes were copied beside the target and placed
    ReplaceStep step = ReplaceStep::Open; // the step that failed it before its flush
  };
  static BOOL CopyInPlace(const std::string& source, const std::string& target, ReplaceStep* step);
  void Link(std::size_t from, std::size_t to);
  BOOL Place(std::size_t from, std::size_t to, ReplaceStep* failed, std::string* failedTarget);

  ReplacementBatch* outer_ = nullptr;
  std::vector<Taken> taken_;
  std::vector<std::string> folders_; // host paths
  std::vector<std::string> failedTargets_;
  bool closeFailed_ = false; // a file taken could not be closed
  DWORD closeError_ = 0;
  std::string closeTarget_;
};

// Several files replaced as one set (a bank written over several image
// files). From Add on, every file call by a target's path works on the
// target's working copy beside it, "<folder><name without extension>_t<n>_.tmp"
// (noted in the run's journal), which starts as a copy of the target, or as
// no file where none stands; listings of the folder show the files as they
// are. Commit flushes every working copy, then renames each over its target
// in the order they were added (a target whose working copy is gone is
// deleted). A set abandoned, or not committed when it goes, deletes its
// working copies: the targets were never touched. A run killed before the
// renames leaves every target as it was, and the next start removes the
// working copies left behind. The renames begin only once the journal notes
// the set (every working copy complete): a run killed among them has the
// next start finish them, so that the set stands old or new, never mixed.
class FileSetReplacement {
public:
  FileSetReplacement() = default;
  ~FileSetReplacement();
  FileSetReplacement(const FileSetReplacement&) = delete;
  FileSetReplacement& operator=(const FileSetReplacement&) = delete;

  // FALSE with the Windows error when the target can not be read or its
  // working copy not made. A target of an open set is not added again.
  BOOL Add(const std::string& target);
  // FALSE with the Windows error of the first step that failed: *failed (may
  // be null) is Flush, Close or Rename, *failedTarget (may be null) the target
  // it concerned. After a failed rename the targets renamed before get their
  // old contents back (or go, where the set made them); those that can not be
  // put back are in notPutBack(). Every working copy is deleted.
  BOOL Commit(ReplaceStep* failed, std::string* failedTarget);
  // Deletes the working copies; FALSE when one of them can not be deleted.
  BOOL Abandon();

  // A target that kept its new contents after a failed commit, and why.
  struct Left {
    std::string target;
    DWORD error = 0;
  };
  bool empty() const { return members_.empty(); }
  const std::vector<Left>& notPutBack() const { return notPutBack_; }

private:
  struct Member {
    std::string target;      // as the caller named it
    std::string targetFull;  // resolved
    std::string targetHost;
    std::string working;     // full Windows path
    std::string workingHost;
    bool existed = false;
    std::vector<std::uint8_t> before; // the target's contents when it was added
  };
  void Release(std::size_t from);
  void PutBack(std::size_t renamed);

  std::vector<Member> members_;
  std::vector<Left> notPutBack_;
};

} // namespace qorv::plat
