/*
 * Asks the user, one list screen per setting, how samples are to be converted for a target
 * sampler: stereo and chorus treatment, sample-rate limits, memory size or model. A chooser
 * typically looks up the family name for the title, picks the line to mark from the passed value
 * or the stored preference, and runs the screen through RunTargetSettingList. An answer goes to
 * the caller's value and, where a preference is kept, into PrefTables(). Failures come back in the
 * ResultRecord and ESC through the proceed flag, so a caller has to look at both. Constructions
 * reach the memory screens through a table keyed by sampler type.
 */
#include "prefscreens/target_settings_screens.h"

#include <array>
#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/emu3/emu3_esi_memory.h"
#include "catalogue/memory_options.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "prefs/preference_tables.h"
#include "prefscreens/pref_screen_model.h"
#include "prefscreens/preference_screen.h"

namespace qorv {

namespace {

// Supplies the family wording for titles and option lines. The choosers call it before building a
// screen and pass a failed lookup straight on, so nothing is asked or stored in that case.
ResultRecord TargetFamilyName(CallContext& ctx, SamplerType samplerType, std::string& out) {
  return GetSamplerTypeName(ctx, samplerType, {.wording = kLongCapitalsWording}, nullptr, &out, nullptr);
}

// Guards the preference tables that are indexed by sampler type. A type outside the range can
// still be asked about, but then has no stored preference to read or write.
bool InSamplerTable(SamplerType samplerType) { return samplerType >= 0 && samplerType < kSamplerTableSize; }

// One plain question of the result form: the failure in the result, the
// proceed flag left at 1 then; *chosen the marked line on Enter, else 0.
ResultRecord RunTargetSettingList(CallContext& ctx, EventObject* parent, int* depth, const std::string& title,
                                  const std::vector<std::string>& options, int markedLine, int fieldWidth,
                                  int* chosen, FlowOutcome* proceed) {
  ResultRecord failure = InitResultRecord();
  // Collects the screen's own outcome. Failed is turned into Done before it reaches *proceed, so a
  // caller recognises a failure by the returned record alone, while Cancelled is passed through
  // unchanged.
  FlowOutcome status = FlowOutcome::Done;
  (void)RunPlainPreferenceList(ctx, parent, depth, kSimplePreferenceScreenType, title, options, markedLine, chosen,
                               &status,
                               {.withFields = fieldWidth > 0,
                                .failure = &failure,
                                .layout = 2,
                                .fieldWidth = fieldWidth > 0 ? fieldWidth : 65});
  *proceed = status == FlowOutcome::Failed ? FlowOutcome::Done : status;
  return failure;
}

// A value without a line marks the first line.
int MarkedLineOf(int line, int count) { return line >= 1 && line <= count ? line : 1; }

} // namespace

// Marks the line for the current setting and stores the answer both in *value and in the type's
// preference. With usePassed 1 and a value, the passed setting decides the mark; otherwise the
// preference does.
ResultRecord ChooseStereoHandling(CallContext& ctx, EventObject* parent, int* depth, int usePassed,
                                  SamplerType samplerType, int* value, FlowOutcome* proceed) {
  FlowOutcome own = FlowOutcome::Done;
  // Lets proceed be null: the code below writes to st either way, and without a caller's flag the
  // outcome lands in the local one. The same pattern opens the other choosers.
  FlowOutcome& st = proceed != nullptr ? *proceed : own;
  st = FlowOutcome::Done;
  std::string family;
  ResultRecord r = TargetFamilyName(ctx, samplerType, family);
  if (!r.ok()) return r;
  // The sampler model decides only the wording of the second line; the stored number is 1 in both
  // cases.
  const bool toVoices = PrefScreenModelOf(samplerType).stereoToVoices;
  const std::vector<std::string> options = {
      "Convert Stereo Samples to Mono Samples",
      toVoices ? "Convert Stereo Samples to PRI & SEC Voices if memory is available"
           : "Stereo Samples remain Stereo Samples if memory is available"};
  const bool known = InSamplerTable(samplerType);
  // A type outside the table has no preference to fall back on and starts from 0, the mono line,
  // unless a value is passed.
  const int current = usePassed == 1 && value != nullptr ? *value
                      : known                           ? PrefTables().StereoSampleHandling[samplerType]
                                                        : 0;
  int chosen = 0;
  r = RunTargetSettingList(ctx, parent, depth, Format("STEREO SAMPLE HANDLING WHEN CONVERTING TO %s", family.c_str()),
                           options, LineOfValue(current, 2), 0, &chosen, &st);
  if (r.ok() && chosen > 0) {
    if (value != nullptr) *value = chosen - 1;
    if (known) PrefTables().StereoSampleHandling[samplerType] = chosen - 1;
  }
  return r;
}

// Works like ChooseStereoHandling on the chorus table. The parameters stand in another order here:
// value comes before usePassed and samplerType.
ResultRecord ChooseChorusHandling(CallContext& ctx, EventObject* parent, int* depth, int* value, int usePassed,
                                  SamplerType samplerType, FlowOutcome* proceed) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = proceed != nullptr ? *proceed : own;
  st = FlowOutcome::Done;
  std::string family;
  ResultRecord r = TargetFamilyName(ctx, samplerType, family);
  if (!r.ok()) return r;
  const std::vector<std::string> options = {"Don't convert Chorus settings",
                                            "Convert Chorus settings into detuned PRI and SEC voices"};
  // Keeps the table from being indexed by a type it has no entry for, both when reading the
  // current setting and when storing the answer.
  const bool known = InSamplerTable(samplerType);
  const int current = usePassed == 1 && value != nullptr ? *value
                      : known                           ? PrefTables().ChorusToDetunedVoices[samplerType]
                                                        : 0;
  int chosen = 0;
  r = RunTargetSettingList(ctx, parent, depth, Format("CHORUS HANDLING WHEN CONVERTING TO %s", family.c_str()),
                           options, LineOfValue(current, 2), 0, &chosen, &st);
  if (r.ok() && chosen > 0) {
    if (value != nullptr) *value = chosen - 1;
    if (known) PrefTables().ChorusToDetunedVoices[samplerType] = chosen - 1;
  }
  return r;
}

// Offers only the stereo modes the target can hold and hands the answer back through value alone.
// No preference is read or written, so with a null value the answer is dropped.
ResultRecord ChooseConstructionStereoMode(CallContext& ctx, EventObject* parent, int* depth, SamplerType samplerType,
                                          int* value, FlowOutcome* proceed) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = proceed != nullptr ? *proceed : own;
  st = FlowOutcome::Done;
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, samplerType, -1, &info);
  if (!r.ok()) return r;
  // Holds the mode code behind each screen line, in display order. The marked line and the answer
  // are both translated through it, because the line number alone means different modes for
  // different samplers.
  std::vector<int> codes;
  switch (info.StereoMode) {
  case 1: codes = {kStereoToMono, kStereoAsPriSec, kStereoPriSecOrMono}; break;
  case 2: codes = {kStereoToMono, kStereoKept, kStereoKeptOrMono}; break;
  case 3: codes = {kStereoKept}; break;
  default: codes = {kStereoToMono}; break;
  }
  // Indexed by the mode code itself, not by the line, so the order of the texts has to follow the
  // values of the kStereo constants. A new code needs its text at the matching place.
  static const std::array<const char*, 5> kTexts = {
      "Always convert stereo samples to mono samples",
      "Always use PRI and SEC voices for stereo samples if layers are free", "Always preserve stereo samples",
      "Preferably use PRI and SEC voices but mono is allowed to save space",
      "Preferably use stereo samples but mono is allowed to save space"};
  std::vector<std::string> options;
  // Stays on the first line when no value is passed or when the passed mode is not offered for
  // this sampler.
  int marked = 1;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    options.push_back(kTexts[static_cast<std::size_t>(codes[i])]);
    if (value != nullptr && *value == codes[i]) marked = static_cast<int>(i) + 1;
  }
  int chosen = 0;
  r = RunTargetSettingList(ctx, parent, depth, "STEREO SAMPLE HANDLING", options, marked, 0, &chosen, &st);
  if (r.ok() && chosen > 0 && value != nullptr) *value = codes[static_cast<std::size_t>(chosen - 1)];
  return r;
}

// ---- Sample-rate limits ----

namespace {

// The table indexes in the order they are shown.
std::vector<int> RateDisplayOrder(CallContext& ctx, SamplerType samplerType) {
  // A model may prescribe its own display order. Without one the table order is used, with index
  // -1 asking the lookup for the number of rates.
  const std::span<const int> shown = PrefScreenModelOf(samplerType).rateDisplayOrder;
  if (!shown.empty()) return {shown.begin(), shown.end()};
  const int count = GetSamplerRateOfIndex(ctx, samplerType, -1);
  std::vector<int> order;
  for (int i = 0; i < count; ++i) order.push_back(i);
  return order;
}

// Asks for one of several rates as a minimum or maximum. Three numberings meet here: table indexes
// from 0 as stored in the preferences, lookup indexes from 1, and screen lines, which shift when
// rates are hidden.
ResultRecord ChooseLadderRateLimit(CallContext& ctx, EventObject* parent, int* depth, const RateLimitRequest& q,
                                   const std::string& family, int* rate, FlowOutcome* proceed) {
  const SamplerType t = q.samplerType;
  // A reference, so that the answer is written directly into the table being asked about. The
  // opposite limit is only read, to filter the lines.
  SamplerTable& own = q.maximum == 1 ? PrefTables().MaxSampleRateIndex : PrefTables().MinSampleRateIndex;
  const SamplerTable& other = q.maximum == 1 ? PrefTables().MinSampleRateIndex : PrefTables().MaxSampleRateIndex;
  int current = own[t];
  // The preference holds an index from 0 while the rate lookup counts from 1, hence the + 1 here
  // and in the lookups below.
  int otherRate = GetSamplerRateOfIndex(ctx, t, other[t] + 1);
  if (q.usePassed == 1) {
    // A missing rate gives -1, which matches no entry in the order and therefore ends up on the
    // first line.
    current = rate != nullptr ? GetSamplerRateIndex(ctx, t, *rate) - 1 : -1;
    // The passed opposite limit is already in Hz and needs no lookup.
    otherRate = q.otherLimit;
  }
  const std::vector<int> order = RateDisplayOrder(ctx, t);
  std::vector<int> shown; // table indexes of the lines
  std::vector<std::string> options;
  int skipped = 0;
  for (int index : order) {
    const int hz = GetSamplerRateOfIndex(ctx, t, index + 1);
    // Hides rates that would put the minimum above the maximum. Equal rates stay: against a
    // maximum of 20000 Hz the list keeps 20000 and drops 30000.
    if (q.filter == 1 && q.maximum == 0 && hz > otherRate) continue;
    if (q.filter == 1 && q.maximum == 1 && hz < otherRate) {
      // Only rates hidden from a maximum list are counted. The subtraction below relies on them
      // standing before the current rate in display order, and on those hidden from a minimum list
      // standing after it.
      ++skipped;
      continue;
    }
    shown.push_back(index);
    options.push_back(q.maximum == 1 ? Format("Maximum %d Hz", hz) : Format("Original sample rate or minimum %d Hz", hz));
  }
  int position = 0; // display position of the current index, from 1
  for (std::size_t i = 0; i < order.size(); ++i)
    if (order[i] == current) position = static_cast<int>(i) + 1;
  const int count = static_cast<int>(shown.size());
  // An index beyond the lines takes the last line; one filtered out in front
  // of them (a passed maximum below the minimum) the first, so that a line
  // is always marked.
  int line = position - skipped;
  // Position 0 means the index is not in the display order. Too large an index goes to the last
  // line, anything else, such as -1, to the first.
  if (position == 0) line = current >= static_cast<int>(order.size()) ? count : 1;
  if (line > count) line = count;
  if (line < 1) line = 1;
  // The current index is pulled to the rate that is really marked. The count test keeps shown from
  // being indexed when the filter has hidden every rate.
  if (count > 0) current = shown[static_cast<std::size_t>(line - 1)];
  // Written before the question is asked, so even after ESC the caller holds the rate of the
  // marked line, which can differ from the one passed in. The preference stays as it was.
  if (rate != nullptr && count > 0) *rate = GetSamplerRateOfIndex(ctx, t, current + 1);
  const std::string title = Format(q.maximum == 1 ? "MAXIMUM ALLOWED SAMPLERATE OF TARGET %s SAMPLES"
                                                  : "MINIMUM ALLOWED SAMPLERATE OF TARGET %s SAMPLES",
                                   family.c_str());
  int chosen = 0;
  ResultRecord r =
      RunTargetSettingList(ctx, parent, depth, title, options, line, q.maximum == 1 ? 17 : 43, &chosen, proceed);
  if (r.ok() && chosen > 0) {
    // Goes back from the screen line to the table index; with hidden or reordered rates the two
    // are not simply one apart.
    const int index = shown[static_cast<std::size_t>(chosen - 1)];
    if (rate != nullptr) *rate = GetSamplerRateOfIndex(ctx, t, index + 1);
    own[t] = index;
  }
  return r;
}

} // namespace

// Splits by the model's kind of limit: no question, a list of rates, or a single line. Only the
// list of rates reads and stores preferences.
ResultRecord ChooseSampleRateLimits(CallContext& ctx, EventObject* parent, int* depth,
                                    const RateLimitRequest& request, int* rate, FlowOutcome* proceed) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = proceed != nullptr ? *proceed : own;
  const SamplerType t = request.samplerType;
  const RateLimitChoice choice = PrefScreenModelOf(t).rateLimits;
  const bool ladder = choice == RateLimitChoice::kLadder;
  const bool fixed = choice == RateLimitChoice::kFixed;
  // Returns before st is set, so *proceed and *rate keep whatever the caller put there. Callers
  // have to initialise both.
  if (choice == RateLimitChoice::kNone) return InitResultRecord();
  st = FlowOutcome::Done;
  std::string family;
  ResultRecord r = TargetFamilyName(ctx, t, family);
  if (!r.ok()) return r;
  if (ladder) return ChooseLadderRateLimit(ctx, parent, depth, request, family, rate, &st);
  // Used for the one-line forms, where the first rate is the whole answer. The line's text differs
  // by kind, but Enter returns this rate for both.
  const int first = GetSamplerRateOfIndex(ctx, t, 1);
  std::string option = "Sample rate of the original sample";
  if (fixed)
    option = request.maximum == 1 ? Format("Maximum %d Hz", first) : Format("Original sample rate or minimum %d Hz", first);
  const std::string title = Format(request.maximum == 1 ? "MAXIMUM ALLOWED SAMPLERATE OF TARGET %s SAMPLES"
                                                        : "MINIMUM ALLOWED SAMPLERATE OF TARGET %s SAMPLES",
                                   family.c_str());
  int chosen = 0;
  r = RunTargetSettingList(ctx, parent, depth, title, {option}, 1, request.maximum == 1 ? 17 : 43, &chosen, &st);
  // Only the caller's rate is set; after ESC it keeps its old content.
  if (r.ok() && chosen > 0 && rate != nullptr) *rate = first;
  return r;
}

// ---- Memory size, model and family ----

ResultRecord ChooseEmaxMemorySize(CallContext& ctx, EventObject* parent, int* depth, int showForEmaxI,
                                  SamplerType samplerType, int* value, int usePassed, FlowOutcome* proceed) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = proceed != nullptr ? *proceed : own;
  st = FlowOutcome::Done;
  const bool emaxI = PrefScreenModelOf(samplerType).oneMemorySizeInKb;
  // With a single size there is nothing to choose, so the question is skipped unless asked for.
  // Value and preference are both set to 0, the same result an answer on the shown screen gives.
  if (emaxI && showForEmaxI != 1) {
    if (value != nullptr) *value = 0;
    PrefTables().SamplerMemoryOption[kSamplerEmaxI] = 0;
    return InitResultRecord();
  }
  std::string family;
  ResultRecord r = TargetFamilyName(ctx, samplerType, family);
  if (!r.ok()) return r;
  int current = PrefTables().SamplerMemoryOption[samplerType];
  // The passed value is a subtype, whereas the preference and the screen lines use the option
  // number.
  if (usePassed == 1 && value != nullptr) current = GetSamplerSubtypeIndex(ctx, samplerType, *value);
  // From here on the caller's value is an option number, no longer a subtype, and it stays so
  // after ESC.
  if (value != nullptr) *value = current;
  // Option -1 asks for the number of options; real options count from 1.
  const int count = GetSamplerMemorySize(ctx, samplerType, -1);
  std::vector<std::string> options;
  for (int option = 1; option <= count; ++option) {
    // Sizes come in KB. The one-size model shows them unchanged, the others divided: 8192 KB reads
    // as 8MB.
    const int kb = GetSamplerMemorySize(ctx, samplerType, option);
    options.push_back(emaxI ? Format("%s %dKB Sampler", family.c_str(), kb)
                            : Format("%s %dMB Sampler", family.c_str(), kb / 1024));
  }
  int chosen = 0;
  r = RunTargetSettingList(ctx, parent, depth, Format("SUPPORTED %s SAMPLERS", family.c_str()), options,
                           MarkedLineOf(current, count), 0, &chosen, &st);
  if (r.ok() && chosen > 0) {
    // The single line of the KB model is stored as 0 rather than 1, in agreement with the path
    // that skips the screen.
    const int answer = emaxI ? 0 : chosen;
    if (value != nullptr) *value = answer;
    PrefTables().SamplerMemoryOption[samplerType] = answer;
  }
  return r;
}

namespace {

// One offered memory option of the Emulator III family.
struct MemorySizeLine {
  // Number from 1, as used for the size lookup and kept in the preference.
  int option = 0;
  // The form in which callers pass and receive the size.
  int subtype = 0;
};

} // namespace

// Takes and returns the size as a subtype but stores it as an option number. Unlike the other
// memory choosers it treats a current size that is not on the list as a failure instead of marking
// the first line.
ResultRecord ChooseSamplerMemorySize(CallContext& ctx, EventObject* parent, int* depth, SamplerType samplerType,
                                     int* value, int usePassed, FlowOutcome* proceed) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = proceed != nullptr ? *proceed : own;
  st = FlowOutcome::Done;
  // Checked first because the passed value is dereferenced further down without another test.
  if (usePassed == 1 && value == nullptr)
    return MakeResult(2533, 'F', "Internal error. No input sampler size type available. QORV can not continue");
  if (!PrefScreenModelOf(samplerType).choosesMemorySize)
    return MakeResult(2534, 'F',
                      Format("Internal error. Sampler type not supported for selecting memory size. Reasoncode is %d. "
                             "QORV can not continue",
                             samplerType.value()));
  std::string family;
  ResultRecord r = TargetFamilyName(ctx, samplerType, family);
  if (!r.ok()) return r;
  // Both branches give an option number, so that it can be compared with the loop counter when
  // looking for the marked line.
  const int current = usePassed == 1 ? GetSamplerSubtypeIndex(ctx, samplerType, *value)
                                     : PrefTables().SamplerMemoryOption[samplerType];
  // Filled only for the ESI family, whose lines name the models that support each size. The names
  // are fetched once here instead of once per line.
  std::array<std::string, 3> models;
  if (IsEsiFamily(samplerType))
    for (int m = 0; m < 3 && r.ok(); ++m) r = GetHardwareSamplerName(ctx, m, kAllCapitals, 1, &models[static_cast<std::size_t>(m)]);
  if (!r.ok()) return r;
  const int count = GetSamplerMemorySize(ctx, samplerType, -1);
  std::vector<MemorySizeLine> records;
  std::vector<std::string> options;
  int marked = 0;
  for (int option = 1; option <= count; ++option) {
    MemorySizeLine rec{option, GetSamplerSubtypeOfIndex(ctx, samplerType, option)};
    const int mb = GetSamplerMemorySize(ctx, samplerType, option) / 1024;
    std::string text = Format("%s %dMB Sampler", family.c_str(), mb);
    if (IsEsiFamily(samplerType)) {
      // The configuration is looked up by subtype and returns one flag per model; the flag's
      // position matches the name's position in models.
      EsiMemoryConfiguration config{.subtype = rec.subtype};
      r = GetEsiMemoryConfiguration(ctx, samplerType, 0, 2, config);
      if (!r.ok()) return r;
      const std::array<int, 3>& flags = config.flags;
      std::string names;
      for (std::size_t m = 0; m < 3; ++m) {
        if (flags[m] != 1) continue;
        if (!names.empty()) names += ", ";
        names += models[m];
      }
      if (names.empty()) continue; // no model has this size
      // The size is padded to six characters, so the model lists after 4MB and 32MB start in the
      // same column.
      text = Format("%s %-6s (%s)", family.c_str(), Format("%dMB", mb).c_str(), names.c_str());
    }
    records.push_back(rec);
    options.push_back(text);
    // Takes the line number, not the option number. If the current option was skipped, marked
    // stays 0 and the call fails before the screen opens.
    if (option == current) marked = static_cast<int>(records.size());
  }
  if (marked == 0)
    return MakeResult(2536, 'F',
                      Format("Internal error. Sampler size not supported. Reasoncode is %d/%d. QORV can not continue",
                             current, samplerType.value()));
  int chosen = 0;
  // Preset to the current size, so that ESC hands back the subtype of the marked line.
  int resulting = records[static_cast<std::size_t>(marked - 1)].subtype;
  r = RunTargetSettingList(ctx, parent, depth, Format("SUPPORTED %s SAMPLER SIZES", family.c_str()), options, marked,
                           0, &chosen, &st);
  if (r.ok() && chosen > 0) {
    // Keeps a line number beyond the list from indexing the records; nothing is stored then.
    if (chosen > static_cast<int>(records.size())) {
      r = MakeResult(2537, 'F',
                     Format("Inconsistency error. Matching sampler size not found. Reasoncode is %d/%d. QORV can not "
                            "continue",
                            chosen, samplerType.value()));
    } else {
      resulting = records[static_cast<std::size_t>(chosen - 1)].subtype;
      PrefTables().SamplerMemoryOption[samplerType] = records[static_cast<std::size_t>(chosen - 1)].option;
    }
  }
  // The list helper reports a failure as Done, so the flag is set here as well. The earlier
  // returns leave it at Done and signal failure only by their result.
  if (!r.ok()) st = FlowOutcome::Failed;
  // Reached after ESC and after a failure too, so the caller's value is set whenever the screen
  // has been run.
  if (value != nullptr) *value = resulting;
  return r;
}

// Here the value is the model number from 1 itself, the same number the preference holds; no
// subtype conversion takes place on the way in or out.
ResultRecord ChooseSp12Model(CallContext& ctx, EventObject* parent, int* depth, int* value, int usePassed,
                             FlowOutcome* proceed) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = proceed != nullptr ? *proceed : own;
  st = FlowOutcome::Done;
  std::string family;
  ResultRecord r = TargetFamilyName(ctx, kSamplerSp12, family);
  if (!r.ok()) return r;
  const int current =
      usePassed == 1 && value != nullptr ? *value : PrefTables().SamplerMemoryOption[kSamplerSp12];
  // Gives the caller the current model up front. After ESC it therefore holds the stored model if
  // none was passed.
  if (value != nullptr) *value = current;
  const int count = GetSamplerMemorySize(ctx, kSamplerSp12, -1);
  std::vector<std::string> options;
  for (int model = 1; model <= count && r.ok(); ++model) {
    std::string name, withModel;
    // Each model is named through its subtype. The name including the model is preferred, and the
    // plain name fills in when that one is empty.
    r = GetSamplerTypeName(ctx, kSamplerSp12,
                           {.value = GetSamplerSubtypeOfIndex(ctx, kSamplerSp12, model),
                            .wording = {.form = kLongName, .caseMode = kAllCapitals,
                                        .keepPunctuation = kKeepPunctuation}},
                           nullptr, &name, &withModel);
    options.push_back(Format("%s %dKB Percussion Sampler", (withModel.empty() ? name : withModel).c_str(),
                             GetSamplerMemorySize(ctx, kSamplerSp12, model)));
  }
  // A failed name lookup ends the loop after one more line has been added; returning here means
  // that incomplete list is never shown.
  if (!r.ok()) return r;
  int chosen = 0;
  r = RunTargetSettingList(ctx, parent, depth, Format("SUPPORTED %s PERCUSSION SAMPLERS", family.c_str()), options,
                           MarkedLineOf(current, count), 0, &chosen, &st);
  if (r.ok() && chosen > 0) {
    if (value != nullptr) *value = chosen;
    PrefTables().SamplerMemoryOption[kSamplerSp12] = chosen;
  }
  return r;
}

// One line with the first memory size, shown for confirmation. Enter sets the value to 1, ESC
// leaves it alone, and no preference is involved.
ResultRecord ChooseEiMemory(CallContext& ctx, EventObject* parent, int* depth, SamplerType samplerType, int* value,
                            FlowOutcome* proceed) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = proceed != nullptr ? *proceed : own;
  st = FlowOutcome::Done;
  std::string family;
  ResultRecord r = TargetFamilyName(ctx, samplerType, family);
  if (!r.ok()) return r;
  int chosen = 0;
  r = RunTargetSettingList(ctx, parent, depth, Format("SUPPORTED %s SAMPLERS", family.c_str()),
                           {Format("%s %dKB Sampler", family.c_str(), GetSamplerMemorySize(ctx, samplerType, 1))}, 1,
                           0, &chosen, &st);
  if (r.ok() && chosen > 0 && value != nullptr) *value = 1;
  return r;
}

// Also a single line, since a file has no memory size to choose from. The answer is 1 on Enter and
// is not stored as a preference.
ResultRecord ChooseSf2Size(CallContext& ctx, EventObject* parent, int* depth, int* value, FlowOutcome* proceed) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = proceed != nullptr ? *proceed : own;
  st = FlowOutcome::Done;
  std::string family;
  ResultRecord r = TargetFamilyName(ctx, kSamplerSoundFont, family);
  if (!r.ok()) return r;
  int chosen = 0;
  r = RunTargetSettingList(ctx, parent, depth, Format("SUPPORTED %s SAMPLERS", family.c_str()),
                           {Format("%s file of any size", family.c_str())}, 1, 0, &chosen, &st);
  if (r.ok() && chosen > 0 && value != nullptr) *value = 1;
  return r;
}

namespace {

// The memory screen a construction for a sampler type asks, with the
// chooser's parameters brought to one form.
using ConstructionMemoryChooser = ResultRecord (*)(CallContext& ctx, EventObject* parent, int* depth,
                                                   SamplerType samplerType, int* value, int usePassed,
                                                   FlowOutcome* proceed);

// One row of the dispatch table: a sampler type and the screen that asks for its memory.
struct ConstructionMemoryOps {
  SamplerType samplerType = kSamplerNone;
  ConstructionMemoryChooser choose = nullptr;
};

// Passes 1 for showForEmaxI, so a construction shows the one-size screen too instead of silently
// setting 0.
ResultRecord ConstructionEmaxMemory(CallContext& ctx, EventObject* parent, int* depth, SamplerType samplerType, int* value,
                                    int usePassed, FlowOutcome* proceed) {
  return ChooseEmaxMemorySize(ctx, parent, depth, 1, samplerType, value, usePassed, proceed);
}

// Drops usePassed: with a single line there is no current choice to mark.
ResultRecord ConstructionEiMemory(CallContext& ctx, EventObject* parent, int* depth, SamplerType samplerType, int* value,
                                  int /*usePassed*/, FlowOutcome* proceed) {
  return ChooseEiMemory(ctx, parent, depth, samplerType, value, proceed);
}

// The SoundFont chooser fixes its own type, so the type from the table is not needed.
ResultRecord ConstructionSf2Size(CallContext& ctx, EventObject* parent, int* depth, SamplerType /*samplerType*/,
                                 int* value, int /*usePassed*/, FlowOutcome* proceed) {
  return ChooseSf2Size(ctx, parent, depth, value, proceed);
}

// The type is implied by the chooser; usePassed is passed on because several models can be listed
// and the current one is marked.
ResultRecord ConstructionSp12Model(CallContext& ctx, EventObject* parent, int* depth, SamplerType /*samplerType*/,
                                   int* value, int usePassed, FlowOutcome* proceed) {
  return ChooseSp12Model(ctx, parent, depth, value, usePassed, proceed);
}

// Akai S1000 and Mirage have no row: nothing to ask.
constexpr ConstructionMemoryOps kConstructionMemoryOps[] = {
    {kSamplerEmaxI, ConstructionEmaxMemory},           {kSamplerEmaxII, ConstructionEmaxMemory},
    {kSamplerEmulatorI, ConstructionEiMemory},         {kSamplerEmulatorII, ConstructionEiMemory},
    {kSamplerEmulatorIII, ChooseSamplerMemorySize},    {kSamplerEmulatorIIIX, ChooseSamplerMemorySize},
    {kSamplerEsi, ChooseSamplerMemorySize},            {kSamplerSoundFont, ConstructionSf2Size},
    {kSamplerSp12, ConstructionSp12Model},
};

} // namespace

// The meaning of the returned value depends on the row: ChooseSamplerMemorySize gives a subtype,
// the other choosers an option or model number, with 0 for the one-size Emax-I.
ResultRecord ChooseConstructionMemory(CallContext& ctx, EventObject* parent, int* depth, SamplerType samplerType,
                                      int* value, int usePassed, FlowOutcome* proceed) {
  for (const ConstructionMemoryOps& ops : kConstructionMemoryOps)
    if (ops.samplerType == samplerType) return ops.choose(ctx, parent, depth, samplerType, value, usePassed, proceed);
  // A type without a row succeeds with value and *proceed untouched, so a caller should set both
  // beforehand.
  return InitResultRecord();
}

// Asks for the sampler type itself. The value carries the type's code in both directions, not the
// line number, and no preference is read or written.
ResultRecord ChooseSupportedSampler(CallContext& ctx, EventObject* parent, int* depth, int* value,
                                    FlowOutcome* proceed) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = proceed != nullptr ? *proceed : own;
  st = FlowOutcome::Done;
  // The order here is the order on the screen, and the answer is read back by position, so adding
  // or moving a type needs no other mapping.
  static constexpr std::array<SamplerType, 9> kTypes = {kSamplerEmulatorI, kSamplerEmulatorII, kSamplerEmulatorIII,
                                                kSamplerEmulatorIIIX,        kSamplerEsi,           kSamplerEmaxI,
                                                kSamplerEmaxII,    kSamplerSoundFont,  kSamplerSp12};
  std::vector<std::string> options;
  // A position in kTypes counted from 1; it has to be adjusted if the types are reordered.
  int marked = 6; // the Emax-I line when nothing matches
  for (std::size_t i = 0; i < kTypes.size(); ++i) {
    std::string family;
    // A single failed name lookup ends the whole question, before the screen is shown and with the
    // value unchanged.
    ResultRecord r = TargetFamilyName(ctx, kTypes[i], family);
    if (!r.ok()) return r;
    options.push_back(family);
    if (value != nullptr && *value == kTypes[i]) marked = static_cast<int>(i) + 1;
  }
  int chosen = 0;
  ResultRecord r = RunTargetSettingList(ctx, parent, depth, "SUPPORTED SAMPLERS", options, marked, 0, &chosen, &st);
  if (r.ok() && chosen > 0 && value != nullptr) *value = kTypes[static_cast<std::size_t>(chosen - 1)];
  return r;
}

} // namespace qorv
