#include "filesys/in_place_image.h"

#include "base/format.h"
#include "base/result_codes.h"
#include "catalogue/image_type_groups.h"

namespace qorv {

InPlaceImageChange::InPlaceImageChange(CallContext&, const LocationRecord& location) : location_(location) {
  if (IsBankHardDiskType(location.imageType) && !location.fullPath.empty())
    (void)change_.Begin(location.fullPath); // without an undo file the writers go on as before
}

ResultRecord InPlaceImageChange::Refusal() const {
  const char* path = location_.fullPath.c_str();
  switch (change_.earlier()) {
  case plat::InPlaceChange::EarlierChange::PutBack:
    return MakeResult(kInPlaceEarlierChangePutBack, Format(kInPlaceEarlierChangePutBackText, path));
  case plat::InPlaceChange::EarlierChange::Stays:
    return MakeResult(kInPlaceEarlierChangeStays,
                      Format(kInPlaceEarlierChangeStaysText, path, change_.undoPath().c_str()));
  case plat::InPlaceChange::EarlierChange::None: break;
  }
  return InitResultRecord();
}

ResultRecord InPlaceImageChange::End(ResultRecord r, int bankNumber, const std::string& bankName) {
  if (!change_.active()) return r;
  if (r.ok()) {
    if (change_.Commit()) return r;
    // Not lasting: put back as it was.
    r = MakeResult(kInPlaceChangeNotFlushed, Format(kInPlaceChangeNotFlushedText, location_.fullPath.c_str()));
  }
  if (!change_.written() || change_.RollBack()) {
    return r;
  }
  const std::string name = bankName.substr(0, bankName.find_last_not_of(' ') + 1);
  r.text = FitResultText(r.text + Format(kInPlaceChangeLeftText, location_.fullPath.c_str(), bankNumber, name.c_str(),
                                         change_.undoPath().c_str()));
  return r;
}

} // namespace qorv
