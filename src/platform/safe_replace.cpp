#include "platform/safe_replace.h"

#include <algorithm>

#include "base/format.h"
#include "base/result_codes.h"
#include "platform/files.h"
#include "platform/host_fs.h"
#include "platform/in_place_journal.h"
#include "platform/paths.h"
#include "platform/pending_files.h"
#include "platform/path_status.h"

namespace qorv::plat {

namespace {

constexpr int kTemporaryNameTries = 1000;
constexpr std::size_t kStartFlushBytes = std::size_t{4} << 20;

// "<folder><name without extension>_t<n>_.tmp" for the target's folder and name.
std::string TemporaryName(const std::string& target, int n) {
  std::size_t leafStart = target.rfind('\\');
  if (leafStart != std::string::npos) ++leafStart;
  else leafStart = target.size() >= 2 && target[1] == ':' ? 2 : 0;
  const std::string folder = target.substr(0, leafStart);
  std::string stem = target.substr(leafStart);
  const std::size_t dot = stem.rfind('.');
  if (dot != std::string::npos && dot > 0) stem.resize(dot);
  return Format("%s%s_t%d_.tmp", folder.c_str(), stem.c_str(), n);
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
  const std::string noted = journal ? NotePendingFile(path, kind) : std::string();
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
  for (int n = 0; n < kTemporaryNameTries; ++n) {
    const std::string temporary = TemporaryName(target, n);
    if (IsWorkingCopyName(temporary)) continue;
    if (journal && GetFileAttributesA(temporary) != INVALID_FILE_ATTRIBUTES) continue; // not ours
    // Noted with the identity it will have: that of the file it is linked to.
    const std::string noted = journal ? NotePendingLink(temporary, PendingKind::Temporary, source) : std::string();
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
  if (!open() && !kept_) return fail(ReplaceStep::Open);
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
  if (open()) {
    if (!FlushFileBuffers(handle_)) return fail(ReplaceStep::Flush);
    const HANDLE h = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (!CloseHandle(h)) return fail(ReplaceStep::Close);
  }
  if (!MoveFileExA(temporary_, target_, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return fail(ReplaceStep::Rename);
  temporary_.clear();
  kept_ = false;
  return TRUE;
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
  kept_ = inPlace_ = false;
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
  // Everything is on the medium before the first target changes.
  for (std::size_t k = 0; k < members_.size(); ++k)
    if (FileStands(members_[k].working) && !FlushStandingFile(members_[k].working, &step)) return fail(k, 0);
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
