// The write session of a medium: what keeps it whole while a writer changes
// it in several writes (a bank's data, its parameters, its place in the
// index), of the kind the medium's trait names
// (catalogue/image_medium_traits.h):
// - a hard-disk image is changed where it lies, every byte a write covers
//   kept first in an undo file beside it (platform/in_place_change.h): a
//   failure puts the image back whole, and the next start, or the next open
//   of the image, puts back one whose run was killed;
// - an image file is written in a working copy beside it, which every file
//   call by its path works on and which takes its place only at the end
//   (platform/safe_replace.h): a failure, or a run killed, leaves it as it
//   was; the image is held meanwhile, as one changed in place is;
// - a disk in a drive, or a file its writers only ever replace whole, keeps
//   nothing here.
// A session of a medium that a session of this run keeps already keeps
// nothing either: the outer one does.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_medium_traits.h"
#include "platform/in_place_change.h"
#include "platform/safe_replace.h"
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
  // 5127). A working copy's names the image as a new file's failures do
  // ("Problem opening/writing/closing ...", 614, 616, 2104), or refused as
  // an undo file's is when another program changes the image (5128).
  ResultRecord Begin(CallContext& ctx, const LocationRecord& target);
  // Ends the session with the writer's result. A success is made lasting
  // (a flush or rename that fails turns it into a failure, and the medium
  // stays as it was); a failure leaves the medium as it was. Where an image
  // changed in place can not be put back, the message says what it holds of
  // the bank's change and where its old bytes wait for the next start. A
  // failure met where the undo file could not grow to keep a write says so
  // (5126), naming the undo file. A session that goes without an end leaves
  // the medium as it was too.
  ResultRecord End(CallContext& ctx, ResultRecord r, int bankNumber = 0, const std::string& bankName = {});
  // The same for a change of something else than a bank: `what` names it as
  // the message says what the image holds ("operating system ...").
  ResultRecord EndChangeOf(CallContext& ctx, ResultRecord r, const std::string& what);
  // Whether the session keeps an undo file of the image: every write is
  // put back by the session, whatever the writer puts back itself.
  bool keepsUndoFile() const { return change_.active(); }

private:
  ResultRecord EndChange(ResultRecord r, const std::string& what);
  ResultRecord EndWorkingCopy(CallContext& ctx, ResultRecord r);

  WriteSession kind_ = WriteSession::kNone;
  LocationRecord target_;
  plat::InPlaceChange change_;    // an undo file's
  plat::InPlaceHold held_;        // a working copy's image, held from Begin to End
  plat::FileSetReplacement copy_; // a working copy's
  std::string copied_;            // the host path of the file the working copy stands for
};

// A hard-disk image held for several changes one after another, each its
// own session (banks removed or renamed one by one), from before its bank
// index is read: no other program changes it, or puts it back, in between.
// For a medium of any other kind nothing is held.
class MediumWriteHold {
public:
  MediumWriteHold(CallContext& ctx, const LocationRecord& location);
  // A failure when the image could not be held, as a session's: the caller
  // must then read and write nothing.
  ResultRecord Refusal() const;

private:
  LocationRecord location_;
  plat::InPlaceHold hold_;
};

} // namespace qorv
