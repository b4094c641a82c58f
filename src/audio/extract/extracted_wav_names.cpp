/*
 * Derives the target names of the WAV files made from one item's samples. A naming object copies
 * the request's lists into a naming record, has the marked samples turned into name parts, and
 * then either composes one prefix for them or makes each part a unique whole name. The steps share
 * one result, and the later ones do their work only while it is good. The name screen may follow a
 * composed prefix, and the request receives its names only when nothing failed and the user did
 * not leave that screen.
 */
#include "audio/extract/extracted_wav_names.h"

#include <algorithm>

#include "audio/extract/extract_texts.h"
#include "audio/extract/extraction_traits.h"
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
#include "platform/paths.h"
#include "prefs/default_folders.h"
#include "prefs/preference_tables.h"
#include "prefs/working_folders.h"
#include "records/file_name_request.h"
#include "samplers/sf2/sf2_lookups.h"
#include "samplers/sf2/sf2_parser.h"
#include "samplers/sp12/sp12_items.h"
#include "screen/result_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr char kNameSeparator = '_';

// For sample 7 named KICK, with numbers two digits wide and a prefix in front, Number gives _S07,
// Name _KICK, NameNumber _KICK_S07 and NumberName _S07_KICK. Sequence ignores both and counts the
// samples from 1; None makes no parts at all.
enum class NamingMode { None, Sequence, Number, Name, NameNumber, NumberName };

// Counts the characters of the printed value, so 0 has width 1 and a minus sign would count as
// well.
int DecimalDigits(std::int64_t value) { return static_cast<int>(Format("%lld", static_cast<long long>(value)).size()); }

// One sample to be named.
struct NamedSample {
  std::int32_t number = 0;
  std::string name;
  // With -1 the sample is named alone; otherwise the partner's number is added to parts that carry
  // the sample's own number.
  std::int32_t partner = -1; // joined SoundFont pair
  std::string partnerName;
};

// A sample is taken when its status equals either of the two marks, so a caller can let two states
// pass in one run.
bool IsMarkedStatus(const SampleNamingRecord& record, std::int32_t status) {
  return status == record.selectMarkA || status == record.selectMarkB;
}

// The marked samples of the record's list, in list order, one reader for
// each kind of list; r set only where the list cannot be read.
using NamedSampleReader = void (*)(CallContext& ctx, const SampleNamingRecord& record,
                                   std::vector<NamedSample>& samples, ResultRecord& r);

void ReadEiiiNamedSamples(CallContext& /*ctx*/, const SampleNamingRecord& record, std::vector<NamedSample>& samples,
                          ResultRecord& /*r*/) {
  for (const EiiiSample& s : record.eiiiSamples)
    if (IsMarkedStatus(record, s.status)) samples.push_back({s.number, s.name, -1, {}});
}

void ReadSf2NamedSamples(CallContext& ctx, const SampleNamingRecord& record, std::vector<NamedSample>& samples,
                         ResultRecord& r) {
  // The bank is parsed at the first marked sample that may have a partner and then kept for the
  // rest of the list; a list without such samples costs no parsing.
  std::optional<Sf2Bank> pdta;
  for (const Sf2Sample& s : record.sf2Samples) {
    if (!IsMarkedStatus(record, s.status)) continue;
    NamedSample named{s.number, s.name, -1, {}};
    if (record.stereoJoined == 1 && (s.sampleType == 2 || s.sampleType == 3)) {
      if (!pdta) {
        pdta = NewSf2Bank(ctx);
        if (record.sf2Info != nullptr) r = ParseSf2Pdta(ctx, record.sf2Info->header, *pdta);
        if (!r.ok()) return;
      }
      Sf2Sample partner, self;
      // A link that leads to no sample ends the reading with an error, so the item gets no names
      // rather than a half-named pair.
      r = FindSf2Sample(ctx, pdta->samples, s.link, partner);
      if (!r.ok()) return;
      // Named as a pair only when it is written as one: two sides that make a stereo pair.
      int kind = 0;
      // The lookup of the sample itself is only a condition: if it fails, r stays good, kind stays
      // 0 and the sample is named as a single one.
      if (FindSf2Sample(ctx, pdta->samples, s.number, self).ok()) r = CheckSf2StereoPair(ctx, self, partner, &kind);
      if (!r.ok()) return;
      if (kind == 2) {
        named.partner = partner.number;
        // With this option the name becomes the form that MatchStereoPairNames returns for this
        // side of the pair; otherwise the sample's own name stays.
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
}

void ReadAkaiNamedSamples(CallContext& /*ctx*/, const SampleNamingRecord& record, std::vector<NamedSample>& samples,
                          ResultRecord& /*r*/) {
  // The sample list has priority. The volume's index is read only when that list is empty, and if
  // there is no index either, no samples result and r stays good.
  if (!record.akaiSamples.empty()) {
    for (const AkaiSample& s : record.akaiSamples)
      if (IsMarkedStatus(record, s.status)) samples.push_back({s.number, s.name, -1, {}});
  } else if (record.akaiVolumeIndex != nullptr) {
    // Index entries are taken without a mark test, so the whole volume is named.
    for (const DiskIndexEntry& e : record.akaiVolumeIndex->entries) samples.push_back({e.number, e.name, -1, {}});
  }
}

void ReadBankNamedSamples(CallContext& /*ctx*/, const SampleNamingRecord& record, std::vector<NamedSample>& samples,
                          ResultRecord& /*r*/) {
  for (const BankSample& s : record.bankSamples)
    if (IsMarkedStatus(record, s.status)) samples.push_back({s.number, s.name, -1, {}});
}

struct NamedSampleListOps {
  SampleListRecord list;
  NamedSampleReader read;
};

// Ties each kind of sample list to its reader. A kind without a row here is read by nobody and
// yields no samples and no error, so a new list kind needs a row as well as a reader.
constexpr NamedSampleListOps kNamedSampleListOps[] = {
    {SampleListRecord::kEiiiSamples, ReadEiiiNamedSamples},
    {SampleListRecord::kSf2Samples, ReadSf2NamedSamples},
    {SampleListRecord::kAkaiSamples, ReadAkaiNamedSamples},
    {SampleListRecord::kBankSamples, ReadBankNamedSamples},
};

std::string NamingPartName(CallContext& ctx, const std::string& name) {
  return MakeSafeFileNameTrimmed(ctx, 0, StripCharacter(ctx, name, ' ', 2));
}

// The format of the name parts: by the preference of the type's naming
// group, else by sample number or a running number; *prefix false when the
// parts are the whole names.
NamingMode ChooseNamingMode(CallContext& ctx, const SamplerTypeInfo& info, SampleNamingRecord& record, bool* prefix) {
  NamingMode mode = NamingMode::None;
  // The type's two attributes for names and numbers select the preference that applies: group 1
  // uses the numbered rule, group 2 the named rule, and any other result ignores both preferences.
  const int group = GetPairSelection(ctx, info.SampleNames, info.SampleNumbers);
  if (group == 1) {
    // Set as soon as a preference decides, even where the mode ends as None. Later steps therefore
    // also test the part count before they treat a single sample as needing a suffix.
    record.namesFromFormat = 1;
    switch (Prefs().ExtractNameRuleNumbered) {
    case 1: mode = NamingMode::Name; break;
    case 2: mode = NamingMode::NameNumber; break;
    case 3: mode = NamingMode::NumberName; break;
    // Rules 4 to 6 give the same formats as 1 to 3, but as whole file names: prefix turns false,
    // which later leads to one unique name per sample instead of a common prefix.
    case 4: mode = NamingMode::Name; *prefix = false; break;
    case 5: mode = NamingMode::NameNumber; *prefix = false; break;
    case 6: mode = NamingMode::NumberName; *prefix = false; break;
    // Rule 0 and values outside 1 to 6 come here and give the plain sample number behind a prefix.
    default: mode = NamingMode::Number; break;
    }
  } else if (group == 2) {
    record.namesFromFormat = 1;
    switch (Prefs().ExtractNameRuleNamed) {
    // A lone sample needs no running number, so it gets no part and its file bears the composed
    // name alone. With 2 or more samples the parts become running numbers.
    case 0: mode = record.totalSamples > 1 ? NamingMode::Sequence : NamingMode::None; break;
    case 2: mode = NamingMode::Name; *prefix = false; break;
    default: mode = NamingMode::Name; break;
    }
  } else if (info.SampleNumbers == 1) {
    // Without a preference group the sample number is used if the type has numbers; otherwise
    // several samples are just counted.
    mode = NamingMode::Number;
  } else {
    mode = record.totalSamples > 1 ? NamingMode::Sequence : NamingMode::None;
  }
  return mode;
}

} // namespace

SampleNamingRecord NewSampleNamingRecord(CallContext& ctx) {
  SampleNamingRecord record;
  InitSampleNamingRecord(ctx, &record);
  return record;
}

void InitSampleNamingRecord(CallContext& ctx, SampleNamingRecord* record) {
  *record = SampleNamingRecord{};
  // The location gets its start values from its own routine, which must come after the assignment
  // or the assignment would overwrite them.
  InitLocation(ctx, &record->source);
}

// Fills the name parts and their numbers from the marked samples, with the longest and shortest
// part for later use. Everything from an earlier call is cleared first, so a record can be
// formatted again. An early return leaves prefixMode at 1 and the part count at 0, which callers
// read as one composed name without suffixes.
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

  bool prefix = true;
  const NamingMode mode = ChooseNamingMode(ctx, info, record, &prefix);

  // The samples, in list order.
  std::vector<NamedSample> samples;
  // The reader runs before the test for None, so a list that cannot be read is reported even where
  // no parts would be made from it.
  for (const NamedSampleListOps& ops : kNamedSampleListOps)
    if (ops.list == SampleListTraitsOf(record.samplerType).list) ops.read(ctx, record, samples, r);
  if (!r.ok()) return r;
  if (mode == NamingMode::None) return r;

  int width = 0;
  if (mode == NamingMode::Sequence) {
    // The width comes from the count of samples read, so 12 samples are numbered 01 to 12.
    width = DecimalDigits(static_cast<std::int64_t>(samples.size()));
  } else {
    // All numbers are padded to the longest one, partners included, so the names line up when
    // sorted: with samples 7 and 112 the width is 3 and sample 7 becomes S007.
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
    if (s.partner != -1) {
      const std::string p = FormatZeroPaddedNumber(ctx, s.partner, width);
      // Behind a prefix the partner gets its own separator, as in _S07_S08; in whole names it
      // follows directly, as in S07S08.
      partner = prefix ? Format("%cS%s", sep, p.c_str()) : Format("S%s", p.c_str());
    }
    std::string part;
    switch (mode) {
    case NamingMode::Sequence:
      // No test of prefix is needed here, because the rules that turn it off never choose this
      // mode.
      part = Format("%c%s", sep, FormatZeroPaddedNumber(ctx, ++sequence, width).c_str());
      break;
    case NamingMode::Number:
      part = prefix ? Format("%cS%s%s", sep, number.c_str(), partner.c_str())
                    : Format("S%s%s", number.c_str(), partner.c_str());
      break;
    case NamingMode::Name:
      // This form holds no number, neither the sample's nor its partner's, so samples with the
      // same name give equal parts; the pass after this loop deals with them.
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
    // Each part is pushed together with its sample number, so the same index in both lists belongs
    // to one sample. Keep the two in step when changing this loop.
    record.nameParts.push_back(CutText(part, 260));
    record.namePartNumbers.push_back(s.number);
  }

  // Equal names (case ignored) are told apart by a running number.
  if (mode == NamingMode::Name) {
    // The first of equal names stays as it is and the later ones are rewritten in capitals: _Kick,
    // _KICK, _kick become _Kick, _KICK_1, _KICK_2. A number made here can equal a name further on,
    // which the next passes then number in turn: _Kick, _Kick, _Kick_1 end as _Kick, _KICK_1,
    // _KICK_1_1.
    for (std::size_t i = 0; i < record.nameParts.size(); ++i) {
      int counter = 1;
      const std::string upper = UpperCaseCopy(record.nameParts[i]);
      for (std::size_t j = i + 1; j < record.nameParts.size(); ++j)
        if (UpperCaseCopy(record.nameParts[j]) == upper)
          record.nameParts[j] = Format("%s%c%d", UpperCaseCopy(record.nameParts[j]).c_str(), sep, counter++);
    }
  }
  // The start value for the shortest lies above the 260 characters a part is cut to. Both
  // comparisons are strict, so the first of several equally long parts is kept, and without parts
  // both texts stay empty.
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
    // The words ON DISK IN with a one-letter drive and its colon take 13 columns. If fewer are
    // left of the 78, the bank name is dropped: a line of 65 characters keeps it, one of 66 does
    // not.
    if (78 - static_cast<int>(line.size()) < 13)
      line = head + Format("%s FROM %s ", samplerText.c_str(), UpperCaseCopy(itemWord).c_str());
    return line + Format("ON DISK IN %s:", text.shortName.c_str());
  }
  if (request.objectKind == 2) {
    std::string line = head + Format("%s FROM %s%s", samplerText.c_str(), UpperCaseCopy(itemWord).c_str(),
                                     bankName.empty() ? "" : (" " + UpperCaseCopy(bankName)).c_str());
    // The word ON with its spaces takes 4 columns, so the file name gets room - 4. At 65
    // characters the room is 9 and the name gets 5 columns; from 66 on the file is left out.
    const int room = 74 - static_cast<int>(line.size());
    if (room >= 9) line += Format(" ON %s", ShortenExtractFileName(ctx, text.shortName, room - 4).c_str());
    return line;
  }
  const std::string line = head + Format("%s FROM ", samplerText.c_str());
  int extensionLength = 0;
  const std::string base = CopyNameWithoutExtension(ctx, text.shortName, &extensionLength);
  const std::string extension = UpperCaseCopy(CopyFileExtension(ctx, text.shortName, nullptr));
  const int room = 78 - static_cast<int>(line.size());
  // The base is shortened and the extension put back whole, so the kind of file stays readable.
  // This needs at least 12 columns for the base.
  if (room - extensionLength >= 12) return line + ShortenExtractFileName(ctx, base, room - extensionLength) + extension;
  // With less room the extension is given up and the base cut hard. The lower limit of 0 matters:
  // a negative room turned into an unsigned size would become huge and cut nothing.
  return line + CutText(base, static_cast<std::size_t>(std::max(room, 0)));
}

// The target names of one item's samples, step by step; what the steps
// share lives here for one call.
class TargetNaming {
public:
  // A null status, askedUser or problemShown is replaced by a member of the object, so the steps
  // write through the references without testing for null. The request, the context and the passed
  // variables must outlive the object.
  TargetNaming(CallContext& ctx, EventObject* current, int* depth, NamingRequest& request, PortSettings* playerContext,
               int progressLevel, int* askedUser, int* problemShown, FlowOutcome* status)
      : ctx_(ctx), current_(current), depth_(depth), request_(request), playerContext_(playerContext),
        progressLevel_(progressLevel), st_(status != nullptr ? *status : ownStatus_),
        asked_(askedUser != nullptr ? *askedUser : ownAsked_), shown_(problemShown != nullptr ? *problemShown : ownShown_),
        naming_(NewSampleNamingRecord(ctx)) {}

  EventObject* Run(ResultRecord* result);

private:
  void FillNamingLists();
  void Propose();
  void ComposePrefix();
  void MakeUniqueParts();
  void AskName();
  std::string SourceWhere(const std::string& label) const;

  CallContext& ctx_;
  EventObject* current_;
  int* depth_;
  NamingRequest& request_;
  PortSettings* playerContext_;
  const int progressLevel_;
  FlowOutcome ownStatus_ = FlowOutcome::Done;
  int ownAsked_ = 0, ownShown_ = 0;
  FlowOutcome& st_;
  int& asked_;
  int& shown_;
  // The shared result of all steps. Each step that can fail leaves its error here, and Run tests
  // it before going on.
  ResultRecord r_ = InitResultRecord();
  // Kept apart from r_, because the user can leave the name screen while its result is still good;
  // Run must treat that as an end too.
  int cancelled_ = 0;
  SampleNamingRecord naming_;
  std::string wav_, family_;

  // The proposal and the name chosen.
  std::string bankName_;
  std::string itemWord_ = "BANK";
  std::string proposal_;
  DetailTextRecord sourceText_;
  // An empty target path and a single "-" both mean that no folder was given; the WAV type's own
  // folder settings apply then.
  bool folderGiven_ = false;
  // True when the chosen name is a prefix that takes suffixes, false when it is the complete name
  // of one file.
  bool fileSet_ = false;
  FileNameRecord chosen_;
  FileNameSpec composed_;
  // Set only while a prefix is composed, so whole names made from the samples do not lead to the
  // name screen, even when automatic target names are off.
  int showScreen_ = 0;
};

EventObject* TargetNaming::Run(ResultRecord* result) {
  // The outputs are reset first, so the caller never sees values of an earlier item when a step
  // fails.
  st_ = FlowOutcome::Done;
  asked_ = 0;
  shown_ = 0;
  FillNamingLists();
  if (r_.ok()) r_ = FormatExtractItemName(ctx_, naming_);
  if (r_.ok()) r_ = GetExtractSamplerName(ctx_, kSamplerWav, 0, 0, &wav_);
  if (r_.ok()) r_ = GetExtractSamplerName(ctx_, request_.samplerType, 0, 0, &family_);
  // Runs without a test of r_ because it reports no error itself; it prepares the fields that the
  // next steps read.
  Propose();
  if (r_.ok() && naming_.prefixMode == 1) ComposePrefix();
  else if (r_.ok()) MakeUniqueParts();
  if (r_.ok() && showScreen_ == 1 && naming_.totalSamples > 0) AskName();

  // On this path the request keeps the names it had, so the caller must look at the status before
  // using them.
  if (!r_.ok() || cancelled_ == 1) {
    st_ = FlowOutcome::Failed;
    // An unattended run keeps quiet about errors unless the severity is F. After the user left the
    // name screen nothing is shown here, since that screen has already marked the problem as
    // shown.
    if (!r_.ok() && cancelled_ == 0 && (request_.autoSolveProblems == 0 || r_.severity == 'F')) {
      current_ = ShowResultScreen(ctx_, r_, current_, 0, depth_);
      shown_ = 1;
    }
  } else {
    request_.targetName = chosen_;
    request_.namePartCount = naming_.namePartCount;
    request_.prefixMode = naming_.prefixMode;
    request_.nameParts = naming_.nameParts;
    request_.namePartNumbers = naming_.namePartNumbers;
  }
  if (result != nullptr) *result = r_;
  return current_;
}

// The working lists, with SoundFont stereo pairs joined where the option
// says so and only the SP-12's flagged samples.
void TargetNaming::FillNamingLists() {
  naming_.samplerType = request_.samplerType;
  naming_.imageType = request_.imageType;
  // The lists are copied because joining and filtering below replace them, while the caller's own
  // lists must stay unchanged. A null list leaves the record's empty one in place. The volume
  // index and the SoundFont info are passed on as pointers.
  if (request_.bankSamples != nullptr) naming_.bankSamples = *request_.bankSamples;
  if (request_.sf2Samples != nullptr) naming_.sf2Samples = *request_.sf2Samples;
  if (request_.eiiiSamples != nullptr) naming_.eiiiSamples = *request_.eiiiSamples;
  if (request_.akaiSamples != nullptr) naming_.akaiSamples = *request_.akaiSamples;
  naming_.akaiVolumeIndex = request_.akaiVolumeIndex;
  naming_.source = request_.source;
  naming_.bankRecord = request_.bankRecord;
  naming_.sf2Info = request_.sf2Info;
  naming_.totalSamples = request_.totalSamples;
  naming_.convertibleSamples = request_.convertibleSamples;
  naming_.invalidSamples = request_.invalidSamples;
  naming_.selectMarkA = request_.selectMarkA;
  naming_.selectMarkB = request_.selectMarkB;
  const ExtractionTraits& traits = ExtractionTraitsOf(request_.samplerType);
  // The trait is tested before the table, so the preference is looked up only for types that can
  // join linked samples at all.
  if (traits.joinsStereoLinks && PrefTables().ExtractLinkedAsStereo[static_cast<std::size_t>(request_.samplerType)] == 1 &&
      request_.sf2Info != nullptr) {
    Sf2SampleList joined;
    Sf2ExtractionListCounts counts;
    r_ = PrepareSf2ExtractionList(ctx_, request_.sf2Info->header, naming_.sf2Samples, joined, &counts);
    if (r_.ok()) {
      // List, counts and stereoJoined change together and only after success. The flag tells the
      // SoundFont reader to look for partners; counts of the unjoined list would make the totals
      // on the screen wrong.
      naming_.sf2Samples = std::move(joined);
      naming_.totalSamples = counts.listed;
      naming_.convertibleSamples = counts.listedUsable;
      naming_.invalidSamples = counts.listedOther;
      naming_.stereoJoined = 1;
    }
  } else if (SampleListTraitsOf(request_.samplerType).flaggedSamplesOnly) {
    int kept = 0, skipped = 0, marked = 0, others = 0;
    ResultRecord copied = InitResultRecord();
    naming_.bankSamples =
        CopySampleListByFlag(ctx_, 2, naming_.bankSamples, &kept, &copied, &skipped, &marked, &others);
    // The totals follow the filtered list, so a single kept sample also counts as one when the
    // prefix and the screen texts are chosen.
    naming_.totalSamples = kept;
    naming_.convertibleSamples = marked;
    naming_.invalidSamples = others;
  }
  // -1 means that the caller did not count. This must come after joining and filtering, because
  // the total it falls back on may have changed there.
  if (naming_.convertibleSamples == -1) naming_.convertibleSamples = naming_.totalSamples;
  if (naming_.invalidSamples == -1) naming_.invalidSamples = 0;
}

// The proposal: the bank's name or the source file's, else the family's.
void TargetNaming::Propose() {
  const ExtractionTraits& traits = ExtractionTraitsOf(request_.samplerType);
  itemWord_ = UpperCaseCopy(traits.itemWord);
  switch (traits.itemName) {
  case ExtractItemName::kFileHeader:
    if (request_.sf2Info != nullptr) bankName_ = StripCharacter(ctx_, request_.sf2Info->header.name, ' ', 1);
    break;
  case ExtractItemName::kNone: break;
  case ExtractItemName::kVolume:
    if (request_.akaiVolumeIndex != nullptr) {
      bankName_ = StripCharacter(ctx_, request_.akaiVolumeIndex->indexData.volumeName, ' ', 1);
      // A volume labelled NOT NAMED, in any case, counts as having no name; otherwise that label
      // would end up in the file names.
      if (UpperCaseCopy(bankName_) == "NOT NAMED") bankName_.clear();
    }
    break;
  case ExtractItemName::kBankRecord:
    if (request_.bankRecord != nullptr) bankName_ = StripCharacter(ctx_, request_.bankRecord->name, ' ', 1);
    break;
  }
  DescribeLocationWithArticle(ctx_, 0, 1, request_.source, &sourceText_);
  // Kinds 2 to 4 are named after the bank or volume, the others after the source file without its
  // extension.
  if (request_.objectKind >= 2 && request_.objectKind <= 4) proposal_ = MakeSafeFileNameEx(ctx_, 0, 1, bankName_);
  else proposal_ = CopyNameWithoutExtension(ctx_, sourceText_.shortName, nullptr);
  // The last resort joins the sampler's name and the item word without a space, so a later step
  // never starts from an empty name.
  if (proposal_.empty()) proposal_ = MakeSafeFileNameTrimmed(ctx_, 0, family_) + itemWord_;

  folderGiven_ = !request_.target.fullPath.empty() && request_.target.fullPath != "-";
  InitFileNameRecord(ctx_, &chosen_);
  // A single sample also counts as a set when a preference gave it a part: its file then bears the
  // prefix followed by, say, _S07.
  fileSet_ = naming_.totalSamples > 1 || (naming_.namesFromFormat == 1 && naming_.namePartCount > 0);
  InitFileNameSpec(ctx_, &composed_);
}

// One name or one prefix for the item's files, unique in the target folder.
void TargetNaming::ComposePrefix() {
  // The prefix, made from the source's name, is cut where the longest
  // sample name and a number making it free would take a file's name past
  // what the folder holds.
  std::string folder = folderGiven_ ? request_.target.fullPath : GetTypeFolder(ctx_, kWavImageType);
  // The lengths below are counted with the closing backslash included, so it has to be there
  // before anything is measured.
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  // Reserves room for the worst case: the longest part, a number of up to three digits and the
  // extension. With _KICK as the longest part that is _KICK_999.WAV, 13 characters.
  const std::string tail = naming_.longestPart + "_999.WAV";
  const std::string fitted = plat::FitDerivedName(folder, proposal_, tail);
  // The piece between folder and tail is the shortened proposal: 32 characters in all, with 11 for
  // the folder and 13 for the tail, leave 8 for it. The test also keeps the unsigned subtraction
  // from wrapping; if nothing is left between the two, the proposal stays as it was.
  if (fitted.size() > folder.size() + tail.size())
    proposal_ = StripCharacter(ctx_, fitted.substr(folder.size(), fitted.size() - folder.size() - tail.size()), ' ', 1);
  composed_.Mode = fileSet_ ? 1 : 0;
  composed_.FolderImageType = kWavImageType;
  composed_.ExtensionImageType = kWavImageType;
  composed_.UseFolderText = folderGiven_ ? 1 : 0;
  composed_.FolderText = folderGiven_ ? request_.target.fullPath : std::string();
  composed_.BaseName = proposal_;
  // The longest part goes along so that the fit is judged for the longest file name of the set,
  // not for the prefix alone.
  composed_.ExtraText = naming_.longestPart;
  r_ = ComposeFileNameSpec(ctx_, &composed_);
  // A name that does not fit comes back with a good result and Fits unset, so it is turned into an
  // error here, before a free name is searched for.
  if (r_.ok() && composed_.Fits != 1)
    r_ = MakeResult(1620, 'E',
                    "It's not possible to derive a target file name/prefix, probably because too many subfolders are "
                    "being used and available file name size is limited. Please consider changing the destination "
                    "folder.");
  int found = 0;
  if (r_.ok() && fileSet_) {
    // All parts are passed, since a prefix has to be free for the whole set and not just for one
    // of its files.
    r_ = MakeUniqueFileSetName(ctx_, composed_.Result, {}, naming_.namePartCount, naming_.nameParts, &chosen_, &found);
  } else if (r_.ok()) {
    UniqueFileNameRequest unique;
    unique.nameMode = 1;
    unique.useExtraText = naming_.longestPart.empty() ? 0 : 1;
    unique.extraText = naming_.longestPart;
    r_ = MakeUniqueFileName(ctx_, composed_.Result, unique, &chosen_, &found);
  }
  if (r_.ok() && found == 0) {
    // Finding no free name is an error only in an unattended run. Otherwise the composed name is
    // offered as it is, and the screen is forced so that the user can change it.
    if (request_.autoSolveProblems == 1)
      r_ = MakeResult(1621, 'E',
                      Format("It's not possible to derive a unique target %s file name/prefix for item %d/%d, "
                             "probably because too many subfolders are being used and available file name size is "
                             "limited. Please consider changing the destination folder.",
                             wav_.c_str(), request_.itemIndex, request_.itemCount));
    else {
      chosen_ = composed_.Result;
      showScreen_ = 1;
    }
  }
  if (r_.ok() && request_.autoTargetNames == 0) showScreen_ = 1;
}

// One unique name per sample, none taken twice.
void TargetNaming::MakeUniqueParts() {
  // Collects the names given out in this call. Their files do not exist yet, so a look into the
  // folder alone would not reveal that two samples had received the same name.
  LocationList taken;
  for (std::size_t i = 0; i < naming_.nameParts.size() && r_.ok(); ++i) {
    UniqueNameRequest unique;
    InitUniqueNameRequest(ctx_, &unique);
    unique.kind = 1;
    unique.folderImageType = kWavImageType;
    unique.useFolderText = folderGiven_ ? 1 : 0;
    unique.folderText = folderGiven_ ? request_.target.fullPath : std::string();
    unique.extensionImageType = kWavImageType;
    unique.baseName = naming_.nameParts[i];
    unique.nameMode = 1;
    // The list of taken names is still empty for the first sample; from the second on the search
    // has earlier names to respect.
    unique.checkWhere = i == 0 ? 0 : 2;
    unique.locationList = &taken;
    r_ = GenerateUniqueFileName(ctx_, &unique);
    // One sample without a free name stops the whole item, as a partly named set could not be
    // converted in full.
    if (r_.ok() && unique.found != 1)
      r_ = MakeResult(1724, 'E',
                      Format("It's not possible to determine unique %s file names for the samples that will be "
                             "extracted. You may have to clean up the destination folder or change the folder in "
                             "the Preferences menu.",
                             wav_.c_str()));
    if (!r_.ok()) break;
    // A taken name is made free by a number, which the record keeps apart.
    naming_.nameParts[i] = unique.resultRecord.baseName + unique.resultRecord.suffix;
    // Entered before the next round, which searches against it. The chosen record is replaced each
    // time, so the request finally gets that of the last sample as its target name.
    taken.push_back(unique.resultRecord.location);
    chosen_ = unique.resultRecord;
  }
  // Measured again because the numbers added above can change which part is the longest or the
  // shortest.
  std::size_t longest = 0, shortest = 262;
  for (const std::string& part : naming_.nameParts) {
    if (part.size() > longest) longest = part.size(), naming_.longestPart = part;
    if (part.size() < shortest) shortest = part.size(), naming_.shortestPart = part;
  }
}

// Where the samples come from, as the file-name screen's second line says.
std::string TargetNaming::SourceWhere(const std::string& label) const {
  const std::string itemLower = ExtractionTraitsOf(request_.samplerType).itemWord;
  // The leading space belongs to the bank name, so an unnamed bank leaves no double space in the
  // line. Names are fitted to 16 columns to leave room for the file name, which gets what remains
  // of 77: after 30 characters and a space, 46 columns.
  const std::string fittedBank = bankName_.empty() ? "" : " " + FitTextToWidth(ctx_, bankName_, 16, 0, 0);
  std::string where;
  if (request_.objectKind == 2) {
    where = Format("in %s%s %s", itemLower.c_str(), fittedBank.c_str(), Format("in %s file", label.c_str()).c_str());
    where += " " + ShortenExtractFileName(ctx_, sourceText_.shortName, 77 - static_cast<int>(where.size()) - 1);
  } else if (request_.objectKind == 3 || request_.objectKind == 4) {
    where = Format("in %s%s %s %s", itemLower.c_str(), fittedBank.c_str(),
                   Format("on %s in drive", label.c_str()).c_str(), sourceText_.shortName.c_str());
  } else {
    where = Format("in %s file", label.c_str());
    where += " " + ShortenExtractFileName(ctx_, sourceText_.shortName, 77 - static_cast<int>(where.size()) - 1);
  }
  return where;
}

// The file-name screen, where the user confirms or changes the name.
void TargetNaming::AskName() {
  // Set before the screen runs, so the caller learns that the user was asked even if the screen is
  // then left.
  asked_ = 1;
  std::string upperFamily = UpperCaseCopy(family_);
  const std::string samplerText = upperFamily + " SAMPLES";
  const bool several = naming_.totalSamples > 1;
  // Follows the same condition as fileSet_: one sample that receives a part still needs a prefix,
  // not a full name.
  const char* what = several ? "PREFIX FOR THE " : (naming_.namesFromFormat == 1 && naming_.namePartCount > 0)
                                                       ? "PREFIX FOR THE "
                                                       : "NAME FOR THE ";
  FileNameRequest screen;
  InitFileNameRequest(ctx_, &screen);
  screen.proposal = chosen_;
  // Hands over the settings the proposal was composed with, so the screen works with the same
  // folder and extension rules.
  SetNamingFieldsFromSpec(ctx_, composed_, &screen);
  // A pending number means the name is still a prefix. The screen's wording, its suffix line and
  // the list of suffixes below depend on the same flag and must agree with it.
  screen.singleFile = chosen_.numberPending == 1 ? 0 : 1;
  screen.newFileText = several ? "-- NEW FILES ------" : "-- NEW FILE -------";
  screen.purposeText = "target";
  screen.nounText = Format("%s file", wav_.c_str());
  screen.kindText = chosen_.numberPending == 1 ? "prefix" : "filename";
  screen.titleKind = 2;
  screen.title = Format("%s\nPLEASE SELECT A %sTARGET %s FILE%s",
                        NamingItemLine(ctx_, request_, samplerText, itemWord_, bankName_).c_str(), what, wav_.c_str(),
                        several ? "(S)" : "");
  std::string from;
  if (request_.hasSamples == 1) from = Format("selected %s %s", family_.c_str(), several ? "samples" : "sample");
  else if (several) from = Format("all %s %s", family_.c_str(), "samples");
  else from = Format("%s %s", family_.c_str(), "sample");
  screen.introLine1 =
      Format("Ready to create %s from %s", Format(several ? "%s files" : "%s file", wav_.c_str()).c_str(),
             from.c_str());
  std::string label;
  (void)GetExtractKindLabel(ctx_, request_.imageType, &label); // an unknown type leaves the label empty
  screen.introLine2 = SourceWhere(label);
  // With 12 samples, 10 of them convertible and 2 invalid, the line reads (10 of 12 samples will
  // be converted, the others are invalid). Without invalid samples the last clause is left out.
  screen.introLine3 =
      Format("(%d of %d %s will be converted%s)", naming_.convertibleSamples, naming_.totalSamples,
             naming_.totalSamples == 1 ? "sample" : "samples",
             naming_.invalidSamples > 1 ? ", the others are invalid"
                                        : naming_.invalidSamples == 1 ? ", the other is invalid" : "");
  if (chosen_.numberPending == 1) {
    std::string suffix = naming_.convertibleSamples == 1 ? "A suffix will be " : "Suffixes will be ";
    if (naming_.convertibleSamples == 0) {
      suffix += "appended to the specified prefix.";
    } else {
      suffix += "added, e.g. <prefix>";
      // Keeps the line within 76 columns. The text up to <prefix> takes 37, the dot 1 and WAV 3,
      // which leaves 35 for the suffix. The shortest part serves as the example because it is the
      // likeliest to fit uncut.
      const int room = 76 - static_cast<int>(suffix.size()) - 1 - static_cast<int>(chosen_.extension.size());
      suffix += FitTextToWidth(ctx_, naming_.shortestPart, room, 1, 0) + "." + chosen_.extension;
    }
    screen.introLine4 = suffix;
    screen.memberSuffixCount = naming_.namePartCount;
    screen.memberSuffixes = naming_.nameParts;
  } else {
    screen.introLine4 = " ";
  }
  int s = 1;
  ResultRecord screenResult = InitResultRecord();
  current_ = RunFileNameScreen(ctx_, current_, depth_, &screen, playerContext_, {.progressLevel = progressLevel_},
                               &screenResult, &s);
  // Only the value 1 accepts the name. The name parts stay as they were; the confirmed prefix
  // merely replaces the proposed one.
  if (s == 1) {
    chosen_ = screen.result;
  } else {
    shown_ = 1;
    // Needed besides the result, which can be good after a plain cancel: without it Run would
    // store the proposed names as if they had been confirmed.
    cancelled_ = 1;
    r_ = screenResult;
    st_ = FlowOutcome::Failed;
  }
}

} // namespace

// Works on a temporary object, so nothing is carried over from one item to the next. Of the
// progress only the level is used, for the name screen. The returned event object is the one left
// by the last screen shown, or the one passed in if none was.
EventObject* DeriveSampleTargetNames(CallContext& ctx, EventObject* current, int* depth, NamingRequest& request,
                                     PortSettings* playerContext, const ProgressPart& progress, int* askedUser,
                                     ResultRecord* result, int* problemShown, FlowOutcome* status) {
  return TargetNaming(ctx, current, depth, request, playerContext, progress.progressLevel, askedUser, problemShown,
                      status)
      .Run(result);
}

} // namespace qorv
