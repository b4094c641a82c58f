// A bank written into, renamed in or deleted from a hard-disk image where it
// lies, as one change: every byte the writes cover is kept first
// (platform/in_place_journal.h), so that a failure puts the whole image back
// as it was, and a run killed on the way has it put back at the next start.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "platform/in_place_journal.h"
#include "records/location.h"

namespace qorv {

class InPlaceImageChange {
public:
  // Starts the change when the location is a file whose write session is
  // an undo file (a hard-disk image, catalogue/image_medium_traits.h); for
  // anything else (a disk, a floppy image, a folder) nothing is kept.
  InPlaceImageChange(CallContext& ctx, const LocationRecord& location);
  bool active() const { return change_.active(); }
  // A failure when the change could not begin: an earlier run left a change
  // of the image unfinished (the image is put back from its undo file here,
  // when it is provably the image's), another program is changing it, or
  // its undo file or journal line could not be written. The writer must
  // then write nothing: no change goes on without its undo file.
  ResultRecord Refusal() const;
  // Ends the change with the writer's result: a success is made lasting (a
  // flush that fails turns it into a failure, and the image is put back); a
  // failure puts the image back. When that fails too, the message says what
  // the image now holds and where its old bytes wait for the next start.
  ResultRecord End(ResultRecord r, int bankNumber, const std::string& bankName);

private:
  LocationRecord location_;
  plat::InPlaceChange change_;
};

// A hard-disk image held for several changes one after another, each its
// own InPlaceImageChange (banks removed or renamed one by one), from before
// its bank index is read: no other program changes it, or puts it back, in
// between. For anything else nothing is held.
class InPlaceImageHold {
public:
  InPlaceImageHold(CallContext& ctx, const LocationRecord& location);
  // A failure when the image could not be held, as InPlaceImageChange's:
  // the caller must then read and write nothing.
  ResultRecord Refusal() const;

private:
  LocationRecord location_;
  plat::InPlaceHold hold_;
};

} // namespace qorv
