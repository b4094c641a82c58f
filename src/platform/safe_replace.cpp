#include "platform/safe_replace.h"

#include <algorithm>

#include "base/format.h"
#include "platform/files.h"
#include "platform/pending_files.h"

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
// is not ours.
HANDLE CreateNoted(const std::string& path, PendingKind kind) {
  const bool journal = PendingFileJournalOpen();
  if (journal && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) {
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
  }
  const std::string noted = journal ? NotePendingFile(path, kind) : std::string();
  const HANDLE h = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, 0);
  if (h == INVALID_HANDLE_VALUE && !noted.empty()) {
    const DWORD error = GetLastError();
    ForgetPendingFile(noted);
    SetLastError(error);
  }
  return h;
}

// Creates the first free temporary name: a name taken meanwhile is passed over.
HANDLE CreateTemporary(const std::string& target, std::string& temporary) {
  for (int n = 0; n < kTemporaryNameTries; ++n) {
    temporary = TemporaryName(target, n);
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
  return open() ? TRUE : FALSE;
}

BOOL FileReplacement::OpenScratch(const std::string& target) {
  (void)Abandon();
  const HANDLE h = CreateNoted(target, PendingKind::Scratch);
  if (h == INVALID_HANDLE_VALUE) return Open(target);
  target_ = target;
  temporary_ = target; // what an abandoned one deletes
  handle_ = h;
  inPlace_ = true;
  unflushed_ = 0;
  return TRUE;
}

BOOL FileReplacement::Write(const void* bytes, std::size_t count) {
  if (!open()) return FailWith(ERROR_INVALID_HANDLE);
  if (!WriteAll(handle_, {static_cast<const std::uint8_t*>(bytes), count})) return FALSE;
  if (inPlace_) return TRUE;
  // A long stream goes to the medium while it is being written, not all at
  // the commit's flush.
  unflushed_ += count;
  if (unflushed_ >= kStartFlushBytes) {
    StartFileFlush(handle_);
    unflushed_ = 0;
  }
  return TRUE;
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
