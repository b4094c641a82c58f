#include "filesys/medium_write_session.h"

#include "base/format.h"
#include "base/result_codes.h"
#include "files/file_ops.h"
#include "files/host_files.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "records/partition_records.h"

namespace qorv {

namespace {

// An image file on a drive as a whole: not a raw drive, nor a partition of a
// partitioned one.
bool IsWholeFile(const LocationRecord& target) {
  return !target.fullPath.empty() && plat::RawDriveLetter(target.fullPath) == 0 &&
         target.addressScheme.partitioned != kMarkerYes;
}

// Why a change or a hold of the image could not begin, as the user reads it.
ResultRecord RefusalText(const LocationRecord& location, plat::InPlaceChange::Refused why, const std::string& undoPath,
                         plat::DWORD windowsError) {
  const char* path = location.fullPath.c_str();
  const char* undo = undoPath.c_str();
  const auto error = static_cast<unsigned>(windowsError);
  using Refused = plat::InPlaceChange::Refused;
  switch (why) {
  case Refused::None:
  case Refused::Nested: break; // kept already, or nothing to keep
  case Refused::PutBack:
    return MakeResult(kInPlaceEarlierChangePutBack, Format(kInPlaceEarlierChangePutBackText, path));
  case Refused::Stays:
    return MakeResult(kInPlaceEarlierChangeStays, Format(kInPlaceEarlierChangeStaysText, path, undo));
  case Refused::NotThatFile:
    return MakeResult(kInPlaceUndoFileNotIts, Format(kInPlaceUndoFileNotItsText, undo, path));
  case Refused::InUse: return MakeResult(kInPlaceFileInUse, Format(kInPlaceFileInUseText, path));
  case Refused::NoUndoFile:
    return MakeResult(kInPlaceUndoFileNotMade, Format(kInPlaceUndoFileNotMadeText, undo, path, error));
  case Refused::NoJournal: return MakeResult(kInPlaceNotJournaled, Format(kInPlaceNotJournaledText, path, error));
  }
  return InitResultRecord();
}

} // namespace

ResultRecord MediumWriteSession::Begin(CallContext& ctx, const LocationRecord& target) {
  target_ = target;
  kind_ = ImageMediumTraitsOf(target.imageType).writeSession;
  switch (kind_) {
  case WriteSession::kNone: break;
  case WriteSession::kUndoFile:
    if (target.fullPath.empty()) break;
    (void)change_.Begin(target.fullPath);
    return RefusalText(target_, change_.refused(), change_.undoPath(), change_.error());
  case WriteSession::kWorkingCopy: {
    // An image of a set that is open is its working copy already.
    if (!IsWholeFile(target)) break;
    const std::string path = CompleteHostPath(ctx, target.fullPath);
    // Held while its working copy is made, so that another program's change
    // of it is neither written over nor lost under this one.
    if (!held_.Begin(path) && held_.refused() != plat::InPlaceChange::Refused::None)
      return RefusalText(target_, held_.refused(), held_.undoPath(), 0);
    // A file that could not be written in place is refused the same way.
    const ResultRecord usable = CheckNewFileTarget(ctx, DescribeNewFile(ctx, target.imageType, path));
    if (!usable.ok()) return usable;
    if (!copy_.Add(path)) {
      const plat::DWORD error = plat::GetLastError();
      return DescribeNewFileFailure(DescribeNewFile(ctx, target.imageType, path), plat::ReplaceStep::Open, error, "");
    }
    copied_ = path;
    break;
  }
  }
  return InitResultRecord();
}

ResultRecord MediumWriteSession::End(CallContext& ctx, ResultRecord r, int bankNumber, const std::string& bankName) {
  const std::string name = bankName.substr(0, bankName.find_last_not_of(' ') + 1);
  return EndChangeOf(ctx, std::move(r), Format(kInPlaceChangeOfBankText, bankNumber, name.c_str()));
}

ResultRecord MediumWriteSession::EndChangeOf(CallContext& ctx, ResultRecord r, const std::string& what) {
  switch (kind_) {
  case WriteSession::kNone: break;
  case WriteSession::kUndoFile: return EndChange(std::move(r), what);
  case WriteSession::kWorkingCopy: return EndWorkingCopy(ctx, std::move(r));
  }
  return r;
}

ResultRecord MediumWriteSession::EndChange(ResultRecord r, const std::string& what) {
  if (!change_.active()) return r;
  if (r.ok()) {
    if (change_.Commit()) return r;
    // Not lasting: put back as it was.
    r = MakeResult(kInPlaceChangeNotFlushed, Format(kInPlaceChangeNotFlushedText, target_.fullPath.c_str()));
  }
  // A write the undo file had no room to keep was not made: that is what the user must read, not the image's name.
  const bool full = !r.ok() && change_.keepError() != 0;
  if (full)
    r = MakeResult(kInPlaceUndoFileFull, Format(kInPlaceUndoFileFullText, target_.fullPath.c_str(),
                                                change_.undoPath().c_str(), static_cast<unsigned>(change_.keepError())));
  if (!change_.written() || change_.RollBack()) {
    if (full) r.text = FitResultText(r.text + kInPlaceUndoFileFullPutBackText);
    return r;
  }
  r.text = FitResultText(r.text + Format(kInPlaceChangeLeftText, target_.fullPath.c_str(), what.c_str(),
                                         change_.undoPath().c_str()));
  return r;
}

ResultRecord MediumWriteSession::EndWorkingCopy(CallContext& ctx, ResultRecord r) {
  if (copied_.empty()) return r;
  const std::string path = copied_;
  copied_.clear();
  if (!r.ok()) {
    // The image was never touched; a working copy that stays is removed at the next start.
    (void)copy_.Abandon();
    held_.Release();
    return r;
  }
  plat::ReplaceStep step = plat::ReplaceStep::Rename;
  const plat::BOOL committed = copy_.Commit(&step, nullptr);
  const plat::DWORD error = plat::GetLastError();
  held_.Release();
  if (committed) return r;
  r = DescribeNewFileFailure(DescribeNewFile(ctx, target_.imageType, path), step, error, "");
  for (const plat::FileSetReplacement::Left& left : copy_.notPutBack())
    AppendSecondaryFailure(r, plat::DescribeReplaceFailure(plat::ReplaceStep::Rename, left.target, left.error, ""));
  return r;
}

MediumWriteHold::MediumWriteHold(CallContext&, const LocationRecord& location) : location_(location) {
  if (TakesUndoFile(location.imageType) && !location.fullPath.empty()) (void)hold_.Begin(location.fullPath);
}

ResultRecord MediumWriteHold::Refusal() const { return RefusalText(location_, hold_.refused(), hold_.undoPath(), 0); }

} // namespace qorv
