/*
 * Works out the WAV file names for the samples of one item. DeriveSampleTargetNames copies the
 * request's lists into a SampleNamingRecord, and FormatExtractItemName turns the marked samples
 * into name parts according to the preferences. The parts are then either suffixes behind one
 * common prefix or complete names, each made unique by itself. For a prefix, the user may be asked
 * on the file-name screen, whose title NamingItemLine builds. The record must hold its final lists
 * and totals before the parts are formed, and the request receives the names only when every step
 * succeeded.
 */
#include "audio/extract/target_names.h"

#include <algorithm>

#include "audio/extract/extract_texts.h"
#include "base/format.h"
#include "browse/file_name_screen.h"
#include "browse/sf2/sf2_extraction.h"
#include "catalogue/labels.h"
#include "catalogue/sample_list_traits.h"
#include "catalogue/sampler_attributes.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "files/file_name_proposal.h"
#include "files/unique_names.h"
#include "media/location_text.h"
#include "prefs/default_folders.h"
#include "prefs/preference_tables.h"
#include "records/file_name_request.h"
#include "samplers/sf2/sf2_lookups.h"
#include "samplers/sf2/sf2_parser.h"
#include "samplers/sp12/sp12_items.h"
#include "screen/result_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr char kNameSeparator = '_';

// How a part is built. With the prefix rule, sample 7 named Kick at width 1 gives _S7 for Number,
// _Kick for Name, _Kick_S7 for NameNumber and _S7_Kick for NumberName. Sequence ignores the
// sample's own number and counts _1, _2 and so on, while None makes no part at all.
enum class NamingMode { None, Sequence, Number, Name, NameNumber, NumberName };

// Counts the characters of the printed value, so 0 needs one digit and 112 needs three.
int DecimalDigits(std::int64_t value) { return static_cast<int>(Format("%lld", static_cast<long long>(value)).size()); }

// One sample to be named.
struct NamedSample {
  std::int32_t number = 0;
  std::string name;
  // -1 means the sample is named alone; only the SoundFont case below sets a partner.
  std::int32_t partner = -1; // joined SoundFont pair
  std::string partnerName;
};

// A sample takes part when its status equals either of the record's two marks, so every list can
// be filtered by the same test.
bool IsMarkedStatus(const SampleNamingRecord& record, std::int32_t status) {
  return status == record.selectMarkA || status == record.selectMarkB;
}

// Passes a sample's name through the file-name clean-up before it becomes part of a target name.
// The separators and numbers are added afterwards.
std::string NamingPartName(CallContext& ctx, const std::string& name) {
  return MakeSafeFileNameTrimmed(ctx, 0, StripCharacter(ctx, name, ' ', 2));
}

} // namespace

SampleNamingRecord NewSampleNamingRecord(CallContext& ctx) {
  SampleNamingRecord record;
  InitSampleNamingRecord(ctx, &record);
  return record;
}

// The whole record is reset first and its location initialised second; in the other order the
// reset would wipe out what InitLocation had set.
void InitSampleNamingRecord(CallContext& ctx, SampleNamingRecord* record) {
  *record = SampleNamingRecord{};
  InitLocation(ctx, &record->source);
}

// Chooses a naming mode from the sampler type and the preferences, gathers the marked samples in
// list order, and writes one part for each into record.nameParts. The outputs are cleared first,
// so a record can be used again and an early return on an error leaves no old parts behind. With
// mode None it succeeds with no parts, and the caller then names the file by its base name alone.
ResultRecord FormatExtractItemName(CallContext& ctx, SampleNamingRecord& record) {
  ResultRecord r = InitResultRecord();
  record.namePartCount = 0;
  record.nameParts.clear();
  record.namePartNumbers.clear();
  record.longestPart.clear();
  record.shortestPart.clear();
  record.prefixMode = 1;
  record.namesFromFormat = 0;
  SamplerTypeInfo info;
  r = GetSamplerTypeInfo(ctx, record.samplerType, -1, &info);
  if (!r.ok()) return r;

  // The format.
  NamingMode mode = NamingMode::None;
  bool prefix = true;
  // The selected group decides which of the two preferences applies. Any other group falls back to
  // the sample number when the type has numbers, or else to a running number. namesFromFormat
  // stays 0 in that fallback, which later keeps a single sample from being treated as a file set.
  const int group = GetPairSelection(ctx, info.SampleNames, info.SampleNumbers);
  if (group == 1) {
    record.namesFromFormat = 1;
    // Rules 1 to 3 and 4 to 6 are the same three layouts, first with the common prefix and then
    // without it. Any other value gives the bare number behind a prefix.
    switch (Prefs().ExtractNameRuleNumbered) {
    case 1: mode = NamingMode::Name; break;
    case 2: mode = NamingMode::NameNumber; break;
    case 3: mode = NamingMode::NumberName; break;
    case 4: mode = NamingMode::Name; prefix = false; break;
    case 5: mode = NamingMode::NameNumber; prefix = false; break;
    case 6: mode = NamingMode::NumberName; prefix = false; break;
    default: mode = NamingMode::Number; break;
    }
  } else if (group == 2) {
    record.namesFromFormat = 1;
    switch (Prefs().ExtractNameRuleNamed) {
    // A single sample needs no running number to tell it apart, so it gets no part and the file
    // carries the proposed name only.
    case 0: mode = record.totalSamples > 1 ? NamingMode::Sequence : NamingMode::None; break;
    case 2: mode = NamingMode::Name; prefix = false; break;
    default: mode = NamingMode::Name; break;
    }
  } else if (info.SampleNumbers == 1) {
    mode = NamingMode::Number;
  } else {
    mode = record.totalSamples > 1 ? NamingMode::Sequence : NamingMode::None;
  }

  // The samples, in list order.
  std::vector<NamedSample> samples;
  // Filled at most once, when the first joined stereo sample is met; a list without such samples
  // is named without parsing the file's sample data.
  std::optional<Sf2Bank> pdta;
  const SampleListRecord list = SampleListTraitsOf(record.samplerType).list;
  switch (list) {
  case SampleListRecord::kEiiiSamples:
    for (const EiiiSample& s : record.eiiiSamples)
      if (IsMarkedStatus(record, s.status)) samples.push_back({s.number, s.name, -1, {}});
    break;
  case SampleListRecord::kSf2Samples:
    for (const Sf2Sample& s : record.sf2Samples) {
      if (!IsMarkedStatus(record, s.status)) continue;
      NamedSample named{s.number, s.name, -1, {}};
      if (record.stereoJoined == 1 && (s.sampleType == 2 || s.sampleType == 3)) {
        if (!pdta) {
          pdta = NewSf2Bank(ctx);
          if (record.sf2Info != nullptr) r = ParseSf2Pdta(ctx, record.sf2Info->header, *pdta);
          if (!r.ok()) return r;
        }
        // Both sides are looked up in the same parsed list, the partner through the sample's link.
        // A failed partner lookup ends the naming, whereas a failed lookup of the sample itself
        // leaves kind at 0, and the sample is then named as a single one.
        Sf2Sample partner, self;
        r = FindSf2Sample(ctx, pdta->samples, s.link, partner);
        if (!r.ok()) return r;
        // Named as a pair only when it is written as one: two sides that make a stereo pair.
        int kind = 0;
        if (FindSf2Sample(ctx, pdta->samples, s.number, self).ok()) r = CheckSf2StereoPair(ctx, self, partner, &kind);
        if (!r.ok()) return r;
        if (kind == 2) {
          named.partner = partner.number;
          // The name shared by both sides replaces the sample's own name only under this
          // preference. The partner's number is kept either way, so the modes that write numbers
          // show both.
          if (Prefs().ExtractNameOption == 1) {
            std::string own, other;
            int paired = 0;
            MatchStereoPairNames(ctx, s.name, partner.name, own, other, &paired);
            named.name = own;
          }
        }
      }
      samples.push_back(named);
    }
    break;
  case SampleListRecord::kAkaiSamples:
    // Samples already read are filtered by their marks. Without them the entries of the volume
    // index stand in, and these carry no status here, so all of them are named.
    if (!record.akaiSamples.empty()) {
      for (const AkaiSample& s : record.akaiSamples)
        if (IsMarkedStatus(record, s.status)) samples.push_back({s.number, s.name, -1, {}});
    } else if (record.akaiVolumeIndex != nullptr) {
      for (const DiskIndexEntry& e : record.akaiVolumeIndex->entries) samples.push_back({e.number, e.name, -1, {}});
    }
    break;
  case SampleListRecord::kBankSamples:
    for (const BankSample& s : record.bankSamples)
      if (IsMarkedStatus(record, s.status)) samples.push_back({s.number, s.name, -1, {}});
    break;
  }
  if (mode == NamingMode::None) return r;

  // All numbers are padded to the widest one, so that the files sort in numeric order: samples 7
  // and 112 give S007 and S112. Partner numbers count too, since they are written at the same
  // width.
  int width = 0;
  if (mode == NamingMode::Sequence) {
    // The running number goes up to the number of gathered samples, so 12 samples need two digits:
    // _01 to _12.
    width = DecimalDigits(static_cast<std::int64_t>(samples.size()));
  } else {
    for (const NamedSample& s : samples) {
      width = std::max(width, DecimalDigits(s.number));
      if (s.partner != -1) width = std::max(width, DecimalDigits(s.partner));
    }
  }
  const char sep = kNameSeparator;
  int sequence = 0;
  for (const NamedSample& s : samples) {
    const std::string number = FormatZeroPaddedNumber(ctx, s.number, width);
    const std::string name = NamingPartName(ctx, s.name);
    std::string partner;
    // The partner's number directly follows the sample's own. Samples 3 and 4 as a pair give
    // _S3_S4 behind a prefix and S3S4 without one.
    if (s.partner != -1) {
      const std::string p = FormatZeroPaddedNumber(ctx, s.partner, width);
      partner = prefix ? Format("%cS%s", sep, p.c_str()) : Format("S%s", p.c_str());
    }
    std::string part;
    switch (mode) {
    case NamingMode::Sequence:
      part = Format("%c%s", sep, FormatZeroPaddedNumber(ctx, ++sequence, width).c_str());
      break;
    case NamingMode::Number:
      part = prefix ? Format("%cS%s%s", sep, number.c_str(), partner.c_str())
                    : Format("S%s%s", number.c_str(), partner.c_str());
      break;
    case NamingMode::Name:
      part = prefix ? Format("%c%s", sep, name.c_str()) : name;
      break;
    case NamingMode::NameNumber:
      part = prefix ? Format("%c%s%cS%s%s", sep, name.c_str(), sep, number.c_str(), partner.c_str())
                    : Format("%s%cS%s%s", name.c_str(), sep, number.c_str(), partner.c_str());
      break;
    case NamingMode::NumberName:
      part = prefix ? Format("%cS%s%s%c%s", sep, number.c_str(), partner.c_str(), sep, name.c_str())
                    : Format("S%s%s%c%s", number.c_str(), partner.c_str(), sep, name.c_str());
      break;
    default: break;
    }
    record.nameParts.push_back(CutText(part, 260));
    // Kept in step with nameParts: the same index gives a part and the number of the sample it
    // belongs to.
    record.namePartNumbers.push_back(s.number);
  }

  // Equal names (case ignored) are told apart by a running number.
  if (mode == NamingMode::Name) {
    // The first of several equal names stays as it is; later ones are put in upper case and
    // numbered from 1. _Kick, _KICK and _kick become _Kick, _KICK_1 and _KICK_2. Case has to be
    // ignored because Windows file names that differ only in case mean the same file.
    for (std::size_t i = 0; i < record.nameParts.size(); ++i) {
      int counter = 1;
      const std::string upper = UpperCaseCopy(record.nameParts[i]);
      for (std::size_t j = i + 1; j < record.nameParts.size(); ++j)
        if (UpperCaseCopy(record.nameParts[j]) == upper)
          record.nameParts[j] = Format("%s%c%d", UpperCaseCopy(record.nameParts[j]).c_str(), sep, counter++);
    }
  }
  // Parts are cut at 260 characters, so the starting value of 262 is larger than any of them and
  // the first part always becomes the shortest so far.
  std::size_t longest = 0, shortest = 262;
  for (const std::string& part : record.nameParts) {
    if (part.size() > longest) {
      longest = part.size();
      record.longestPart = part;
    }
    if (part.size() < shortest) {
      shortest = part.size();
      record.shortestPart = part;
    }
  }
  record.namePartCount = static_cast<std::int32_t>(record.nameParts.size());
  record.prefixMode = prefix ? 1 : 0;
  return r;
}

namespace {

// The first title line of the file-name screen.
std::string NamingItemLine(CallContext& ctx, const NamingRequest& request, const std::string& samplerText,
                           const std::string& itemWord, const std::string& bankName) {
  const std::string head = Format("PROCESSING ITEM %d/%d - ", request.itemIndex, request.itemCount);
  DetailTextRecord text;
  DescribeLocationWithArticle(ctx, 0, 1, request.source, &text);
  if (request.objectKind == 3 || request.objectKind == 4) {
    std::string line = head + Format("%s FROM %s %s ", samplerText.c_str(), UpperCaseCopy(itemWord).c_str(),
                                     UpperCaseCopy(bankName).c_str());
    // The text that follows takes 13 columns for a one-character location, as in ON DISK IN A:
    // with its colon. When fewer than 13 of the 78 columns are left, the bank name is dropped and
    // the location keeps its place.
    if (78 - static_cast<int>(line.size()) < 13)
      line = head + Format("%s FROM %s ", samplerText.c_str(), UpperCaseCopy(itemWord).c_str());
    return line + Format("ON DISK IN %s:", text.shortName.c_str());
  }
  if (request.objectKind == 2) {
    std::string line = head + Format("%s FROM %s%s", samplerText.c_str(), UpperCaseCopy(itemWord).c_str(),
                                     bankName.empty() ? "" : (" " + UpperCaseCopy(bankName)).c_str());
    // The word ON with its two spaces takes four columns, so a room of 9 leaves 5 for the file
    // name. With less room than that the file name is left out altogether.
    const int room = 74 - static_cast<int>(line.size());
    if (room >= 9) line += Format(" ON %s", ShortenExtractFileName(ctx, text.shortName, room - 4).c_str());
    return line;
  }
  const std::string line = head + Format("%s FROM ", samplerText.c_str());
  int extensionLength = 0;
  const std::string base = CopyNameWithoutExtension(ctx, text.shortName, &extensionLength);
  const std::string extension = UpperCaseCopy(CopyFileExtension(ctx, text.shortName, nullptr));
  // The extension is kept only if at least 12 columns remain for the base name: a room of 20 with
  // an extension length of 4 gives the base name 16. Otherwise the base name is cut to the whole
  // room and the extension goes. The lower limit of 0 matters because a negative room would turn
  // into a huge size in the cast.
  const int room = 78 - static_cast<int>(line.size());
  if (room - extensionLength >= 12) return line + ShortenExtractFileName(ctx, base, room - extensionLength) + extension;
  return line + CutText(base, static_cast<std::size_t>(std::max(room, 0)));
}

} // namespace

// Names the targets of one item and returns the current screen object, which a screen shown here
// may have replaced. *status is 1 when the names stand in the request and 2 after a failure or a
// cancel. *askedUser tells whether the file-name screen was opened, and *problemShown whether the
// user has already seen the problem. Each of the output pointers may be null.
EventObject* DeriveSampleTargetNames(CallContext& ctx, EventObject* current, int* depth, NamingRequest& request,
                                     PortSettings* playerContext, int progressLevel, int* askedUser,
                                     ResultRecord* result, int* problemShown, int* status) {
  int ownStatus = 1, ownAsked = 0, ownShown = 0;
  int& st = status != nullptr ? *status : ownStatus;
  int& asked = askedUser != nullptr ? *askedUser : ownAsked;
  int& shown = problemShown != nullptr ? *problemShown : ownShown;
  st = 1;
  asked = 0;
  shown = 0;
  ResultRecord r = InitResultRecord();
  int cancelled = 0;

  // The working lists.
  SampleNamingRecord naming = NewSampleNamingRecord(ctx);
  naming.samplerType = request.samplerType;
  naming.imageType = request.imageType;
  if (request.bankSamples != nullptr) naming.bankSamples = *request.bankSamples;
  if (request.sf2Samples != nullptr) naming.sf2Samples = *request.sf2Samples;
  if (request.eiiiSamples != nullptr) naming.eiiiSamples = *request.eiiiSamples;
  if (request.akaiSamples != nullptr) naming.akaiSamples = *request.akaiSamples;
  naming.akaiVolumeIndex = request.akaiVolumeIndex;
  naming.source = request.source;
  naming.bankRecord = request.bankRecord;
  naming.sf2Info = request.sf2Info;
  naming.totalSamples = request.totalSamples;
  naming.convertibleSamples = request.convertibleSamples;
  naming.invalidSamples = request.invalidSamples;
  naming.selectMarkA = request.selectMarkA;
  naming.selectMarkB = request.selectMarkB;
  // When linked samples are extracted as stereo, the list is rebuilt so that its entries match the
  // files to be written. The three counts have to change with it, since the name format and the
  // screen texts rely on them. stereoJoined makes the formatter look for partners.
  if (request.samplerType == kSamplerSoundFont && PrefTables().ExtractLinkedAsStereo[kSamplerSoundFont] == 1 &&
      request.sf2Info != nullptr) {
    Sf2SampleList joined;
    Sf2ExtractionListCounts counts;
    r = PrepareSf2ExtractionList(ctx, request.sf2Info->header, naming.sf2Samples, joined, &counts);
    if (r.ok()) {
      naming.sf2Samples = std::move(joined);
      naming.totalSamples = counts.listed;
      naming.convertibleSamples = counts.listedUsable;
      naming.invalidSamples = counts.listedOther;
      naming.stereoJoined = 1;
    }
  } else if (request.samplerType == kSamplerSp12) {
    // This type's list is reduced to the entries the copy keeps, and the totals are taken from
    // that copy for the same reason as above.
    int kept = 0, skipped = 0, marked = 0, others = 0;
    ResultRecord copied = InitResultRecord();
    naming.bankSamples = CopySampleListByFlag(ctx, 2, naming.bankSamples, &kept, &copied, &skipped, &marked, &others);
    naming.totalSamples = kept;
    naming.convertibleSamples = marked;
    naming.invalidSamples = others;
  }
  // -1 stands for a count that was not determined. A total of 8 with both counts at -1 is treated
  // as 8 convertible samples and no invalid ones.
  if (naming.convertibleSamples == -1) naming.convertibleSamples = naming.totalSamples;
  if (naming.invalidSamples == -1) naming.invalidSamples = 0;

  // Must follow the list changes above: the total decides between a running number and no part,
  // and stereoJoined decides whether pairs are searched for.
  if (r.ok()) r = FormatExtractItemName(ctx, naming);

  std::string wav, family;
  if (r.ok()) r = GetExtractSamplerName(ctx, kSamplerWav, 0, 0, &wav);
  if (r.ok()) r = GetExtractSamplerName(ctx, request.samplerType, 0, 0, &family);

  // The proposal.
  std::string bankName;
  const char* itemWord = "BANK";
  if (request.samplerType == kSamplerSoundFont) {
    if (request.sf2Info != nullptr) bankName = StripCharacter(ctx, request.sf2Info->header.name, ' ', 1);
  } else if (request.samplerType == kSamplerEmulatorI || request.samplerType == kSamplerSp12) {
    itemWord = "SOUNDS";
  } else if (request.samplerType == kSamplerAkai) {
    itemWord = "VOLUME";
    if (request.akaiVolumeIndex != nullptr) {
      bankName = StripCharacter(ctx, request.akaiVolumeIndex->indexData.volumeName, ' ', 1);
      // This text stands for a volume without a name, so it is cleared and does not end up in the
      // file names.
      if (UpperCaseCopy(bankName) == "NOT NAMED") bankName.clear();
    }
  } else if (request.bankRecord != nullptr) {
    bankName = StripCharacter(ctx, request.bankRecord->name, ' ', 1);
  }
  std::string proposal;
  DetailTextRecord sourceText;
  DescribeLocationWithArticle(ctx, 0, 1, request.source, &sourceText);
  // Object kinds 2 to 4 are proposed under their bank or volume name, the others under the name of
  // the source file.
  if (request.objectKind >= 2 && request.objectKind <= 4) proposal = MakeSafeFileNameEx(ctx, 0, 1, bankName);
  else proposal = CopyNameWithoutExtension(ctx, sourceText.shortName, nullptr);
  // An empty proposal, for instance from a volume without a name, is replaced by the sampler's
  // name and the item word, such as VOLUME or SOUNDS.
  if (proposal.empty()) proposal = MakeSafeFileNameTrimmed(ctx, 0, family) + itemWord;

  // A single dash counts as no folder, just like an empty path. The requests below then carry only
  // the WAV image type to find the folder by.
  const bool folderGiven = !request.target.fullPath.empty() && request.target.fullPath != "-";
  FileNameRecord chosen;
  InitFileNameRecord(ctx, &chosen);
  // Even one sample makes a set when the preferences gave it a part, because its file name is then
  // a prefix and a suffix.
  const bool fileSet =
      naming.totalSamples > 1 || (naming.namesFromFormat == 1 && naming.namePartCount > 0);
  FileNameSpec composed;
  InitFileNameSpec(ctx, &composed);
  int showScreen = 0;
  // With a common prefix one name is composed for the whole item; without it, the other branch
  // settles a complete name for each sample.
  if (r.ok() && naming.prefixMode == 1) {
    composed.Mode = fileSet ? 1 : 0;
    composed.FolderImageType = kWavImageType;
    composed.ExtensionImageType = kWavImageType;
    composed.UseFolderText = folderGiven ? 1 : 0;
    composed.FolderText = folderGiven ? request.target.fullPath : std::string();
    composed.BaseName = proposal;
    // The fit is tested with the longest part: if that one fits behind the prefix, the shorter
    // ones do as well.
    composed.ExtraText = naming.longestPart;
    r = ComposeFileNameSpec(ctx, &composed);
    if (r.ok() && composed.Fits != 1)
      r = MakeResult(1620, 'E',
                     "It's not possible to derive a target file name/prefix, probably because too many subfolders are "
                     "being used and available file name size is limited. Please consider changing the destination "
                     "folder.");
    int found = 0;
    if (r.ok() && fileSet) {
      // The prefix is searched together with all the parts, since it is of use only if it suits
      // every file of the set.
      r = MakeUniqueFileSetName(ctx, composed.Result, 0, 0, naming.namePartCount, naming.nameParts, nullptr, 0, 0,
                                &chosen, &found);
    } else if (r.ok()) {
      UniqueFileNameRequest unique;
      unique.nameMode = 1;
      // A single sample that is not a set can still have a part, such as _S7 from the number
      // fallback; it is then handed over as extra text.
      unique.useExtraText = naming.longestPart.empty() ? 0 : 1;
      unique.extraText = naming.longestPart;
      r = MakeUniqueFileName(ctx, composed.Result, unique, &chosen, &found);
    }
    if (r.ok() && found == 0) {
      // Under automation nobody can be asked, so the lack of a unique name becomes an error.
      // Otherwise the composed name is offered on the screen for the user to change.
      if (request.autoSolveProblems == 1)
        r = MakeResult(1621, 'E',
                       Format("It's not possible to derive a unique target %s file name/prefix for item %d/%d, "
                              "probably because too many subfolders are being used and available file name size is "
                              "limited. Please consider changing the destination folder.",
                              wav.c_str(), request.itemIndex, request.itemCount));
      else {
        chosen = composed.Result;
        showScreen = 1;
      }
    }
    if (r.ok() && request.autoTargetNames == 0) showScreen = 1;
  } else if (r.ok()) {
    // Collects the locations given out in this loop, so that a later sample is checked against
    // names whose files do not exist yet. This branch leaves showScreen at 0, so complete names
    // are never put before the user.
    LocationList taken;
    for (std::size_t i = 0; i < naming.nameParts.size() && r.ok(); ++i) {
      UniqueNameRequest unique;
      InitUniqueNameRequest(ctx, &unique);
      unique.kind = 1;
      unique.folderImageType = kWavImageType;
      unique.useFolderText = folderGiven ? 1 : 0;
      unique.folderText = folderGiven ? request.target.fullPath : std::string();
      unique.extensionImageType = kWavImageType;
      unique.baseName = naming.nameParts[i];
      unique.nameMode = 1;
      // For the first sample the list is still empty; from the second one on, the other check mode
      // is used along with the list.
      unique.checkWhere = i == 0 ? 0 : 2;
      unique.locationList = &taken;
      r = GenerateUniqueFileName(ctx, &unique);
      if (r.ok() && unique.found != 1)
        r = MakeResult(1724, 'E',
                       Format("It's not possible to determine unique %s file names for the samples that will be "
                              "extracted. You may have to clean up the destination folder or change the folder in "
                              "the Preferences menu.",
                              wav.c_str()));
      if (!r.ok()) break;
      // The part becomes the base name that was actually granted, as the request has to report the
      // final names.
      naming.nameParts[i] = unique.resultRecord.baseName;
      taken.push_back(unique.resultRecord.location);
      chosen = unique.resultRecord;
    }
    std::size_t longest = 0, shortest = 262;
    for (const std::string& part : naming.nameParts) {
      if (part.size() > longest) longest = part.size(), naming.longestPart = part;
      if (part.size() < shortest) shortest = part.size(), naming.shortestPart = part;
    }
  }

  // The file-name screen.
  if (r.ok() && showScreen == 1 && naming.totalSamples > 0) {
    asked = 1;
    std::string upperFamily = UpperCaseCopy(family);
    const std::string samplerText = upperFamily + " SAMPLES";
    const bool several = naming.totalSamples > 1;
    // A single sample with a part from the preferences is asked for by prefix too, in line with
    // the file-set test above.
    const char* what = several ? "PREFIX FOR THE " : (naming.namesFromFormat == 1 && naming.namePartCount > 0)
                                                         ? "PREFIX FOR THE "
                                                         : "NAME FOR THE ";
    FileNameRequest screen;
    InitFileNameRequest(ctx, &screen);
    screen.proposal = chosen;
    SetNamingFieldsFromSpec(ctx, composed, &screen);
    // A pending number means that suffixes are still to follow, so the screen is told it is
    // dealing with a prefix and not with one finished file name.
    screen.singleFile = chosen.numberPending == 1 ? 0 : 1;
    screen.newFileText = several ? "-- NEW FILES ------" : "-- NEW FILE -------";
    screen.purposeText = "target";
    screen.nounText = Format("%s file", wav.c_str());
    screen.kindText = chosen.numberPending == 1 ? "prefix" : "filename";
    screen.titleKind = 2;
    screen.title = Format("%s\nPLEASE SELECT A %sTARGET %s FILE%s",
                          NamingItemLine(ctx, request, samplerText, itemWord, bankName).c_str(), what, wav.c_str(),
                          several ? "(S)" : "");
    std::string from;
    if (request.hasSamples == 1) from = Format("selected %s %s", family.c_str(), several ? "samples" : "sample");
    else if (several) from = Format("all %s %s", family.c_str(), "samples");
    else from = Format("%s %s", family.c_str(), "sample");
    screen.introLine1 =
        Format("Ready to create %s from %s", Format(several ? "%s files" : "%s file", wav.c_str()).c_str(),
               from.c_str());
    std::string label;
    (void)GetExtractKindLabel(ctx, request.imageType, &label); // an unknown type leaves the label empty
    const std::string itemLower = request.samplerType == kSamplerAkai ? "volume"
                                  : (request.samplerType == kSamplerEmulatorI || request.samplerType == kSamplerSp12)
                                      ? "sounds"
                                      : "bank";
    // The leading space belongs to the name, so an item without one leaves no double space in the
    // line.
    const std::string fittedBank = bankName.empty() ? "" : " " + FitTextToWidth(ctx, bankName, 16, 0, 0);
    // The file name gets what is left of 77 columns after the text and one space: after 40
    // characters of text it may take 36.
    std::string where;
    if (request.objectKind == 2) {
      where = Format("in %s%s %s", itemLower.c_str(), fittedBank.c_str(),
                     Format("in %s file", label.c_str()).c_str());
      where += " " + ShortenExtractFileName(ctx, sourceText.shortName, 77 - static_cast<int>(where.size()) - 1);
    } else if (request.objectKind == 3 || request.objectKind == 4) {
      where = Format("in %s%s %s %s", itemLower.c_str(), fittedBank.c_str(),
                     Format("on %s in drive", label.c_str()).c_str(), sourceText.shortName.c_str());
    } else {
      where = Format("in %s file", label.c_str());
      where += " " + ShortenExtractFileName(ctx, sourceText.shortName, 77 - static_cast<int>(where.size()) - 1);
    }
    screen.introLine2 = where;
    // With 5 convertible and 2 invalid samples this reads (5 of 7 samples will be converted, the
    // others are invalid).
    screen.introLine3 =
        Format("(%d of %d %s will be converted%s)", naming.convertibleSamples, naming.totalSamples,
               naming.totalSamples == 1 ? "sample" : "samples",
               naming.invalidSamples > 1 ? ", the others are invalid"
                                         : naming.invalidSamples == 1 ? ", the other is invalid" : "");
    if (chosen.numberPending == 1) {
      std::string suffix = naming.convertibleSamples == 1 ? "A suffix will be " : "Suffixes will be ";
      if (naming.convertibleSamples == 0) {
        suffix += "appended to the specified prefix.";
      } else {
        suffix += "added, e.g. <prefix>";
        // The example suffix must share 76 columns with the text, a dot and the extension. The
        // plural text is 37 characters long, so a three-letter extension leaves 35. The shortest
        // part is used as the example because it is the most likely to fit uncut.
        const int room = 76 - static_cast<int>(suffix.size()) - 1 - static_cast<int>(chosen.extension.size());
        suffix += FitTextToWidth(ctx, naming.shortestPart, room, 1, 0) + "." + chosen.extension;
      }
      screen.introLine4 = suffix;
      // The screen gets all suffixes, because a prefix typed by the user concerns every file of
      // the set and not just the example.
      screen.memberSuffixCount = naming.namePartCount;
      screen.memberSuffixes = naming.nameParts;
    } else {
      screen.introLine4 = " ";
    }
    int s = 1;
    ResultRecord screenResult = InitResultRecord();
    current = RunFileNameScreen(ctx, current, depth, &screen, playerContext, progressLevel, &screenResult, &s);
    if (s == 1) {
      chosen = screen.result;
    } else {
      // Leaving the screen counts as shown, so no second message follows. The separate cancel flag
      // is needed because the screen's result may itself be free of errors.
      shown = 1;
      cancelled = 1;
      r = screenResult;
      st = 2;
    }
  }

  if (!r.ok() || cancelled == 1) {
    st = 2;
    // Under automation an error of severity E, such as 1620, 1621 or 1724, is only handed back
    // through result; severity F is shown in any case.
    if (!r.ok() && cancelled == 0 && (request.autoSolveProblems == 0 || r.severity == 'F')) {
      current = ShowResultScreen(ctx, r, current, 0, depth);
      shown = 1;
    }
  } else {
    // Written only here, so a failure or a cancel leaves these request fields as they were.
    // prefixMode tells how to read nameParts: as suffixes to targetName when 1, as complete names
    // when 0.
    request.targetName = chosen;
    request.namePartCount = naming.namePartCount;
    request.prefixMode = naming.prefixMode;
    request.nameParts = naming.nameParts;
    request.namePartNumbers = naming.namePartNumbers;
  }
  if (result != nullptr) *result = r;
  return current;
}

} // namespace qorv
