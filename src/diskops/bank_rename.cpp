/*
 * Renames banks on hard disks, in images and in bank files. RenameBanks picks the requests that
 * ask for a change and runs them either through one shared context, for many banks of one hard
 * disk or image, or through a context for each request. From there a request goes to
 * RenameBankInImage, which rewrites the name stored in the bank, or to RenameIndexEntry, which
 * changes the index in memory until SaveBankToHdFileSystem writes it. The order is hold, index
 * read, open, write session, close and free, because the index held in the context is what gets
 * written back.
 */
#include "diskops/bank_rename.h"

#include <algorithm>

#include "base/format.h"
#include "catalogue/code_maps.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "diskops/bank_file_traits.h"
#include "filesys/bank_clusters.h"
#include "filesys/bank_index.h"
#include "filesys/bank_writing.h"
#include "filesys/hd_save.h"
#include "filesys/medium_write_session.h"
#include "files/file_ops.h"
#include "files/host_files.h"
#include "media/location_text.h"
#include "media/medium.h"
#include "media/open_location.h"
#include "platform/files.h"
#include "prefs/store_utils.h"
#include "samplers/emu3/emu3_bank_header.h"
#include "samplers/sf2/sf2_rename.h"
#include "base/progress_sink.h"

namespace qorv {

namespace {

constexpr std::size_t kNameFieldMax = 260;
// Longer names are cut to this many characters when they go into an index entry.
constexpr std::size_t kIndexNameMax = 16;

std::string WithoutTrailingBlanks(CallContext& ctx, std::string_view text) {
  return StripCharacter(ctx, text, ' ', 1);
}

// Decided by the traits table, where the rows of the Emulator III, the Emulator IIIX and the ESI
// set headerNameFields; a new row with that flag joins this route by itself.
bool IsEmuIIIFamily(SamplerType samplerType) { return BankFileTraitsOf(samplerType).headerNameFields; }

// Opens the medium of a hard disk or image (or bank file) for reading and
// writing into the context.
bool OpenIntoContext(CallContext& ctx, const LocationRecord& location, int kind, BankReadingContext& context) {
  // Filled in before the open, because OpenMedium is handed this record along with the path.
  context.medium.imageType = location.imageType;
  context.medium.addressScheme = location.addressScheme;
  // A physical disk is opened by its device path and with write-through; an image or file by its
  // full path with normal attributes.
  const bool disk = kind == kKindHardDisk || kind == kKindFloppyDisk;
  context.osHandle =
      disk ? OpenMedium(ctx, location.device.path, plat::GENERIC_READ | plat::GENERIC_WRITE, kDeviceWriteShareMode,
                        nullptr, plat::OPEN_EXISTING, plat::FILE_FLAG_WRITE_THROUGH, 0, &context.medium)
           : OpenMedium(ctx, location.fullPath, plat::GENERIC_READ | plat::GENERIC_WRITE, kDeviceWriteShareMode,
                        nullptr, plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, 0, &context.medium);
  // The invalid handle becomes 0, so that the later CloseContextMedium finds nothing to close.
  if (context.osHandle == plat::INVALID_HANDLE_VALUE) {
    context.osHandle = 0;
    return false;
  }
  // Tells RenameBankInImage that the context has an open medium it can read and write through.
  context.indexLoaded = 1;
  return true;
}

// Does nothing when no medium is open, so the callers run it on their failure paths as well. A
// failed close is added to r and does not replace an earlier error.
void CloseContextMedium(CallContext& ctx, BankReadingContext& context, const DetailTextRecord& words, int code,
                        ResultRecord& r) {
  if (context.osHandle == 0 || context.osHandle == plat::INVALID_HANDLE_VALUE) return;
  if (CloseMedium(ctx, context.osHandle, &context.medium) == plat::FALSE)
    AppendSecondaryFailure(r, MakeResult(code, 'E',
                                         Format("Problem closing %s %s. Reasoncode is %u.%s", words.noun.c_str(),
                                                words.taggedName.c_str(), plat::LastErrorReason(),
                                                context.medium.lastResult.text.c_str())));
  // Cleared so that a second call does not close the same handle twice.
  context.osHandle = 0;
  context.indexLoaded = 0;
}

// The size of a file that is read whole: under 4 GB, or 2599.
ResultRecord GetWholeFileSize(CallContext& ctx, const LocationRecord& location, BankReadingContext* open,
                              const DetailTextRecord& words, std::uint32_t* low, std::uint32_t* high) {
  int fits = 0;
  ResultRecord r = GetLocationSize(ctx, &location, "", nullptr, 0, open, low, high, &fits);
  if (!r.ok()) return r;
  // A high word above 0 means 4 GB or more: high 1 with low 0 is exactly 4 GB and is refused. Past
  // this test the low word alone is the size, and callers use it as such.
  if (fits == 0 || *high != 0)
    return MakeResult(2599, 'E',
                      Format("The size of %s %s is too large, QORV can't process this image. Reasoncode is %u.%d",
                             words.noun.c_str(), words.taggedName.c_str(), *low, static_cast<int>(*high)));
  return r;
}

} // namespace

void InitBankRenameRequest(CallContext& ctx, BankRenameRequest* request) {
  if (request == nullptr) return;
  // Field by field: the whole record assigned from a fresh one makes the
  // optimiser warn of the fresh one's strings (a compiler fault).
  request->bankNumber = -1;
  request->samplerType = SamplerType{};
  request->changeRequested = 0;
  request->currentName.clear();
  request->newName.clear();
  request->locations.clear();
  InitLocation(ctx, &request->location);
  InitBankRecord(ctx, &request->bank);
  InitSf2InfoHeader(ctx, &request->sf2Header);
}

// A count below 1 gives an empty vector.
std::vector<BankRenameRequest> NewBankRenameRequests(CallContext& ctx, int count) {
  std::vector<BankRenameRequest> requests;
  if (count < 1) return requests;
  requests.resize(static_cast<std::size_t>(count));
  for (BankRenameRequest& r : requests) InitBankRenameRequest(ctx, &r);
  return requests;
}

// The count only decides whether anything is done: at 1 or more, every request in the vector is
// freed, however many there are.
void FreeBankRenameRequests(CallContext& ctx, std::vector<BankRenameRequest>& requests, int count) {
  if (requests.empty() || count < 1) return;
  for (BankRenameRequest& r : requests) FreeLocationList(ctx, r.locations);
  requests.clear();
}

// Pads the number to as many digits as the highest bank number has. With 100 slots counted from 0
// the highest is 99 and bank 7 becomes "B07 "; counted from 1 it is 100 and the label is "B007 ".
std::string FormatHdBankLabel(CallContext& ctx, SamplerType samplerType, int bankNumber) {
  SamplerTypeInfo info;
  // Stands when the sampler type is unknown or its slot figures are negative, giving two digits.
  int highest = 99;
  if (GetSamplerTypeInfo(ctx, samplerType, -1, &info).ok() && info.HardDiskBankSlots >= 0 &&
      info.FirstBankNumber >= 0)
    highest = info.HardDiskBankSlots - 1 + info.FirstBankNumber;
  const int digits = static_cast<int>(std::to_string(std::max(highest, 0)).size());
  return "B" + FormatZeroPaddedNumber(ctx, bankNumber, digits) + " ";
}

// Changes the name in the context's index only; the caller has to write the index afterwards. The
// entry must agree in number, kind and current name, so a bank that changed since it was listed is
// not renamed. With no context or an empty current name, nothing happens and the result is
// success.
ResultRecord RenameIndexEntry(CallContext& ctx, std::int32_t bankNumber, int samplerCode,
                              std::string_view currentName, std::string_view newName,
                              BankReadingContext* context) {
  if (context == nullptr || currentName.empty()) return InitResultRecord();
  const SamplerType samplerType{TranslateSamplerCode(ctx, samplerCode, 0)};
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, samplerType, -1, &info);
  if (!r.ok()) return r;
  int found = 0;
  // Index entries carry a kind code of their own, so the sampler type is translated to it for the
  // comparison.
  const int kind = MapBankKindToSamplerType(ctx, samplerType, 1, 0, &found);
  if (found == 0)
    return MakeResult(2590, 'F',
                      Format("Internal error. Incorrect type of sampler. Reasoncode is %d. QORV can not continue",
                             samplerType.value()));
  const bool fitted = info.BankRenameMode == 1;
  // Both sides of the comparison go through this, so that trailing blanks, or a listed name
  // already fitted to the sampler's width, do not hide a match.
  auto normal = [&](std::string_view name) {
    std::string n = WithoutTrailingBlanks(ctx, name);
    if (fitted) n = FitTextToWidth(ctx, n, info.BankNameLength, 0, 1);
    return n;
  };
  const std::string current = normal(currentName);
  const DiskIndexEntry* last = nullptr;
  // Several entries can share a number, so the search goes on past one whose kind or name differs.
  // The last of them is kept only to be shown in the error message.
  for (DiskIndexEntry& e : context->entries) {
    if (e.number != bankNumber) continue;
    last = &e;
    if (AreSamplerKindsCompatible(e.typeCode, kind) == 0 || normal(e.name) != current) continue;
    std::string name = WithoutTrailingBlanks(ctx, newName);
    // A name of 20 characters keeps its first 16.
    if (name.size() > kIndexNameMax) name.resize(kIndexNameMax);
    e.name = name;
    return r;
  }
  const LocationRecord& where = context->indexData.location;
  DetailTextRecord words;
  InitDetailTextRecord(ctx, &words);
  DescribeLocation(ctx, where, &words);
  int objectKind = -1;
  (void)GetImageTypeObjectKind(ctx, where.imageType, objectKind); // an unknown type has no bank label
  const std::string label = objectKind == kKindHardDisk || objectKind == kKindHardDiskImage
                                ? FormatHdBankLabel(ctx, samplerType, bankNumber)
                                : std::string();
  const std::string text =
      Format("Inconsistency error. %s bank %s %s can't be found %s %s %s. Reasoncode is %d.%d.%d/",
             SamplerLongName(ctx, samplerType).c_str(), label.c_str(), std::string(currentName).c_str(),
             words.preposition.c_str(), words.noun.c_str(), words.taggedName.c_str(),
             last != nullptr ? static_cast<int>(last->typeCode) : -1, kind, samplerType.value()) +
      Format("\"%s\"", last != nullptr ? last->name.c_str() : "");
  return MakeResult(2591, 'E', text);
}

// Renames one bank by the rule of its family: name fields in the header, a rewritten SoundFont
// file, or a refusal. The context must already hold the index of the request's own location, while
// its medium may be open or not. The caller wraps the call in a write session.
ResultRecord RenameBankInImage(CallContext& ctx, BankRenameRequest request, BankReadingContext* context) {
  DetailTextRecord words;
  InitDetailTextRecord(ctx, &words);
  DescribeLocation(ctx, request.location, &words);
  if (context == nullptr)
    return MakeResult(2592, 'F',
                      Format("Image information of %s %s is missing. Changing bank names is not possible. QORV can "
                             "not continue",
                             words.noun.c_str(), words.taggedName.c_str()));
  // Without this match the index of one image could be written back into another.
  if (CompareLocations(ctx, context->indexData.location, request.location, 0, 1, 0) != 1)
    return MakeResult(2593, 'E',
                      Format("Changing a bank name %s %s %s is not possible because the image on which the bank name "
                             "change should occur does not match with the current loaded image",
                             words.preposition.c_str(), words.noun.c_str(), words.taggedName.c_str()));
  int kind = -1;
  ResultRecord r = GetImageTypeObjectKind(ctx, request.location.imageType, kind);
  if (!r.ok()) return r;
  const LocationRecord& loc = request.location;
  // Without an open medium the file helpers receive null and go by the path instead.
  BankReadingContext* open = context->indexLoaded == 1 ? context : nullptr;
  // These kinds are reached through their clusters. For the Emulator III family, anything else is
  // read and written as one whole file.
  const bool byClusters = kind == kKindHardDiskImage || kind == kKindFloppyDisk || kind == kKindHardDisk;

  if (IsEmuIIIFamily(request.samplerType)) {
    const bool indexed = kind == kKindHardDisk || kind == kKindHardDiskImage;
    auto renameEntry = [&] {
      return RenameIndexEntry(ctx, request.bankNumber, TranslateSamplerCode(ctx, request.samplerType, 1),
                              request.currentName, request.newName, context);
    };
    // The index entry must be found before the header is touched: a bank
    // that is not where the listing said keeps its header. The cluster
    // access still finds the bank under its old name.
    if (indexed) {
      const DiskIndexEntryList entries = context->entries;
      r = renameEntry();
      if (!r.ok()) return r;
      context->entries = entries;
    }
    if (!byClusters) {
      // A bank file is replaced whole: a failure leaves the old file.
      std::uint32_t low = 0, high = 0;
      r = GetWholeFileSize(ctx, loc, open, words, &low, &high);
      if (!r.ok()) return r;
      // At least 512 bytes, the header length that the cluster route below also hands to
      // WriteBankNameFields. Whatever the file does not fill stays zero.
      std::vector<std::uint8_t> file(std::max<std::uint32_t>(low, 512), 0);
      // The end of the range is its last byte, so an empty file has to be skipped: 0 - 1 would
      // wrap to the largest unsigned value.
      if (low > 0) r = ReadLocationRange(ctx, loc.imageType, loc.fullPath, &loc.addressScheme, open, 0, low - 1, file);
      if (!r.ok()) return r;
      // A file cut short keeps what it has: its name is not written into it.
      if (IsEmuIIIBankType(loc.imageType)) {
        BankHeader header;
        EiiiBankLayout layout;
        r = ReadEiiiBankHeader(ctx, loc, &header, &layout);
        if (r.ok()) r = CheckEiiiBankFileLength(ctx, loc, header, layout, low);
        if (r.code == kEiiiBankFileCut.code)
          return MakeResult(kEiiiCutBankNotRenamed, Format(kEiiiCutBankNotRenamedText, r.text.c_str()));
        // A header that fails its checks is no sign of a cut; a failed read ends the rename.
        if (!r.ok() && (r.code < 513 || r.code > 529)) return r;
        // A failed header check, such as code 515, is dropped here and the rename goes on.
        r = InitResultRecord();
      }
      WriteBankNameFields(ctx, file, request.newName);
      // The context is passed as null on purpose, so that the file is written by its path and not
      // through a medium in the context.
      return WriteBufferToFileOrContext(ctx, loc.imageType, loc.fullPath, &loc.addressScheme, nullptr, 0,
                                        file.size() - 1, 0, file);
    }
    std::vector<std::uint8_t> header(512, 0);
    // Only the first 512 bytes are read, changed and written; the rest of the bank is not touched.
    r = ReadBankClusters(ctx, request.bankNumber, loc, {.last = 511, .buffer = header}, context);
    if (!r.ok()) return r;
    // Kept to undo the header write if the index can't be written.
    const std::vector<std::uint8_t> oldHeader = header;
    WriteBankNameFields(ctx, header, request.newName);
    // The header first, then the index in one write: a failure of the index
    // puts the old header back, so that the bank keeps its name in both.
    const DiskIndexEntryList listed = context->entries;
    r = WriteBankClusters(ctx, request.bank, loc, {.last = 511, .data = header, .mode = 1}, context, SavingArgs{});
    // A floppy disk has no index entry to rename, so the header alone completes the change.
    if (r.ok() && !indexed) return r;
    if (r.ok()) r = renameEntry();
    // Writes the index with the new name, which until now was only in memory.
    if (r.ok()) r = SaveBankToHdFileSystem(ctx, kHdRewrite, request.bank, context, 0, nullptr, 0, 0);
    if (r.ok()) return r;
    // A failed header write may have written part of it.
    context->entries = listed;
    DropChainCursor(*context);
    const ResultRecord back =
        WriteBankClusters(ctx, request.bank, loc, {.last = 511, .data = oldHeader, .mode = 1}, context, SavingArgs{});
    // The failure that caused the undo stays the main result; a failed undo is added to it.
    if (!back.ok()) AppendSecondaryFailure(r, back);
    return r;
  }

  if (BankFileTraitsOf(request.samplerType).renamedInFile) {
    // A RIFF size field does not count its own 4 bytes or the 4-byte tag before it, so a riffSize
    // of 1000 means a file of 1008 bytes. The sum is made in 64 bits because a size near the
    // 32-bit limit would wrap.
    const std::uint64_t expected = static_cast<std::uint64_t>(request.sf2Header.riffSize) + 8;
    std::uint32_t low = 0, high = 0;
    r = GetWholeFileSize(ctx, loc, open, words, &low, &high);
    if (!r.ok()) return r;
    // A file that changed since it was listed is the user's: refuse it, do not end the program.
    if (low != expected)
      return MakeResult(2600, 'E',
                        Format("Inconsistency error. File size of %s %s does not match expected size. Reasoncode is "
                               "%u.%d/%u.%d",
                               words.noun.c_str(), words.taggedName.c_str(), low, static_cast<int>(high),
                               static_cast<unsigned>(expected & 0xFFFFFFFFu), static_cast<int>(expected >> 32)));
    std::vector<std::uint8_t> image(low, 0);
    if (low > 0) {
      r = ReadLocationRange(ctx, loc.imageType, loc.fullPath, &loc.addressScheme, open, 0, low - 1, image);
      if (!r.ok()) return r;
    }
    // The rename runs twice: the first call, with no target, only finds the new length, and the
    // second writes the renamed file into a buffer of that length.
    std::uint32_t newLength = 0;
    r = RenameSf2Bank(ctx, 0, request.newName.c_str(), image.data(), low, nullptr, &newLength);
    if (!r.ok()) return r;
    std::vector<std::uint8_t> out;
    std::uint8_t* target = image.data();
    // At an unchanged length the image is renamed in place. Otherwise the result needs a buffer of
    // its own, as the source is still being read from image.
    if (newLength != low) {
      out.assign(newLength, 0);
      target = out.data();
    }
    std::uint32_t written = newLength;
    r = RenameSf2Bank(ctx, 1, request.newName.c_str(), image.data(), low, target, &written);
    if (!r.ok()) return r;
    // An empty result is not written, since newLength - 1 would wrap.
    if (newLength == 0) return r;
    const std::span<const std::uint8_t> data(target, newLength);
    return WriteBufferToFileOrContext(ctx, loc.imageType, loc.fullPath, &loc.addressScheme, open, 0, newLength - 1,
                                      0, data);
  }

  // Other families end here with nothing read or written, and the message carries the bank number
  // and both type codes.
  return MakeResult(kBankNamesNotChanged,
                    Format(kBankNamesNotChangedText,
                           words.preposition.c_str(), words.noun.c_str(), words.taggedName.c_str(), request.bankNumber,
                           request.samplerType.value(), loc.imageType.value()));
}

// Stops at the first failure and leaves the renames done before it in place; *applied then tells
// how many there were. Requests without changeRequested are ignored, and with none left the result
// is success and *applied is 0.
ResultRecord RenameBanks(CallContext& ctx, int sameImage, int count, const BankRenameRequest* requests,
                         int* applied, const ProgressPart& progress) {
  const int progressShare = progress.progressShare, progressFlag = progress.progressOn;
  const int progressLevel = progress.progressLevel, progressStep = progress.progressStep;
  if (applied != nullptr) *applied = 0;
  if (count > 0 && requests == nullptr)
    return MakeResult(2585, 'F',
                      "Internal error. Changing bank names is impossible because input data is missing. QORV can not "
                      "continue");
  ResultRecord r = InitResultRecord();
  if (count <= 0 || requests == nullptr) return r;
  std::vector<BankRenameRequest> work;
  // Works on copies, so that the cutting of names below does not reach the caller's requests.
  for (int i = 0; i < count; ++i)
    if (requests[i].changeRequested == 1) work.push_back(requests[i]);
  if (work.empty()) return r;
  for (BankRenameRequest& w : work) {
    if (w.currentName.size() > kNameFieldMax) w.currentName.resize(kNameFieldMax);
    if (w.newName.size() > kNameFieldMax) w.newName.resize(kNameFieldMax);
  }

  const int total = static_cast<int>(work.size());
  const int step = progressStep + 1;
  if (progressFlag != 0) BeginProgressStep(ctx, progressLevel, step, total, progressShare);
  int done = 0;

  if (sameImage == 1) {
    // The first request's location stands for all of them: its index is the one read, changed and
    // written.
    const LocationRecord& loc = work.front().location;
    DetailTextRecord words;
    InitDetailTextRecord(ctx, &words);
    DescribeLocation(ctx, loc, &words);
    int kind = -1;
    r = GetImageTypeObjectKind(ctx, loc.imageType, kind);
    if (!r.ok()) return r;
    // Only a hard disk or its image has the shared index that this route depends on.
    if (kind != kKindHardDiskImage && kind != kKindHardDisk)
      return MakeResult(2586, 'F',
                        Format("It's not possible to change names of multiple banks at once %s %s %s. Reasoncode is "
                               "%d. QORV can not continue",
                               words.preposition.c_str(), words.noun.c_str(), words.taggedName.c_str(),
                               loc.imageType.value()));
    SamplerType samplerType = kSamplerNotChosen;
    r = GetImageTypeSamplerType(ctx, loc.imageType, samplerType);
    if (!r.ok()) return r;
    SamplerTypeInfo info;
    r = GetSamplerTypeInfo(ctx, samplerType, -1, &info);
    if (!r.ok()) return r;
    // Chooses between two routes. With the mark, each bank is rewritten at once and counts on its
    // own; without it, the new names exist only in the index, which is written once after the last
    // request.
    const bool namesInBank = info.NamingMark1 == 1;
    // Held from before its index is read: another program's change in
    // between would be written over by this index.
    const MediumWriteHold hold(ctx, loc);
    if (r = hold.Refusal(); !r.ok()) return r;
    BankReadingContext context = NewBankReadingContext(ctx);
    r = ReadDiskIndex(ctx, loc, 1, 0, &context);
    if (r.ok() && context.entries.empty()) r = MakeResult(2587, 'E', "No banks found");
    // Opened once for all requests, after the index was read.
    if (r.ok() && !OpenIntoContext(ctx, loc, kind, context))
      r = MakeResult(2588, 'E',
                     Format("Problem opening %s %s. Reasoncode is %u.%s", words.noun.c_str(), words.taggedName.c_str(),
                            plat::LastErrorReason(), context.medium.lastResult.text.c_str()));
    if (r.ok()) {
      for (std::size_t i = 0; i < work.size() && r.ok(); ++i) {
        const BankRenameRequest& q = work[i];
        if (namesInBank) {
          MediumWriteSession session;
          r = session.Begin(ctx, loc);
          // The rename runs while the arguments of End are evaluated, so it lies between Begin and
          // End, and End receives its result whether it succeeded or not.
          if (r.ok()) r = session.End(ctx, RenameBankInImage(ctx, q, &context), q.bankNumber, q.currentName);
        } else {
          r = RenameIndexEntry(ctx, q.bankNumber, TranslateSamplerCode(ctx, q.samplerType, 1), q.currentName,
                               q.newName, &context);
          // Of three requests the first two change only memory and the third also writes the
          // index. If the second fails, the loop ends before the write, the disk keeps all the old
          // names and done stays 0.
          if (r.ok() && i + 1 == work.size()) {
            BankHeader empty;
            InitBankRecord(ctx, &empty);
            MediumWriteSession session;
            r = session.Begin(ctx, loc);
            if (r.ok())
              r = session.End(ctx, SaveBankToHdFileSystem(ctx, kHdRewrite, empty, &context, 0, nullptr, 0, 0),
                              q.bankNumber, q.currentName);
          }
        }
        if (!r.ok()) break;
        // On the index route nothing is applied before the one rewrite.
        if (namesInBank || i + 1 == work.size()) done = namesInBank ? done + 1 : total;
        if (progressFlag != 0) AdvanceProgress(ctx, 0, progressLevel, step, static_cast<double>(i + 1));
      }
    }
    // Also reached when the index read or the open failed; the handle is then not open and the
    // close does nothing.
    CloseContextMedium(ctx, context, words, 2589, r);
    FreeBankReadingContext(ctx, &context);
  } else {
    // Requests may lie on different media, so each one gets its own context, hold and session.
    for (const BankRenameRequest& q : work) {
      DetailTextRecord words;
      InitDetailTextRecord(ctx, &words);
      BankReadingContext context = NewBankReadingContext(ctx);
      // Lives until the end of the pass, so the medium is closed before the hold is given up.
      const MediumWriteHold hold(ctx, q.location);
      r = hold.Refusal();
      // Read under the hold, because a rename of a bank in a disk or image writes this index back.
      if (r.ok()) r = ReadDiskIndex(ctx, q.location, 1, 0, &context);
      if (r.ok()) {
        DescribeLocation(ctx, q.location, &words);
        SamplerTypeInfo info;
        r = GetSamplerTypeInfo(ctx, q.samplerType, -1, &info);
        int kind = -1;
        if (r.ok()) r = GetImageTypeObjectKind(ctx, q.location.imageType, kind);
        // A bank file is replaced whole, through its path: only a disk or image is opened.
        const bool inPlace = kind == kKindHardDiskImage || kind == kKindFloppyDisk || kind == kKindHardDisk;
        // A sampler with BankRenameMode 1 is not opened here either; RenameBankInImage then finds
        // no open medium in the context.
        if (r.ok() && info.BankRenameMode != 1 && inPlace && !OpenIntoContext(ctx, q.location, kind, context))
          r = MakeResult(2596, 'E',
                         Format("Problem opening %s %s. Reasoncode is %u.%s", words.noun.c_str(),
                                words.taggedName.c_str(), plat::LastErrorReason(),
                                context.medium.lastResult.text.c_str()));
        if (r.ok()) {
          MediumWriteSession session;
          r = session.Begin(ctx, q.location);
          if (r.ok()) r = session.End(ctx, RenameBankInImage(ctx, q, &context), q.bankNumber, q.currentName);
        }
      }
      // Comes before the result is tested, so that a failed request leaves no medium open and no
      // context behind.
      CloseContextMedium(ctx, context, words, 2597, r);
      FreeBankReadingContext(ctx, &context);
      if (!r.ok()) break;
      ++done;
      if (progressFlag != 0) AdvanceProgress(ctx, 0, progressLevel, step, done);
    }
  }
  // Brings the progress to its end only after full success; after a failure it stays where the
  // last finished bank left it.
  if (progressFlag != 0 && r.ok()) AdvanceProgress(ctx, 0, progressLevel, step, total);
  // Set after a failure too, so that the caller can tell which of the requests took effect,
  // counted from the first.
  if (applied != nullptr) *applied = done;
  return r;
}

} // namespace qorv
