// A whole image file that a writer changes in place in several steps (a
// bank's parameters, then its samples): while the replacement is begun,
// every file call by the image's path works on a working copy beside it,
// which takes the image's place only at Commit, so that a failure, or a run
// killed, before then leaves the image as it was.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "platform/safe_replace.h"
#include "records/location.h"

namespace qorv {

class ImageFileReplacement {
public:
  // Only the files whose write session is a working copy go this way
  // (catalogue/image_medium_traits.h). Disks, partitions and hard-disk
  // images are written in place, and an image of a set that is open is its
  // working copy already; for them Begin and Commit do nothing. A failure
  // names the image ("Problem opening/writing/closing ...", 614, 616, 2104).
  ResultRecord Begin(CallContext& ctx, const LocationRecord& target);
  // The working copy takes the image's place; on a failure the image stays
  // as it was.
  ResultRecord Commit(CallContext& ctx);
  // Not committed: the working copy goes, the image stays as it was (also
  // when the replacement goes out of scope).
  void Abandon();

private:
  plat::FileSetReplacement set_;
  ImageType imageType_ = kImageTypeNone;
  std::string path_;
};

} // namespace qorv
