#include "platform/safe_replace.h"

#include <fcntl.h>

#include <algorithm>

#include "base/format.h"
#include "base/result_codes.h"
#include "platform/file_identity.h"
#include "platform/files.h"
#include "platform/host_fs.h"
#include "platform/in_place_change.h"
#include "platform/name_match.h"
#include "platform/paths.h"
#include "platform/pending_files.h"
#include "platform/path_status.h"

namespace qorv::plat {

namespace {

constexpr int kTemporaryNameTries = 1000;
constexpr std::size_t kStartFlushBytes = std::size_t{4} << 20;

// "<folder><name without extension>_t<n>_.tmp" for the target's folder and
// name, the name cut where the temporary one would not fit.
std::string TemporaryName(const std::string& target, int n) {
  std::size_t leafStart = target.rfind('\\');
  if (leafStart != std::string::npos) ++leafStart;
  else leafStart = target.size() >= 2 && target[1] == ':' ? 2 : 0;
  const std::string folder = target.substr(0, leafStart);
  std::string stem = target.substr(leafStart);
  const std::size_t dot = stem.rfind('.');
  if (dot != std::string::npos && dot > 0) stem.resize(dot);
  return FitDerivedName(folder, stem, Format("_t%d_.tmp", n));
}

// Makes a new file of the run's own at `path`, noted in the run's journal
// first, so that a run killed before it is renamed or deleted leaves a file
// that the next start removes. A name that is taken is not noted: that file
// is not ours. A file the journal can not note is not made.
HANDLE CreateNoted(const std::string& path, PendingKind kind) {
  const bool journal = PendingFileJournalOpen();
  if (journal && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) {
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
  }
  // Its line reaches the medium with its identity, before it has the name.
  const std::string noted = journal ? NotePendingNewFile(path, kind) : std::string();
  if (journal && noted.empty()) return INVALID_HANDLE_VALUE;
  const HANDLE h = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, 0);
  if (h == INVALID_HANDLE_VALUE && !noted.empty()) {
    const DWORD error = GetLastError();
    ForgetPendingFile(noted);
    SetLastError(error);
  }
  return h;
}

// Whether a path is the working copy of a target of an open set: that name
// is taken even while no file stands there yet.
bool IsWorkingCopyName(const std::string& path) {
  if (!AnyWorkingCopies()) return false;
  ResolvedPath rp;
  return ResolveWindowsPath(path, rp) && IsWorkingCopyPath(rp.fullPath);
}

// Creates the first free temporary name: a name taken meanwhile is passed over.
HANDLE CreateTemporary(const std::string& target, std::string& temporary) {
  // Another program's change in place would go on in a file that no longer has the name.
  if (ChangedByAnotherProgram(target)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return INVALID_HANDLE_VALUE;
  }
  for (int n = 0; n < kTemporaryNameTries; ++n) {
    temporary = TemporaryName(target, n);
    if (IsWorkingCopyName(temporary)) continue;
    const HANDLE h = CreateNoted(temporary, PendingKind::Temporary);
    if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return h;
  }
  return INVALID_HANDLE_VALUE;
}

// Writes everything; a write that stops short without a reason ran out of room.
BOOL WriteAll(HANDLE h, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(h, bytes.data() + done, chunk, &written, nullptr)) return FALSE;
    if (written != chunk) return FailWith(ERROR_DISK_FULL);
    done += written;
  }
  return TRUE;
}

// The whole contents of an existing file.
BOOL ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  const HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
  if (h == INVALID_HANDLE_VALUE) return FALSE;
  LargeInteger size;
  BOOL ok = GetFileSizeEx(h, &size);
  if (ok) bytes.resize(static_cast<std::size_t>(std::max<LONGLONG>(size.QuadPart, 0)));
  std::size_t done = 0;
  while (ok && done < bytes.size()) {
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD read = 0;
    ok = ReadFile(h, bytes.data() + done, chunk, &read, nullptr);
    if (ok && read == 0) ok = FailWith(ERROR_HANDLE_EOF); // the file shrank meanwhile
    done += read;
  }
  const DWORD error = ok ? 0 : GetLastError();
  if (!CloseHandle(h) && ok) return FALSE;
  return ok ? TRUE : FailWith(error);
}

// The first free name of the temporary form beside `target`.
BOOL FreeTemporaryName(const std::string& target, std::string& name) {
  for (int n = 0; n < kTemporaryNameTries; ++n) {
    name = TemporaryName(target, n);
    if (GetFileAttributesA(name) == INVALID_FILE_ATTRIBUTES && !IsWorkingCopyName(name)) return TRUE;
  }
  return FailWith(ERROR_FILE_EXISTS);
}

bool FileStands(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Flushes a file that stands, through a handle of its own.
BOOL FlushStandingFile(const std::string& path, ReplaceStep* failed) {
  const HANDLE h = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, 0);
  *failed = ReplaceStep::Flush;
  if (h == INVALID_HANDLE_VALUE) return FALSE;
  const BOOL flushed = FlushFileBuffers(h);
  const DWORD error = flushed ? 0 : GetLastError();
  if (!CloseHandle(h)) {
    if (flushed) *failed = ReplaceStep::Close;
    return flushed ? FALSE : FailWith(error);
  }
  return flushed ? TRUE : FailWith(error);
}

} // namespace

const char* ReplaceStepVerb(ReplaceStep step) {
  switch (step) {
  case ReplaceStep::Open: return "opening";
  case ReplaceStep::Write: return "writing";
  case ReplaceStep::Flush: return "flushing";
  case ReplaceStep::Close: return "closing";
  case ReplaceStep::Rename: return "replacing";
  default: return "deleting";
  }
}

ResultRecord DescribeReplaceFailure(ReplaceStep step, const std::string& target, DWORD error,
                                    const std::string& temporary) {
  const std::string& name = step == ReplaceStep::Cleanup ? temporary : target;
  return MakeResult(3911 + static_cast<int>(step), 'E',
                    Format("Problem %s the file %s. Reasoncode is %u.", ReplaceStepVerb(step), name.c_str(),
                           static_cast<unsigned>(error)));
}

void NameTargetInsteadOfTemporary(ResultRecord& r, const std::string& temporary, const std::string& target) {
  if (temporary.empty() || r.text.empty()) return;
  const auto leaf = [](const std::string& path) {
    const std::size_t cut = path.find_last_of("\\:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
  };
  const auto replaceAll = [&](const std::string& from, const std::string& to) {
    if (from.empty()) return;
    for (std::size_t at = r.text.find(from); at != std::string::npos; at = r.text.find(from, at + to.size())) {
      r.text.replace(at, from.size(), to);
    }
  };
  replaceAll(temporary, target);
  replaceAll(leaf(temporary), leaf(target));
  r.text = FitResultText(r.text);
}

ResultRecord SafeReplaceFile(CallContext&, const std::string& target, std::span<const std::uint8_t> contents,
                             const ReplaceFailureText& failureText) {
  std::string temporary;
  auto failure = [&](ReplaceStep step, DWORD error) {
    return failureText ? failureText(step, error, temporary)
                       : DescribeReplaceFailure(step, target, error, temporary);
  };
  // Another program's change in place would go on in a file that no longer has the name.
  if (ChangedByAnotherProgram(target))
    return MakeResult(kInPlaceFileInUse, Format(kInPlaceFileInUseText, target.c_str()));
  const HANDLE h = CreateTemporary(target, temporary);
  if (h == INVALID_HANDLE_VALUE) return failure(ReplaceStep::Open, GetLastError());

  ResultRecord r = InitResultRecord();
  if (!WriteAll(h, contents)) r = failure(ReplaceStep::Write, GetLastError());
  else if (!FlushFileBuffers(h)) r = failure(ReplaceStep::Flush, GetLastError());
  // Closed after a failure too; its own failure is not lost behind the first.
  if (!CloseHandle(h)) AppendSecondaryFailure(r, failure(ReplaceStep::Close, GetLastError()));
  if (r.ok() && !MoveFileExA(temporary, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    r = failure(ReplaceStep::Rename, GetLastError());
  if (!r.ok() && !DeleteFileA(temporary))
    AppendSecondaryFailure(r, failure(ReplaceStep::Cleanup, GetLastError()));
  return r;
}

FileReplacement::~FileReplacement() {
  // Not committed: the target stays as it was; what the clean-up meets is moot here.
  (void)Abandon();
}

BOOL FileReplacement::Open(const std::string& target) {
  (void)Abandon();
  target_ = target;
  handle_ = CreateTemporary(target, temporary_);
  unflushed_ = 0;
  writingOut_ = false;
  return open() ? TRUE : FALSE;
}

BOOL FileReplacement::OpenScratch(const std::string& target, bool hold) {
  (void)Abandon();
  HANDLE h = INVALID_HANDLE_VALUE;
  if (hold && host::HeldRoomLeft()) {
    // A held file is gone with the process: a killed run leaves nothing to note.
    const host::HoldNewFiles holding;
    h = CreateFileA(target, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, 0);
  } else {
    h = CreateNoted(target, PendingKind::Scratch);
  }
  if (h == INVALID_HANDLE_VALUE) return Open(target);
  target_ = target;
  temporary_ = target; // what an abandoned one deletes
  handle_ = h;
  inPlace_ = true;
  unflushed_ = 0;
  writingOut_ = false;
  return TRUE;
}

BOOL FileReplacement::OpenLinked(const std::string& target, const std::string& source) {
  (void)Abandon();
  const bool journal = PendingFileJournalOpen();
  // The link is the source under another name, known by the source's
  // identity before it is made: its note and identity go in one flush.
  std::string sourceHost;
  FileIdentity identity;
  const bool known = journal && WindowsPathToHostPath(source, sourceHost) && RegularFileIdentity(sourceHost, &identity);
  // In a batch the link beside the target is made at the batch's commit,
  // noted with the others in one flush; until then a second name of the
  // source beside it in the run's own folder keeps it, whatever deletes
  // the source's name meanwhile.
  if (known && ReplacementBatch::Active() != nullptr)
    for (int n = 0; n < kTemporaryNameTries; ++n) {
      const std::string keep = TemporaryName(source, n);
      std::string keepHost;
      if (GetFileAttributesA(keep) != INVALID_FILE_ATTRIBUTES || IsWorkingCopyName(keep)) continue;
      if (!WindowsPathToHostPath(keep, keepHost)) break;
      const std::string noted = NotePendingLinkedFile(keepHost, PendingKind::Scratch, identity);
      if (noted.empty()) break;
      if (CreateHardLinkA(keep, source)) {
        target_ = target;
        temporary_ = keep;
        unflushed_ = 0;
        writingOut_ = false;
        linked_ = deferred_ = true;
        return TRUE;
      }
      const DWORD error = GetLastError();
      ForgetPendingFile(noted);
      if (error != ERROR_ALREADY_EXISTS) break; // linked beside the target at once, as without a batch
    }
  for (int n = 0; n < kTemporaryNameTries; ++n) {
    const std::string temporary = TemporaryName(target, n);
    if (IsWorkingCopyName(temporary)) continue;
    if (journal && GetFileAttributesA(temporary) != INVALID_FILE_ATTRIBUTES) continue; // not ours
    std::string temporaryHost;
    const std::string noted = !journal ? std::string()
                              : known && WindowsPathToHostPath(temporary, temporaryHost)
                                  ? NotePendingLinkedFile(temporaryHost, PendingKind::Temporary, identity)
                                  : NotePendingFile(temporary, PendingKind::Temporary);
    if (journal && noted.empty()) return FALSE; // a name the journal can not note is not made
    const BOOL linked = CreateHardLinkA(temporary, source);
    const DWORD error = linked ? 0 : GetLastError();
    if (!linked && !noted.empty()) ForgetPendingFile(noted);
    if (!linked && error == ERROR_ALREADY_EXISTS) continue;
    if (!linked) return FailWith(error);
    // A handle of its own, for the flush of the commit.
    const HANDLE h =
        CreateFileA(temporary, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
    if (h == INVALID_HANDLE_VALUE) {
      const DWORD opened = GetLastError();
      (void)DeleteFileA(temporary); // the link goes again; the failure to open is the one reported
      return FailWith(opened);
    }
    target_ = target;
    temporary_ = temporary;
    handle_ = h;
    unflushed_ = 0;
    writingOut_ = false;
    linked_ = true;
    return TRUE;
  }
  return FailWith(ERROR_FILE_EXISTS);
}

void FileReplacement::Expect(std::uint64_t bytes) const {
  if (open()) ExpectFileSize(handle_, bytes);
}

BOOL FileReplacement::Write(const void* bytes, std::size_t count) {
  if (!open()) return FailWith(ERROR_INVALID_HANDLE);
  if (!WriteAll(handle_, {static_cast<const std::uint8_t*>(bytes), count})) return FALSE;
  // A long stream goes to the medium while it is being written, not all at
  // the commit's flush; a scratch file's too, which a run's file in Temp
  // becomes when it is linked into the user's folder (a held file has no
  // write-out).
  unflushed_ += count;
  if (unflushed_ >= kStartFlushBytes) {
    StartFileFlush(handle_);
    unflushed_ = 0;
    writingOut_ = true;
  }
  return TRUE;
}

BOOL FileReplacement::TakeRangeOf(HANDLE source, std::uint64_t offset, std::uint64_t count) {
  if (!open()) return FailWith(ERROR_INVALID_HANDLE);
  if (!inPlace_) return FailWith(ERROR_NOT_SUPPORTED);
  return AppendFileRange(handle_, source, offset, count);
}

BOOL FileReplacement::Commit(ReplaceStep* failed) {
  auto fail = [&](ReplaceStep step) {
    if (failed != nullptr) *failed = step;
    const DWORD error = GetLastError();
    (void)Abandon();
    return FailWith(error);
  };
  if (!open() && !kept_ && !deferred_) return fail(ReplaceStep::Open);
  if (inPlace_) {
    if (open()) {
      // The rest of a long one on its way too, for the copy it may become.
      if (writingOut_ && unflushed_ > 0) StartFileFlush(handle_);
      const HANDLE h = handle_;
      handle_ = INVALID_HANDLE_VALUE;
      if (!CloseHandle(h)) return fail(ReplaceStep::Close);
    }
    temporary_.clear();
    kept_ = inPlace_ = false;
    return TRUE;
  }
  ReplacementBatch* const batch = ReplacementBatch::Active();
  if (deferred_ && batch == nullptr) return fail(ReplaceStep::Open); // its batch went before it
  if (batch != nullptr && linked_ && (open() || deferred_)) {
    // The batch flushes it with the others, then renames it.
    batch->Take(target_, temporary_, handle_, deferred_);
    handle_ = INVALID_HANDLE_VALUE;
    temporary_.clear();
    kept_ = linked_ = deferred_ = false;
    return TRUE;
  }
  if (open()) {
    if (!FlushFileBuffers(handle_)) return fail(ReplaceStep::Flush);
    const HANDLE h = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (!CloseHandle(h)) return fail(ReplaceStep::Close);
  }
  if (!MoveFileExA(temporary_, target_, MOVEFILE_REPLACE_EXISTING | (batch != nullptr ? 0 : MOVEFILE_WRITE_THROUGH)))
    return fail(ReplaceStep::Rename);
  if (batch != nullptr) batch->Note(target_);
  temporary_.clear();
  kept_ = linked_ = false;
  return TRUE;
}

namespace {
thread_local ReplacementBatch* t_replacementBatch = nullptr;
} // namespace

ReplacementBatch::ReplacementBatch() : outer_(t_replacementBatch) {
  t_replacementBatch = this;
  // Its renames stand on the medium only once it flushes their folders.
  HoldJournalEmptying();
}

ReplacementBatch::~ReplacementBatch() {
  (void)Commit(); // a caller that wants the failure commits first
  ReleaseJournalEmptying();
  t_replacementBatch = outer_;
}

ReplacementBatch* ReplacementBatch::Active() { return t_replacementBatch; }

void ReplacementBatch::Note(const std::string& target) {
  std::string host;
  if (!WindowsPathToHostPath(target, host)) return;
  const std::size_t slash = host.rfind('/');
  if (slash == std::string::npos) return;
  std::string folder = slash == 0 ? std::string("/") : host.substr(0, slash);
  if (std::find(folders_.begin(), folders_.end(), folder) == folders_.end()) folders_.push_back(std::move(folder));
}

void ReplacementBatch::Take(const std::string& target, const std::string& temporary, HANDLE handle, bool deferred) {
  // Not held open meanwhile: the file it was linked from is deleted by its path.
  if (!deferred && !CloseHandle(handle)) {
    if (!closeFailed_) closeFailed_ = true, closeError_ = GetLastError(), closeTarget_ = target;
    (void)DeleteFileA(temporary); // the target stays as it was
    failedTargets_.push_back(target);
    return;
  }
  // Two commits to one target stand in their order: the first is placed now.
  for (std::size_t k = 0; k < taken_.size(); ++k)
    if (CompareNamesIgnoringCase(taken_[k].target, target) == 0) {
      (void)Place(k, k + 1, nullptr, nullptr); // its failure leaves its target as it was; the later one goes on
      taken_.erase(taken_.begin() + static_cast<std::ptrdiff_t>(k));
      break;
    }
  if (deferred) taken_.push_back({target, "", temporary, INVALID_HANDLE_VALUE});
  else taken_.push_back({target, temporary, "", INVALID_HANDLE_VALUE});
}

// The bytes of `source` put in place of `target` through a replacement.
BOOL ReplacementBatch::CopyInPlace(const std::string& source, const std::string& target, ReplaceStep* step) {
  *step = ReplaceStep::Open;
  const HANDLE in = CreateFileA(source, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
  if (in == INVALID_HANDLE_VALUE) return FALSE;
  FileReplacement out;
  BOOL ok = out.Open(target);
  std::vector<std::uint8_t> piece(std::size_t{1} << 20);
  for (DWORD got = 1; ok && got > 0;) {
    ok = ReadFile(in, piece.data(), static_cast<DWORD>(piece.size()), &got, nullptr);
    if (ok && got > 0) {
      *step = ReplaceStep::Write;
      ok = out.Write(piece.data(), got);
    }
  }
  const DWORD error = ok ? 0 : GetLastError();
  (void)CloseHandle(in); // read to its end: its close changes nothing
  if (!ok) {
    (void)out.Abandon();
    return FailWith(error);
  }
  return out.Commit(step);
}

// The links of taken_[from, to) that wait for theirs beside the target,
// noted in one flush of the journal, then made; each keeping name goes.
// One that can not be linked has no temporary file: its target stays.
void ReplacementBatch::Link(std::size_t from, std::size_t to) {
  std::vector<PendingLinkedFile> notes;
  std::vector<std::size_t> which;
  std::vector<std::string> chosen;
  for (std::size_t k = from; k < to; ++k) {
    Taken& t = taken_[k];
    if (t.keep.empty()) continue;
    std::string keepHost;
    FileIdentity identity;
    if (!WindowsPathToHostPath(t.keep, keepHost) || !RegularFileIdentity(keepHost, &identity)) continue;
    for (int n = 0; n < kTemporaryNameTries; ++n) {
      const std::string name = TemporaryName(t.target, n);
      if (GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES || IsWorkingCopyName(name) ||
          std::any_of(chosen.begin(), chosen.end(),
                      [&](const std::string& c) { return CompareNamesIgnoringCase(c, name) == 0; }))
        continue;
      std::string host;
      if (!WindowsPathToHostPath(name, host)) break;
      chosen.push_back(name);
      notes.push_back({host, identity});
      which.push_back(k);
      break;
    }
  }
  // A name the journal could not note is not made.
  const bool noted = !notes.empty() && PendingFileJournalOpen() && NotePendingLinkedFiles(notes, PendingKind::Temporary);
  const DWORD noteError = noted ? 0 : GetLastError();
  for (std::size_t k = from; k < to; ++k)
    if (!taken_[k].keep.empty()) taken_[k].error = noted || noteError == 0 ? ERROR_FILE_EXISTS : noteError;
  for (std::size_t i = 0; i < which.size() && noted; ++i) {
    Taken& t = taken_[which[i]];
    if (CreateHardLinkA(chosen[i], t.keep)) {
      t.temporary = chosen[i];
      t.error = 0;
      continue;
    }
    ForgetPendingFile(notes[i].hostPath);
    // Where the target's folder takes no link of it, its bytes are copied
    // into a replacement of its own, placed at once, as a caller whose
    // link failed copies them.
    t.error = CopyInPlace(t.keep, t.target, &t.step) ? 0 : GetLastError();
    t.copied = t.error == 0;
  }
  for (std::size_t k = from; k < to; ++k) {
    Taken& t = taken_[k];
    if (t.keep.empty()) continue;
    (void)DeleteFileA(t.keep);
    t.keep.clear();
  }
}

// Flushes and renames taken_[from, to): each file's write-out is begun
// first, so that the flushes find the data on its way.
BOOL ReplacementBatch::Place(std::size_t from, std::size_t to, ReplaceStep* failed, std::string* failedTarget) {
  DWORD firstError = 0;
  bool anyFailed = false;
  Link(from, to);
  for (std::size_t k = from; k < to; ++k) {
    Taken& t = taken_[k];
    if (t.temporary.empty()) continue;
    t.handle = CreateFileA(t.temporary, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
    if (t.handle != INVALID_HANDLE_VALUE) StartFileFlush(t.handle);
  }
  // Every file flushed before any is renamed, the flushes waiting together.
  std::vector<HANDLE> open;
  for (std::size_t k = from; k < to; ++k)
    if (!taken_[k].copied && taken_[k].handle != INVALID_HANDLE_VALUE) open.push_back(taken_[k].handle);
  const std::vector<FileFlush> flushes = FlushEachFile(open);
  std::size_t flushed = 0;
  for (std::size_t k = from; k < to; ++k) {
    Taken& t = taken_[k];
    if (t.copied) { // placed when it was copied
      std::erase_if(failedTargets_, [&](const std::string& f) { return CompareNamesIgnoringCase(f, t.target) == 0; });
      continue;
    }
    ReplaceStep step = t.temporary.empty() ? t.step : ReplaceStep::Flush;
    BOOL ok = FALSE;
    if (t.handle != INVALID_HANDLE_VALUE) {
      const FileFlush& flush = flushes[flushed++];
      ok = flush.ok;
      if (!ok) SetLastError(flush.error);
    }
    DWORD error = ok ? 0 : t.temporary.empty() ? t.error : GetLastError();
    if (t.handle != INVALID_HANDLE_VALUE && !CloseHandle(t.handle) && ok) {
      ok = FALSE;
      step = ReplaceStep::Close;
      error = GetLastError();
    }
    t.handle = INVALID_HANDLE_VALUE;
    if (ok) {
      step = ReplaceStep::Rename;
      ok = MoveFileExA(t.temporary, t.target, MOVEFILE_REPLACE_EXISTING);
      if (!ok) error = GetLastError();
    }
    if (ok) {
      Note(t.target);
      // A later commit to a target that failed before stands.
      std::erase_if(failedTargets_, [&](const std::string& f) { return CompareNamesIgnoringCase(f, t.target) == 0; });
      continue;
    }
    if (!t.temporary.empty()) (void)DeleteFileA(t.temporary); // the target stays as it was
    failedTargets_.push_back(t.target);
    if (!anyFailed) {
      anyFailed = true;
      firstError = error;
      if (failed != nullptr) *failed = step;
      if (failedTarget != nullptr) *failedTarget = t.target;
    }
  }
  return anyFailed ? FailWith(firstError) : TRUE;
}

bool ReplacementBatch::Drop(const std::string& target) {
  bool dropped = false;
  for (std::size_t k = taken_.size(); k-- > 0;) {
    Taken& t = taken_[k];
    if (CompareNamesIgnoringCase(t.target, target) != 0 || t.copied) continue;
    if (!t.temporary.empty()) (void)DeleteFileA(t.temporary); // the target stays as it was
    if (!t.keep.empty()) (void)DeleteFileA(t.keep);
    taken_.erase(taken_.begin() + static_cast<std::ptrdiff_t>(k));
    dropped = true;
  }
  return dropped;
}

BOOL ReplacementBatch::Commit(ReplaceStep* failed, std::string* failedTarget) {
  BOOL placed = Place(0, taken_.size(), failed, failedTarget);
  DWORD error = placed ? 0 : GetLastError();
  taken_.clear();
  if (closeFailed_) {
    // A file whose handle would not close came first.
    placed = FALSE;
    error = closeError_;
    if (failed != nullptr) *failed = ReplaceStep::Close;
    if (failedTarget != nullptr) *failedTarget = closeTarget_;
    closeFailed_ = false;
  }
  // As a rename that writes through: a folder that can not be opened or
  // flushed is no failure of the renames.
  for (const std::string& folder : folders_) (void)FlushFolderOfStruckFiles(folder);
  folders_.clear();
  return placed ? TRUE : FailWith(error);
}

BOOL FileReplacement::Keep() {
  if (!open()) return FailWith(ERROR_INVALID_HANDLE);
  const BOOL flushed = inPlace_ ? TRUE : FlushFileBuffers(handle_);
  const DWORD error = flushed ? 0 : GetLastError();
  const HANDLE h = handle_;
  handle_ = INVALID_HANDLE_VALUE;
  if (!CloseHandle(h)) return FailWith(GetLastError());
  if (!flushed) return FailWith(error);
  kept_ = true;
  return TRUE;
}

BOOL FileReplacement::Abandon() {
  BOOL closed = TRUE;
  DWORD error = 0;
  if (open()) {
    closed = CloseHandle(handle_);
    if (!closed) error = GetLastError();
    handle_ = INVALID_HANDLE_VALUE;
  }
  if (!temporary_.empty()) {
    (void)DeleteFileA(temporary_);
    temporary_.clear();
  }
  kept_ = inPlace_ = linked_ = deferred_ = false;
  return closed ? TRUE : FailWith(error);
}

} // namespace qorv::plat

namespace qorv::plat {

FileSetReplacement::~FileSetReplacement() {
  // Not committed: the targets stay as they were.
  (void)Abandon();
}

BOOL FileSetReplacement::Add(const std::string& target) {
  ResolvedPath rp;
  if (!ResolveWindowsPath(target, rp)) return FALSE;
  if (rp.form != PathForm::DrivePath) return FailWith(ERROR_INVALID_PARAMETER);
  if (IsWorkingCopyPath(rp.fullPath)) return TRUE; // resolved as a working copy: added before
  if (ChangedByAnotherProgram(target)) return FailWith(ERROR_SHARING_VIOLATION);
  Member m;
  m.target = target;
  m.targetFull = rp.fullPath;
  m.targetHost = rp.hostPath;
  m.existed = FileStands(target);
  if (m.existed && !ReadWholeFile(target, m.before)) return FALSE;
  if (!FreeTemporaryName(target, m.working)) return FALSE;
  ResolvedPath working;
  if (!ResolveWindowsPath(m.working, working)) return FALSE;
  m.working = working.fullPath;
  m.workingHost = working.hostPath;
  if (m.existed) {
    const HANDLE h = CreateNoted(m.working, PendingKind::Temporary);
    if (h == INVALID_HANDLE_VALUE) return FALSE;
    BOOL ok = WriteAll(h, m.before);
    const DWORD error = ok ? 0 : GetLastError();
    if (!CloseHandle(h) && ok) ok = FALSE;
    if (!ok) {
      const DWORD reason = error != 0 ? error : GetLastError();
      (void)DeleteFileA(m.working);
      return FailWith(reason);
    }
  } else {
    // No file yet: the name is noted now, as the file will be made by its target's path.
    if (PendingFileJournalOpen() && NotePendingFile(m.working, PendingKind::Temporary).empty()) return FALSE;
  }
  AddWorkingCopy(m.targetFull, m.working, m.workingHost);
  members_.push_back(std::move(m));
  return TRUE;
}

// Lets the targets from `from` on stand for themselves again and deletes
// their working copies.
void FileSetReplacement::Release(std::size_t from) {
  for (std::size_t k = from; k < members_.size(); ++k) DropWorkingCopy(members_[k].targetFull);
  for (std::size_t k = from; k < members_.size(); ++k) {
    if (FileStands(members_[k].working)) (void)DeleteFileA(members_[k].working);
    ForgetPendingFile(members_[k].workingHost);
  }
}

// The targets before `renamed` were replaced: each gets its old contents
// back, or goes where the set made it.
void FileSetReplacement::PutBack(std::size_t renamed) {
  for (std::size_t k = renamed; k-- > 0;) {
    const Member& m = members_[k];
    BOOL ok = TRUE;
    if (m.existed) {
      FileReplacement back;
      ok = back.Open(m.target) && back.Write(m.before.data(), m.before.size()) && back.Commit(nullptr);
    } else if (FileStands(m.target)) {
      ok = DeleteFileA(m.target);
    }
    if (!ok) notPutBack_.push_back({m.target, GetLastError()});
  }
}

BOOL FileSetReplacement::Commit(ReplaceStep* failed, std::string* failedTarget) {
  notPutBack_.clear();
  ReplaceStep step = ReplaceStep::Flush;
  int noted = 0;
  auto fail = [&](std::size_t k, std::size_t renamed) {
    const DWORD error = GetLastError();
    if (failed != nullptr) *failed = step;
    if (failedTarget != nullptr) *failedTarget = members_[k].target;
    ForgetPendingSetCommit(noted); // not to be finished: what was renamed goes back
    Release(renamed);
    PutBack(renamed);
    members_.clear();
    return FailWith(error);
  };
  // Everything is on the medium before the first target changes: each
  // working copy's bytes, and its name (a replacement renamed onto it) in
  // its folder, so that the journal's note of the set names what stands.
  std::vector<std::string> folders;
  for (std::size_t k = 0; k < members_.size(); ++k) {
    if (FileStands(members_[k].working) && !FlushStandingFile(members_[k].working, &step)) return fail(k, 0);
    const std::string& host = members_[k].workingHost;
    const std::string folder = host.substr(0, std::max<std::size_t>(host.rfind('/'), 1));
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  for (const std::string& folder : folders) {
    const int fd = host::Open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) continue;
    (void)host::Fsync(fd);
    (void)host::Close(fd);
  }
  for (const Member& m : members_) DropWorkingCopy(m.targetFull);
  // The renames, noted as one, so that a run killed among them has the next
  // start finish them: the set stands old or new, never both.
  std::vector<bool> renames(members_.size(), false);
  std::vector<PendingSetMember> journaled;
  for (std::size_t k = 0; k < members_.size(); ++k) {
    const Member& m = members_[k];
    renames[k] = FileStands(m.working);
    PendingSetMember noted;
    noted.targetHost = m.targetHost;
    if (renames[k]) noted.workingHost = m.workingHost;
    if (renames[k] || (m.existed && FileStands(m.target))) journaled.push_back(std::move(noted));
  }
  noted = NotePendingSetCommit(journaled);
  step = ReplaceStep::Rename;
  // No rename begins that the next start could not finish.
  if (noted == 0 && PendingFileJournalOpen() && !journaled.empty()) return fail(0, 0);
  for (std::size_t k = 0; k < members_.size(); ++k) {
    const Member& m = members_[k];
    BOOL ok = TRUE;
    if (renames[k]) ok = MoveFileExA(m.working, m.target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    else if (m.existed && FileStands(m.target)) ok = DeleteFileA(m.target); // the set deleted it
    if (!ok) return fail(k, k);
    ForgetPendingFile(m.workingHost);
  }
  ForgetPendingSetCommit(noted);
  members_.clear();
  return TRUE;
}

BOOL FileSetReplacement::Abandon() {
  BOOL deleted = TRUE;
  DWORD error = 0;
  for (const Member& m : members_) DropWorkingCopy(m.targetFull);
  for (const Member& m : members_) {
    if (FileStands(m.working) && !DeleteFileA(m.working) && deleted) {
      deleted = FALSE;
      error = GetLastError();
    }
    ForgetPendingFile(m.workingHost);
  }
  members_.clear();
  return deleted ? TRUE : FailWith(error);
}

} // namespace qorv::plat
