#include "filesys/in_place_image.h"

#include "base/format.h"
#include "base/result_codes.h"
#include "catalogue/image_medium_traits.h"

namespace qorv {

namespace {

bool KeepsUndoFile(const LocationRecord& location) {
  return TakesUndoFile(location.imageType) && !location.fullPath.empty();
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

InPlaceImageChange::InPlaceImageChange(CallContext&, const LocationRecord& location) : location_(location) {
  if (KeepsUndoFile(location)) (void)change_.Begin(location.fullPath);
}

ResultRecord InPlaceImageChange::Refusal() const {
  return RefusalText(location_, change_.refused(), change_.undoPath(), change_.error());
}

InPlaceImageHold::InPlaceImageHold(CallContext&, const LocationRecord& location) : location_(location) {
  if (KeepsUndoFile(location)) (void)hold_.Begin(location.fullPath);
}

ResultRecord InPlaceImageHold::Refusal() const { return RefusalText(location_, hold_.refused(), hold_.undoPath(), 0); }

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
