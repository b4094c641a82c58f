/*
 * Turns a file or an image in memory into a loaded bank and the tables of where its items lie.
 * Both sources end as the same pair of data and name buffers, which LoadSp12Image decodes; the
 * kind then decides whether a sound table or a segment and a song table is built. The outputs are
 * filled only after these steps have succeeded, so a failure leaves the caller's objects as they
 * were.
 */
#include "samplers/sp12/sp12_item_spans.h"

#include "base/format.h"
#include "catalogue/image_types.h"
#include "samplers/sp12/sp12_file.h"
#include "samplers/sp12/sp12_load.h"
#include "samplers/sp12/sp12_spans.h"

namespace qorv {

ResultRecord LoadSp12ItemSpans(CallContext& ctx, const Sp12ItemSpanLoad& load, BankRecord* bank,
                               std::vector<Sp12ItemSpan>* first, std::vector<Sp12ItemSpan>* second) {
  const Sp12FileKind kind = load.imageType == kImageTypeSp12Sequences ? kSp12SequenceKind : kSp12SoundKind;
  std::vector<std::uint8_t> data, names;
  ResultRecord r = InitResultRecord();
  if (load.fromMemory == 1) {
    data.assign(load.image.begin(), load.image.end());
    names.assign(load.names.begin(), load.names.end());
  } else {
    if (load.location == nullptr) return MakeResult(kSp12NoFileToLoad);
    std::int32_t reason = 0;
    // A sound bank's items are all described by its sound directory.
    r = ReadSp12FileSections(ctx, kind, kind == kSp12SequenceKind ? 1 : 0, 0, *load.location, &data, &names, nullptr,
                             nullptr, &reason);
    if (!r.ok()) return r;
    // The reader was called with report 0, so its reason is turned into the loader's own message
    // here.
    if (reason != 0) {
      std::string noun, name;
      Sp12LocationTexts(ctx, load.location, &noun, &name);
      return MakeResult(kSp12LoadFileInvalid,
                        Format(kSp12LoadFileInvalidText, noun.c_str(), name.c_str(),
                               Sp12FileLabel(ctx, load.imageType).c_str(), static_cast<int>(reason)));
    }
  }
  // Only an image given in memory can be longer, as the file reader refuses such data with reason
  // 8. Sounds are cut to 197632 bytes, sequences to 40960.
  const std::size_t limit = static_cast<std::size_t>(GetSp12SectionSize(ctx, kind + 3));
  if (data.size() > limit) data.resize(limit); // more than the drum machine's memory cannot be loaded into it

  BankRecord loaded;
  std::int32_t reason = 0;
  r = LoadSp12Image(ctx, names.empty() ? 0 : 1, 1, load.imageType, load.location, data, names, &loaded, 1, &reason);
  if (!r.ok()) return r;
  // Added so that the bank still knows its file and image type when the loader recorded none.
  if (load.location != nullptr && loaded.locations.empty()) loaded.locations.push_back(*load.location);
  std::vector<Sp12ItemSpan> a, b;
  if (kind == kSp12SoundKind)
    r = BuildSp12SoundSpans(ctx, load.what, load.ownRegion, load.allowRom, 0, &loaded, &a);
  else
    r = BuildSp12SequenceSpans(ctx, loaded, &a, &b);
  if (!r.ok()) return r;
  if (bank != nullptr) *bank = std::move(loaded);
  if (first != nullptr) *first = std::move(a);
  if (second != nullptr) *second = std::move(b);
  return r;
}

} // namespace qorv
