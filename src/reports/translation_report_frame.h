// The frame that the translation reports of the target families share: the
// line layout, the source and count lines, the generated banks with their
// preset and sample lines, the lists of what was not translated with their
// reasons, and the report file. A family gives the lines of its banks
// through TargetBankView; the SoundFont 2 report, which has no list of
// banks, builds on the pieces below.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/type_kinds.h"
#include "internal/item_status.h"
#include "records/bank_record.h"
#include "records/emu3/emu3_records.h"
#include "records/internal_bank.h"
#include "records/location.h"
#include "reports/generated_bank_listing.h"
#include "screen/event_object.h"

namespace qorv {

// Bank sampler codes of the sources that change the report's wording.
inline constexpr int kReportSourceEmuI = 6;
inline constexpr int kReportSourceSf2 = 7;
inline constexpr int kReportSourceSp12 = 8;

// The line levels: headings and summaries, notes and list lines, the
// preset and sample lines of a generated bank.
inline constexpr int kReportLevelHeading = 1;
inline constexpr int kReportLevelNote = 2;
inline constexpr int kReportLevelItem = 3;

// Every line of a report is this long (the SoundFont 2 overview lines
// excepted, which are 77).
inline constexpr int kReportLineWidth = 79;

// The inputs of a family report after the line container, the internal bank
// and the targets, in their order.
struct TranslationReportRequest {
  int targetType = 0;
  int tuningsCompatible = 1; // 0: some voice tunings could not be carried over
  int sourceCode = 0;        // the source's bank sampler code
  int stereoHandling = 0;
  int stereoVerdict = 1; // 0 none, 1 all, 2 not all stereo voices preserved
  int halvesSwapped = 0; // Emulator I source: lower and upper exchanged
  int writeFile = 0;     // 1: the lines also go to the report file
  FileNameRecord reportFile{};
};

// The report being built: where its lines go and the texts every line
// needs, made once.
struct ReportFrame {
  EventObject* lines = nullptr;
  int count = 0;
  int sourceCode = 0;
  int halvesSwapped = 0;
  std::string sourceName; // SRC: "EMAX-II"
  std::string targetName; // TGT
  std::string items;      // "Presets", or "Sounds" for an Emulator I source
  ItemStatusTexts reasons;
};

// Names SRC and TGT and builds the reason texts of the target type.
ResultRecord OpenReportFrame(CallContext& ctx, EventObject& lines, SamplerType targetType, int sourceCode,
                             int halvesSwapped, ReportFrame* frame);

// The next line at a level: its indent column and its text column, 79
// characters in all.
void AddReportLine(ReportFrame& frame, int level, const std::string& text);
// A level-1 line whose name, from `nameColumn` on, the conversion process
// may rewrite later; the marker carries the tag and the column.
void AddMarkedReportLine(ReportFrame& frame, const std::string& text, int tag, int nameColumn);
// The next line composed of the given columns.
void AddReportColumns(ReportFrame& frame, const std::array<ColumnField, 6>& fields);

// The 81 bytes of the marker of a line whose name is written later: 1, the
// tag's low byte, the column where the name begins, then zeros.
std::string MakeReportNameMarker(int tag, int nameColumn);

// A source line `SRC bank "name"<tail>` with the name cut so that the text
// is at most 75 characters, or `SRC bank (no name)<tail>`.
std::string ComposeReportSourceLine(CallContext& ctx, const ReportFrame& frame, const std::string& name,
                                    const char* tail);

// The items of the internal bank that were not translated, each source
// item once, in list order.
struct UntranslatedItems {
  std::vector<const InternalPreset*> presets;
  std::vector<const InternalSample*> samples;
  std::vector<const InternalVoice*> voices; // none for a SoundFont 2 source
};
UntranslatedItems FindUntranslatedItems(const InternalBank& bank, int sourceCode);

// The reason text of an item's status word.
const std::string& ReportReasonText(const ReportFrame& frame, std::int32_t status);

// Whether the status word gives only the general reason (unused or invalid):
// so do the samples that a translation replaced by working copies of them.
bool HasGeneralReason(std::int32_t status);

// The count lines of presets, samples and voices or sounds, and a blank line.
void AddUntranslatedCounts(ReportFrame& frame, const UntranslatedItems& items);

// How a family words parts of the lists of what was not translated.
struct UntranslatedListForms {
  // 1: sample lines "S%s name reason" with the source number as it is
  // (a SoundFont 2 target); 0: the frame's form.
  int plainSampleNumbers = 0;
  // The prefix of a voice line of an SP-12 source.
  std::function<std::string(const InternalVoice&)> sp12VoicePrefix;
  // A family that counts by its own rule; none takes the frame's.
  std::function<UntranslatedItems(const InternalBank&)> collectItems;
};
// The three lists of what was not translated, each closed by an empty line;
// with the bank, each sample followed by the presets and keys that left it
// out.
void AddUntranslatedLists(CallContext& ctx, ReportFrame& frame, const UntranslatedItems& items,
                          const UntranslatedListForms& forms, const InternalBank* bank = nullptr);

// How a family closes the origin of a sample made of two SoundFont 2
// samples: the line so far and the second number, 3 digits.
using SecondSourceForm = std::function<std::string(const std::string& line, const std::string& second)>;

// "%s (original: S%s...": the origin of a generated sample after the line
// so far.
std::string AppendSampleOrigin(CallContext& ctx, const ReportFrame& frame, const std::string& line,
                               std::int32_t sourceRef, const SecondSourceForm& secondForm);

// A number of a report line, zero-padded to the width; a longer number is
// shown whole, without narrowing.
std::string FormatReportNumber(CallContext& ctx, std::int64_t value, int width);

// The first internal voice made from the source voice, whatever its source
// preset (the lookup by voice number alone that the SP-12 origins need).
const InternalVoice* FindVoiceBySourceVoice(const InternalBank& bank, std::int32_t sourceVoice);

// The short Emulator I sound name of a source number.
std::string ReportEmuISoundName(CallContext& ctx, const ReportFrame& frame, std::int32_t number);

// Appends the listing of one generated preset (an SP-12 source), each
// listing line as the report's next line.
ResultRecord AddGeneratedPresetListing(CallContext& ctx, ReportFrame& frame, const GeneratedBankListing& listing);

// Writes every line so far, each followed by CR LF, to the report file in
// place of what it held. A file that can not be written stays as it was and
// nothing is reported.
void WriteReportFile(CallContext& ctx, const ReportFrame& frame, const FileNameRecord& reportFile);

// One generated bank as the frame lists it: its heading, then its preset
// lines (each followed by its listing for an SP-12 source) and its sample
// lines, worded by the family.
struct TargetBankView {
  std::int32_t number = 0;
  std::string name;
  std::size_t presetCount = 0;
  std::size_t sampleCount = 0;
  // Text of preset line i and the preset's number.
  std::function<ResultRecord(const ReportFrame& frame, std::size_t i, std::string* text, std::int32_t* presetNumber)>
      presetLine;
  std::function<ResultRecord(const ReportFrame& frame, std::size_t i, std::string* text)> sampleLine;
  const BankRecord* diskBank = nullptr;
  const EiiiBank* eiiiBank = nullptr;
  // Notes before the tuning note, the tuning note itself and the heading of
  // the preset lines, where a family words them otherwise.
  std::vector<std::string> leadNotes;
  std::string tuningNote = "Some voice tunings were incompatible. Voices may sound out of tune.";
  // Whether the bank holds a voice the tuning note is about, where a family
  // tells: a bank whose voices all play in tune gets no note.
  bool tuningOff = true;
  std::string presetsHeading = "Presets:";
  // A family that adds a "Voices:" section after the samples.
  std::size_t voiceCount = 0;
  std::function<ResultRecord(const ReportFrame& frame, std::size_t i, std::string* text)> voiceLine;
};

// The presets whose envelope times followed the key in the source, where
// any: their times were taken at the key of the longest note, so that their
// other keys play longer notes.
void AddKeyScaledEnvelopeNote(CallContext& ctx, ReportFrame& frame, const InternalBank& bank);

// The presets that play fewer samples than the source on some keys, where
// any: a key of the target holds fewer layers than the source plays on it.
// Each with the keys.
void AddLeftOutLayerNote(CallContext& ctx, ReportFrame& frame, const InternalBank& bank);

// The runs of the keys (0 the lowest) as "first-->last" note names.
std::vector<std::string> KeyRuns(CallContext& ctx, std::vector<std::int32_t> keys);
// The runs joined by ", ".
std::string JoinedRuns(const std::vector<std::string>& runs);
// Lines of the lead and as many runs as the item column holds, the lead
// again on each further line.
void AddRunLines(ReportFrame& frame, const std::string& lead, const std::vector<std::string>& runs);
// The same lines as texts.
std::vector<std::string> RunLines(const std::string& lead, const std::vector<std::string>& runs);

// How long an envelope sounds while the key is held, in ms: for ever where
// its decay is endless or its sustain lies less than 60 dB below its peak;
// else its delay (the voice's, parameter 27; none where negative), attack,
// hold and the part of its decay (which falls 100 dB) that takes it 60 dB
// down.
double HeldNoteMs(CallContext& ctx, std::int32_t delay, std::int32_t attack, std::int32_t hold, std::int32_t decay,
                  std::int32_t sustain);
// Whether a note of `ms` ends before two thirds of a source's held note of
// `sourceMs` (HeldNoteMs of the voice's times): those are kept in whole ms,
// each up to half a ms from the source's own, so that a note that ends on
// the line within them is taken to end before it.
bool EndsBeforeTwoThirds(double ms, double sourceMs);

// "Pnnn name (first-->last, first-->last)": a preset with the runs of the
// keys (0 the lowest), as many on a line as leave `room` columns of the item
// column after it, the preset again on each further line; none where there
// are no keys.
std::vector<std::string> PresetKeysLines(CallContext& ctx, const InternalPreset& p, const std::vector<std::int32_t>& keys,
                                         std::size_t room);

// The lead lines of a bank's note of the presets whose key areas play a
// voice of `shorter` with notes shorter than in the source, each with the
// keys of those areas: "..., where the <target>" and `why` below it; none
// where no preset plays such a voice.
std::vector<std::string> ShortNoteLines(CallContext& ctx, const InternalBank& bank,
                                        const std::unordered_set<std::int32_t>& shorter, const std::string& target,
                                        const std::string& why);

// Why a voice of the internal bank plays on the target at another level
// than in the source, each reason in a few words; none where it does not.
using VoiceLevelReason = std::function<std::vector<std::string>(const InternalVoice&)>;
// How many dB quieter the target plays a voice than the source at the top
// velocity (negative: louder), however little: the most and the least over
// the keys' spans measured.
struct VoiceLevelLoss {
  double most = 0, least = 0;
};
using VoiceLevelLosses = std::function<VoiceLevelLoss(const InternalVoice&)>;
// Why the target plays keys of a preset at another level, by key (the
// preset's key index), where it plays them with a voice of other keys: a
// family whose key area plays one voice over keys the source plays with
// others.
using PresetKeyLevelReasons = std::function<std::map<int, std::vector<std::string>>(const InternalPreset&)>;
// Why a key area of the preset plays at another level than in the source,
// for which of its voices it plays at the top velocity; empty where it
// plays them as the source's zones do.
using KeyAreaLevelReason = std::function<std::string(const InternalVoicegroup&, const InternalPreset&)>;
// The presets, with their keys and the reasons, that play such a voice (or
// such keys, or such a key area), where any.
void AddLevelNote(CallContext& ctx, ReportFrame& frame, const InternalBank& bank, const VoiceLevelReason& reason,
                  const PresetKeyLevelReasons& keyReasons = nullptr, const KeyAreaLevelReason& areaReason = nullptr);

// A level differs by this many dB or more where a note names it.
inline constexpr double kLevelNamedDb = 1.5;
// A key plays off where its pitch lies further than this many cents from
// the source's.
inline constexpr int kPitchNamedCents = 20;

// The velocities 1..127 (bit v for velocity v).
using VelocitySet = std::bitset<128>;

// The velocities at which a velocity to level of `source` percent through
// the curve `sourceCurve` and one of `held` percent through `heldCurve`
// take levels kLevelNamedDb or more further apart than at the top velocity.
// A curve as the internal preset's parameter 46 gives it (0 linear, 13 a
// switch at velocity 64, any other concave), or -1 for a target that holds
// none: its level follows no velocity. A percent takes
// LevelToAttenuation(100 - |percent|, 96) dB over the whole velocity range,
// from the top velocity down where positive, from the bottom up where
// negative, as the SoundFont translation carries it.
VelocitySet VelocitiesApart(CallContext& ctx, double source, std::int32_t sourceCurve, double held,
                            std::int32_t heldCurve);
// How many dB a velocity to level of the percent takes at each velocity,
// through the curve (-1: none).
std::array<double, 128> VelocityLevelDbs(CallContext& ctx, double percent, std::int32_t curve);
// How many dB a velocity to level of the percent takes at the top velocity:
// a negative one its whole amount, through any curve.
double TopVelocityLevelDb(CallContext& ctx, double percent);

// The velocities at which a voice of the preset plays on the target
// kLevelNamedDb or more further from its level at the top velocity than in
// the source, for its velocity to level; none where it follows the velocity
// alike.
using VoiceVelocityReason = std::function<VelocitySet(const InternalVoice&, const InternalPreset&)>;
// The velocities at which a key area of the preset plays on the target
// kLevelNamedDb or more from the source's level there, for which of its
// voices it plays at each velocity; none where it plays them as the source's
// zones do. On a key of the area (0 the lowest): a key's pace tells how much
// of a short sound is heard.
using KeyAreaVelocityReason = std::function<VelocitySet(const InternalVoicegroup&, const InternalPreset&, int key)>;
// The reasons of a family's key areas, for the level note and the velocity
// note.
struct KeyAreaReasons {
  KeyAreaLevelReason level;
  KeyAreaVelocityReason velocity;
  PresetKeyLevelReasons keyLevel; // the level note's keys of a preset, by key
  // Where set, `velocity` weighs each voice's velocity to level on both
  // sides with the layer it plays at each velocity: on a key area it weighs,
  // the voices' own reasons name nothing (a voice's curve matters only where
  // it plays).
  std::function<bool(const InternalVoicegroup&, const InternalPreset&)> weighsVoices;
};
// The presets with the keys that play such a voice or key area, each run of
// keys with the velocities it plays off at, where any.
void AddVelocityNote(CallContext& ctx, ReportFrame& frame, const InternalBank& bank, const VoiceVelocityReason& reason,
                     const KeyAreaVelocityReason& areaReason = nullptr,
                     const std::function<bool(const InternalVoicegroup&, const InternalPreset&)>& weighsVoices = nullptr);

// The whole report of a family with a list of generated banks. `verdict` is
// the stereo verdict's line, or empty for none; `levelReason`, where the
// family gives one, names the voices it cannot play at their level, and
// `velocityReason` those whose level follows the velocity otherwise
// (`areaReasons` the key areas that play other voices than the source's
// zones at a velocity, and the keys a family plays with a voice of other
// keys).
ResultRecord WriteFramedTranslationReport(CallContext& ctx, EventObject& lines, const InternalBank& bank,
                                          const TranslationReportRequest& request,
                                          const std::vector<TargetBankView>& banks, const std::string& verdict,
                                          const UntranslatedListForms& forms,
                                          const VoiceLevelReason& levelReason = nullptr,
                                          const VoiceVelocityReason& velocityReason = nullptr,
                                          const KeyAreaReasons& areaReasons = {});

} // namespace qorv
