// The write session of a medium: what keeps it whole while a writer changes
// it in several writes (a bank's data, its parameters, its place in the
// index), of the kind the medium's trait names
// (catalogue/image_medium_traits.h):
// - a hard-disk image is changed where it lies, every byte a write covers
//   kept first in an undo file beside it (filesys/in_place_image.h): a
//   failure puts the image back whole, and the next start, or the next open
//   of the image, puts back one whose run was killed;
// - an image file is written in a working copy beside it, which every file
//   call by its path works on and which takes its place only at the end
//   (files/image_file_replacement.h): a failure, or a run killed, leaves it
//   as it was;
// - a disk in a drive, or a file its writers only ever replace whole, keeps
//   nothing here.
// A session of a medium that a session of this run keeps already keeps
// nothing either: the outer one does.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_medium_traits.h"
#include "files/image_file_replacement.h"
#include "filesys/in_place_image.h"
#include "records/location.h"

namespace qorv {

class MediumWriteSession {
public:
  MediumWriteSession() = default;
  MediumWriteSession(const MediumWriteSession&) = delete;
  MediumWriteSession& operator=(const MediumWriteSession&) = delete;

  // A failure when the session could not begin: the writer must then write
  // nothing. An undo file's session is refused when an earlier change of
  // the image did not finish (the image put back here when it is provably
  // the image's: 5189; or not: 5190, 5129), another program changes it
  // (5128), or its undo file or journal line could not be written (5126,
  // 5127); a working copy's names the file as the safe replacement does.
  ResultRecord Begin(CallContext& ctx, const LocationRecord& target) {
    kind_ = ImageMediumTraitsOf(target.imageType).writeSession;
    switch (kind_) {
    case WriteSession::kNone: break;
    case WriteSession::kUndoFile: change_.emplace(ctx, target); return change_->Refusal();
    case WriteSession::kWorkingCopy: return replacement_.Begin(ctx, target);
    }
    return InitResultRecord();
  }
  // Ends the session with the writer's result. A success is made lasting
  // (a flush or rename that fails turns it into a failure, and the medium
  // stays as it was); a failure leaves the medium as it was. Where an image
  // changed in place can not be put back, the message says what it holds of
  // the bank's change and where its old bytes wait for the next start.
  ResultRecord End(CallContext& ctx, ResultRecord r, int bankNumber = 0, const std::string& bankName = {}) {
    if (kind_ == WriteSession::kUndoFile && change_.has_value()) return change_->End(std::move(r), bankNumber, bankName);
    if (kind_ != WriteSession::kWorkingCopy) return r;
    if (r.ok()) return replacement_.Commit(ctx);
    replacement_.Abandon();
    return r;
  }
  // Whether the session keeps an undo file of the image: every write is
  // put back by the session, whatever the writer puts back itself.
  bool keepsUndoFile() const { return change_.has_value() && change_->active(); }

private:
  WriteSession kind_ = WriteSession::kNone;
  std::optional<InPlaceImageChange> change_;
  ImageFileReplacement replacement_;
};

} // namespace qorv
