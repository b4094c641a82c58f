/*
 * Moves WAV data from a source medium to an output file and turns a failure at either end into a
 * result with the code and text set for that step. WavOutputFile is created first, then written,
 * then ended by Finish or Abandon. WavSourceFile is opened at a byte offset and read forward.
 * FinishWavStreams closes the pair and decides whether the output is committed. The free functions
 * supply the wording of messages and check loops and file size.
 */
#include "wav/wav_output.h"

#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "media/location_text.h"
#include "files/host_files.h"
#include "platform/base.h"
#include "platform/files.h"
#include "prefs/working_folders.h"

namespace qorv {

ResultRecord GetWavFileNoun(CallContext& ctx, std::string* noun) {
  std::string label;
  ResultRecord r = GetImageTypeLabel(ctx, kWavImageType, kLongName, kAsWritten, kAllCapitals, kKeepPunctuation,
                                     kWithFamily, kFirstFamilyVariant, label);
  if (r.ok() && noun != nullptr) *noun = Format("%s file", label.c_str());
  return r;
}

std::string GetWavNameText(CallContext& ctx, const WavFileRecord& record) {
  return DescribeLocationName(ctx, 0, MakeLocationFromWavRecord(ctx, record));
}

// Call it directly after the failed step: the reason comes from the thread's last error, which
// another call may replace. With a null handle the message has no medium text.
ResultRecord MediumStepFailure(std::int32_t code, char severity, const MediumText& text, const std::string& noun,
                               const std::string& name, const MediumHandle* handle) {
  const auto reason = static_cast<unsigned>(SplitAppErrorValue(plat::GetLastError()));
  const std::string extra = handle != nullptr ? handle->lastResult.text : std::string();
  return MakeResult(code, severity,
                    Format("%s %s %s%s%u.%s%s", text.lead, noun.c_str(), name.c_str(), text.middle, reason,
                           extra.c_str(), text.tail));
}

// With 1000 frames, a loop from 200 to 1200 is cut to end at 1000, and one starting at 1000 is
// cleared. A reversed loop, 500 to 300, is cleared too, because its unsigned length wraps to a
// huge value. loopsInFile is left alone.
void KeepLoopsInsideFrames(CallContext& ctx, WavFileRecord& record, std::uint32_t frames) {
  int kept = 0;
  for (auto& kind : record.loops)
    for (WavLoop& loop : kind) {
      if (loop.used != 1) continue;
      if (loop.start < frames && loop.end > frames) loop.end = frames;
      // The reader's own test: anything it would refuse is not written.
      if (loop.start < frames && loop.end <= frames && loop.end - loop.start <= frames) ++kept;
      else ClearWavLoop(ctx, &loop);
    }
  record.loopsKept = kept;
}

ResultRecord CheckWavFileSize(CallContext&, const std::string& noun, const std::string& name,
                              std::uint64_t fileSize) {
  // A file of exactly the maximum size still passes.
  if (fileSize <= kWavMaxFileSize) return InitResultRecord();
  return MakeResult(4921, 'E',
                    Format("%s %s can not be written because it would be larger than %u bytes.", noun.c_str(),
                           name.c_str(), static_cast<unsigned>(kWavMaxFileSize)));
}

ResultRecord WavOutputFile::Failure(std::int32_t code, const MediumText& text, const std::string& name) const {
  return MediumStepFailure(code, 'E', text, noun_, name, nullptr);
}

namespace {
// A count rather than a flag, so that the end of an inner hold does not end an outer one. It is
// kept per thread, so a hold affects only files created on its own thread and must be destroyed
// there.
thread_local int t_holdingWavs = 0;
} // namespace

HoldTemporaryWavFiles::HoldTemporaryWavFiles() { ++t_holdingWavs; }
HoldTemporaryWavFiles::~HoldTemporaryWavFiles() { --t_holdingWavs; }

ResultRecord WavOutputFile::Create(CallContext& ctx, const std::string& path) {
  // Only files in the temporary folder are opened as scratch files, and those are told whether a
  // hold is alive at this moment.
  if (!(IsInTemporaryFolder(ctx, path) ? file_.OpenScratch(path, t_holdingWavs > 0) : file_.Open(path)))
    return Failure(steps_.openCode, steps_.openText, openName_);
  return InitResultRecord();
}

ResultRecord WavOutputFile::WriteHeader(const std::uint8_t* bytes, std::size_t count) {
  if (!file_.Write(bytes, count)) return Failure(steps_.headerCode, steps_.headerText, openName_);
  return InitResultRecord();
}

ResultRecord WavOutputFile::WriteData(const std::uint8_t* bytes, std::size_t count) {
  if (!file_.Write(bytes, count)) return Failure(steps_.dataCode, steps_.dataText, name_);
  return InitResultRecord();
}

// False means the range was not taken, either because the source has no plain handle or because
// the file refused it. No result record is made, so the caller must act on the return value.
bool WavOutputFile::TakeData(const WavSourceFile& source, std::uint64_t offset, std::uint64_t count) {
  const plat::HANDLE from = source.PlainHandle();
  return from != plat::INVALID_HANDLE_VALUE && file_.TakeRangeOf(from, offset, count) != plat::FALSE;
}

ResultRecord WavOutputFile::Finish() {
  if (!file_.Commit(nullptr)) return Failure(steps_.closeCode, steps_.closeText, name_);
  return InitResultRecord();
}

// The failure that led here stays the main one in r; trouble while abandoning is only appended.
void WavOutputFile::Abandon(ResultRecord& r) {
  if (!file_.Abandon()) AppendSecondaryFailure(r, Failure(steps_.closeCode, steps_.closeText, name_));
}

WavSourceFile::~WavSourceFile() {
  ResultRecord ignored = InitResultRecord();
  Close(ignored); // a source left open by an early return: only the handle matters
}

// After a failed seek the handle stays open until Close or the destructor releases it.
ResultRecord WavSourceFile::Open(const std::string& path, std::uint64_t firstByte, ImageType imageType) {
  InitMediumHandle(ctx_, &medium_);
  medium_.imageType = imageType;
  os_ = OpenMedium(ctx_, path, plat::GENERIC_READ, kFileShareModeSecond, nullptr, plat::OPEN_EXISTING,
                   plat::FILE_ATTRIBUTE_NORMAL, 0, &medium_);
  if (os_ == plat::INVALID_HANDLE_VALUE)
    return MediumStepFailure(steps_.openCode, 'E', steps_.openText, noun_, name_, &medium_);
  std::int64_t moved = 0;
  if (!SeekMedium(ctx_, os_, static_cast<std::int64_t>(firstByte), &moved, plat::FILE_BEGIN, &medium_))
    return MediumStepFailure(steps_.seekCode, 'E', steps_.seekText, noun_, name_, &medium_);
  return InitResultRecord();
}

// All or nothing: 1000 bytes read of 4096 asked is a failure. A nonzero code and a non-null text
// replace the step's own, each independently.
ResultRecord WavSourceFile::Read(std::uint8_t* bytes, std::uint32_t count, std::int32_t code, const MediumText* text) {
  plat::DWORD got = 0;
  const bool ok = ReadMedium(ctx_, os_, bytes, count, &got, nullptr, &medium_) != 0;
  if (ok && got == count) return InitResultRecord();
  // A file that ends before its data does: the error of a read past the end.
  if (ok) plat::SetLastError(plat::ERROR_HANDLE_EOF);
  return MediumStepFailure(code != 0 ? code : steps_.readCode, 'E', text != nullptr ? *text : steps_.readText, noun_,
                           name_, &medium_);
}

// The handle still belongs to this object, so the caller must not close it.
plat::HANDLE WavSourceFile::PlainHandle() const {
  return os_ != plat::INVALID_HANDLE_VALUE && IsPlainMedium(ctx_, medium_) ? os_ : plat::INVALID_HANDLE_VALUE;
}

void WavSourceFile::Close(ResultRecord& r) {
  if (os_ == plat::INVALID_HANDLE_VALUE) return;
  const plat::HANDLE os = os_;
  // Cleared before the close is tried, so a later call, such as the destructor's, returns at once
  // even if this close fails.
  os_ = plat::INVALID_HANDLE_VALUE;
  if (CloseMedium(ctx_, os, &medium_)) return;
  const ResultRecord closing = MediumStepFailure(steps_.closeCode, 'E', steps_.closeText, noun_, name_, &medium_);
  // The first failure stays the main result and the closing error is added to it.
  if (r.ok()) r = closing;
  else AppendSecondaryFailure(r, closing);
}

ResultRecord FinishWavStreams(ResultRecord r, WavSourceFile& source, WavOutputFile& target) {
  // The source is closed first because its failure goes into r, and the target is then abandoned
  // instead of committed.
  source.Close(r);
  if (r.ok()) return target.Finish();
  target.Abandon(r);
  return r;
}

} // namespace qorv
