// What the SoundFont 2 screens share: their event types, the SoundFont 2
// context a screen holds, the selected file of the file overview and its
// bank, the words about a corrupt bank, and the owners of a list found on
// the screen stack with the instruments or samples that list shows.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/sf2/sf2_records.h"
#include "screen/event_types.h"

namespace qorv {

struct EventObject;

inline constexpr std::int32_t kSf2FileScreen = kScreenSoundFontFileOverview;
inline constexpr std::int32_t kSf2PresetScreen = kScreenSoundFontPresetOverview;
inline constexpr std::int32_t kSf2SampleScreen = kScreenSoundFontSampleOverview;
inline constexpr std::int32_t kSf2InstrumentScreen = kScreenSoundFontInstrumentOverview;
inline constexpr std::int32_t kSf2PresetZoneScreen = kScreenSoundFontPresetZoneOverview;
inline constexpr std::int32_t kSf2InstrumentZoneScreen = kScreenSoundFontInstrumentZoneOverview;

// The screen's SoundFont 2 context, or null.
Sf2FileContext* Sf2ContextOf(const EventObject& screen);
// The screen's context, made when it has none.
Sf2FileContext& EnsureSf2Context(CallContext& ctx, EventObject& screen);

// "SOUNDFONT2" (long 1) or "SF2" (long 0).
ResultRecord GetSf2SamplerName(CallContext& ctx, int longName, std::string& out);
// The bank name for a title: printable, upper case, at most 30 with "...".
std::string Sf2TitleName(CallContext& ctx, const std::string& bankName);

// The sentence naming the first damaged chunk of the bank, and the bank's
// status words 2 to 11 as "[a:b:...]".
std::string DescribeSf2BankProblem(const Sf2Bank& bank, const std::string& fileText);
std::string FormatSf2ViolationString(const Sf2Bank& bank);
// The corrupt-bank failure: code, 'E', "The %s file is corrupt, no details
// can be shown. %s Violation string is %s.".
ResultRecord Sf2CorruptBankResult(std::int32_t code, const Sf2Bank& bank, const std::string& fileText);

// The index of the first selected line when it has an item of a list of
// `count` walked in step with the lines; -1 when not.
int SelectedSf2Item(const EventObject& screen, std::size_t count);
// The nearest screen of the wanted types with exactly one selected line: a
// missing screen or no selected line is fatal, more than one an error. With
// show 1 the failure is shown; it is copied to *failure when given. Null on
// failure.
EventObject* FindSf2Selection(CallContext& ctx, EventObject* from, std::span<const std::int32_t> wanted, int subcode,
                              int show, ResultRecord* failure);
// The noun of a screen's descriptor ("preset"), and the object text: the
// sampler name, a blank and the noun.
ResultRecord GetSf2ScreenNoun(CallContext& ctx, EventObject* screen, std::string& noun, std::string* objectText);

// Reads the pdta of the file selected on the overview into `bank` (fresh).
ResultRecord ReadSelectedSf2Bank(CallContext& ctx, const EventObject& overview, Sf2Bank& bank);

// The instruments that an instrument list shows, found from `start` up the
// stack: all of the selected file ('B'), the selected preset's ('P') or the
// selected preset zone's one ('I').
// count is 0 until the list is taken; owner and level are left as given
// until the owner was found; second is always 0.
struct Sf2InstrumentListOwner {
  int count = 0;
  int owner = 0;
  char level = 'B';
  int second = 0;
};

ResultRecord ShowSf2ItemDetails(CallContext& ctx, EventObject* start, Sf2InstrumentList& list,
                                Sf2InstrumentListOwner& found);

// The samples a sample list shows, found from `start` up the stack: all of
// the selected file ('B'), of the selected instrument ('I') or of the
// selected instrument zone ('Z'), each tagged with the preset, instrument
// and zone it is seen through and 98 where that zone leaves it empty.
// count is set on success only; item and level are left as given until the
// owner was found; zoneValue is always 0.
struct Sf2SampleListOwner {
  int count = 0;
  int item = 0;
  char level = 'B';
  int zoneValue = 0;
};

ResultRecord CollectSf2SelectedSamples(CallContext& ctx, EventObject* start, Sf2SampleList& list,
                                       Sf2SampleListOwner& found);

} // namespace qorv
