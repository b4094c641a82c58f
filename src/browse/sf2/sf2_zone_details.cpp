/*
 * Builds and shows the detail page of one preset or instrument zone picked on a zone list.
 * ShowSf2ZoneDetails drives it: GetSelectedSf2ZoneOwner finds the preset or instrument the list
 * belongs to and reads its zones, the selected line picks one, GatherSf2ZonePage does the bank
 * lookups that can fail, and BuildSf2ZoneDetailLines turns the filled Sf2ZonePage into rows. The
 * page is pushed only after the lookups have succeeded, so a failure is shown in its place. The
 * level, 'P' or 'I', set by the owner search, decides which lookups and rows follow.
 */
#include "browse/sf2/sf2_zone_details.h"

#include <array>
#include <string>

#include "base/format.h"
#include "browse/detail_frame.h"
#include "browse/sf2/sf2_owners.h"
#include "catalogue/text_utils.h"
#include "samplers/sf2/sf2_effective.h"
#include "samplers/sf2/sf2_keys.h"
#include "samplers/sf2/sf2_lookups.h"
#include "samplers/sf2/sf2_texts.h"
#include "screen/event_object.h"

namespace qorv {
namespace {

constexpr std::array<std::int32_t, 2> kSf2ZoneLists{kSf2PresetZoneScreen, kSf2InstrumentZoneScreen};
constexpr std::array<std::int32_t, 1> kSf2ZoneInstrumentList{kSf2InstrumentScreen};
constexpr std::array<std::int32_t, 1> kSf2ZonePresetList{kSf2PresetScreen};

// The display order of the generators: type (-1 a blank row) and the level
// it shows at (0 both, 1 instrument zones, 2 preset zones).
struct Sf2GeneratorRow {
  int type;
  int filter;
};
// Positions count as well as contents: kSf2LoopWarningAfter is an index into this table, so adding
// or removing a row before that entry means moving the constant too. If the size is raised without
// adding rows, the rest become {0, 0} and print type 0 again.
constexpr std::array<Sf2GeneratorRow, 61> kSf2GeneratorOrder{{
    {53, 1}, {54, 1}, {0, 1},  {4, 1},  {1, 1},  {12, 1}, {2, 1},  {45, 1}, {3, 1},  {50, 1}, {57, 1},
    {58, 1}, {41, 2}, {-1, 0}, {43, 0}, {-1, 0}, {8, 0},  {9, 0},  {10, 0}, {11, 0}, {-1, 0}, {48, 0},
    {13, 0}, {-1, 0}, {33, 0}, {34, 0}, {35, 0}, {36, 0}, {37, 0}, {38, 0}, {39, 0}, {40, 0}, {-1, 0},
    {51, 0}, {52, 0}, {56, 0}, {5, 0},  {6, 0},  {7, 0},  {-1, 0}, {25, 0}, {26, 0}, {27, 0}, {28, 0},
    {29, 0}, {30, 0}, {31, 0}, {32, 0}, {-1, 0}, {21, 0}, {22, 0}, {23, 0}, {24, 0}, {-1, 0}, {44, 0},
    {46, 1}, {47, 1}, {-1, 0}, {15, 0}, {16, 0}, {17, 0},
}};
// The loop warning follows this entry ("Loop End Coarse Offset:").
constexpr std::size_t kSf2LoopWarningAfter = 9;

// A bad status wins over the number: 99 with number -1 gives "(default)", 99 with 12 gives
// "(defined)", and another status gives "(corrupt)" whatever the number is.
const char* Sf2Origin(std::int32_t status, std::int32_t number) {
  return status != 99 ? "(corrupt)" : number == -1 ? "(default)" : "(defined)";
}


void AddSf2GeneratorRows(CallContext& ctx, DetailLines& l, const Sf2ZonePage& p) {
  const Sf2Zone& z = p.zone;
  for (std::size_t i = 0; i < kSf2GeneratorOrder.size(); ++i) {
    const Sf2GeneratorRow& row = kSf2GeneratorOrder[i];
    // At 'I' the preset-only row 41 drops out, at 'P' the rows with filter 1. A global zone also
    // loses type 54, as it has no sample of its own to loop.
    const bool skipped = (p.level == 'I' && row.filter == 2) || (p.level == 'P' && row.filter == 1) ||
                         (z.isGlobal == 1 && row.type == 54);
    if (!skipped) {
      if (row.type == -1) {
        l.Add(25, "");
      } else if (const Sf2Generator* g = FindSf2GeneratorEntry(ctx, p.table, row.type)) {
        const bool link = row.type == 41 || row.type == 53;
        // A global zone normally has no link, so its defaulted link row is left out. One that is
        // really present in the bank is still shown, but without a name.
        if (!(link && z.isGlobal == 1 && g->number == -1)) {
          Sf2RowTexts t = DescribeSf2Generator(ctx, *g, p.level);
          // This is the same condition under which GatherSf2ZonePage looks the name up; change
          // both together, or a row may show an empty name.
          if (link) t.third = g->status == 99 && g->number != -1 && z.isGlobal != 1 ? p.linkedName : "";
          l.Add(25, t.first, 10, t.second, 30, t.third, 13, Sf2Origin(g->status, g->number));
        }
      }
    }
    // Tested outside the skip check and by table index, so the place of the warning does not
    // depend on which rows were printed. It needs a local instrument zone, a nonzero fit value and
    // a loop that is played.
    const bool shortLoop = z.fitBeforeLoop != 0 || z.fitAfterLoop != 0 || z.fitInLoop != 0;
    if (i == kSf2LoopWarningAfter && z.isGlobal != 1 && p.level == 'I' && shortLoop && z.fitLoopPlayed == 1)
      l.Add(79, Format(" --> Loop settings are not compatible with %s, distortion is possible", p.sampler.c_str()));
  }
}

void AddSf2ModulatorRows(CallContext& ctx, DetailLines& l, const Sf2ZonePage& p) {
  if (p.modulators.empty()) {
    l.Add(25, "  No modulators found");
    return;
  }
  for (const Sf2Modulator& m : p.modulators) {
    const Sf2RowTexts source = DescribeSf2ModulatorSource(ctx, m.source, 0);
    // Both forms are eight characters wide, seven for the number and one for the colon, so
    // defaults (number -1) line up with modulators read from the bank.
    const std::string number = m.number == -1 ? std::string("       :") : Format("%-7d:", m.number);
    l.Add({ColumnField{11, "Controller "}, ColumnField{9, number}, ColumnField{27, source.first},
           ColumnField{10, source.second}, ColumnField{10, source.third},
           ColumnField{10, Sf2Origin(m.status, m.number)}});
    // The top bit of the 16-bit destination marks a link to another modulator, and the rest is its
    // index: 32770 prints as 2.
    if (m.destination >= 32768) {
      l.Add({ColumnField{20, "  To Modulator    :"}, ColumnField{27, Format("%d", m.destination - 32768)},
             ColumnField{11, "by amount:"}, ColumnField{10, Format("%d", m.amount)}, ColumnField{10, ""},
             ColumnField{}});
    } else {
      // A scratch generator lets the modulator's amount go through the same wording as a real
      // generator row. It is described at level 'P' even for an instrument zone.
      Sf2Generator target;
      target.op = m.destination;
      target.amount = m.amount;
      target.value = m.value;
      Sf2RowTexts t = DescribeSf2Generator(ctx, target, 'P');
      // A range as a destination has no high end of its own: the amount alone.
      if (m.destination == 43 || m.destination == 44) {
        t.second = Format("%d", m.amount);
        t.third.clear();
      }
      if (m.destination == 51) t.third = "Cents";
      l.Add({ColumnField{20, "  To Generator    :"}, ColumnField{27, t.first}, ColumnField{11, "by amount:"},
             ColumnField{10, t.second}, ColumnField{10, t.third}, ColumnField{}});
    }
    // Index 0 without the MIDI controller flag means no controller, so the amount is not scaled by
    // a second source and the row is left out.
    if (m.amountSource.index != 0 || m.amountSource.midiCc != 0) {
      const Sf2RowTexts amount = DescribeSf2ModulatorSource(ctx, m.amountSource, 1);
      l.Add(20, "  Amount Modulator:", 27, amount.first, 10, amount.second, 10, amount.third);
    }
    const Sf2RowTexts transform = DescribeSf2ModulatorSource(ctx, m.transform, 2);
    l.Add(20, "  Transformer Type:", 27, transform.first, 10, "", 10, "");
    l.Add(25, "");
  }
}

} // namespace

// The caller must have set zone and level in the page. The generator table is filled first because
// the link to the instrument (41) or sample (53) is searched in it. A failure returns at once and
// leaves the page partly filled.
ResultRecord GatherSf2ZonePage(CallContext& ctx, const Sf2Bank& bank, Sf2ZonePage& p) {
  ResultRecord r = GetSf2ZoneGenerators(ctx, p.table, bank, p.zone.number, p.level, 'E', 0);
  if (!r.ok()) return r;
  const int linkType = p.level == 'P' ? 41 : 53;
  const Sf2Generator* link = FindSf2GeneratorEntry(ctx, p.table, linkType);
  if (p.zone.isGlobal != 1 && link != nullptr && link->status == 99 && link->number != -1) {
    if (p.level == 'P') {
      Sf2Instrument i;
      if (!(r = GetSf2ZoneInstrument(ctx, i, bank, p.zone.number)).ok()) return r;
      p.linkedName = i.name;
    } else {
      Sf2Sample s;
      if (!(r = GetSf2ZoneSample(ctx, s, bank, p.zone.number)).ok()) return r;
      p.linkedName = s.name;
    }
  }
  int count = 0;
  return GetSf2ZoneModulators(ctx, p.modulators, bank, &count, p.zone.number, p.level, 'E', 0);
}

void BuildSf2ZoneDetailLines(CallContext& ctx, DetailLines& l, const Sf2ZonePage& page) {
  l.Heading("..GENERAL PARAMETERS");
  l.Add(25, "Bag Number:", 35, FormatZeroPaddedNumber(ctx, page.zone.number, 3));
  l.Add(25, "Bag Type:", 35, page.level == 'P' ? "Preset" : "Instrument");
  l.Add(25, "Global Zone:", 35, page.zone.isGlobal == 1 ? "Yes" : "No");
  l.Add(25, "Number Of Generators:", 35, Format("%d", page.zone.generatorCount));
  l.Add(25, "Number Of Modulators:", 35, Format("%d", page.zone.modulatorCount));
  l.Add(25, "");
  l.Heading("..GENERATORS");
  AddSf2GeneratorRows(ctx, l, page);
  l.Add(25, "");
  l.Heading("..MODULATORS");
  AddSf2ModulatorRows(ctx, l, page);
}

ResultRecord GetSelectedSf2ZoneOwner(CallContext& ctx, EventObject* current, Sf2ZoneList& zones,
                                     Sf2ZoneOwner& found) {
  // Cleared up front so that an early return leaves no zones of a previous call; owner and level
  // are deliberately not touched here.
  zones.clear();
  found.count = 0;
  found.second = 0;
  ResultRecord r = InitResultRecord();
  // Either kind of zone list is accepted, and the type of the nearest one decides the branch
  // below. Nothing is shown here; the failure travels back in r.
  EventObject* zoneList = FindSf2Selection(ctx, current, kSf2ZoneLists, 909, 0, &r);
  if (zoneList == nullptr) return r;
  std::string zoneNoun;
  if (!(r = GetSf2ScreenNoun(ctx, zoneList, zoneNoun, nullptr)).ok()) return r;
  EventObject* parent = nullptr;
  int number = 0;
  char scope = 'I';
  if (zoneList->type == kSf2InstrumentZoneScreen) {
    // The search goes on from the zone list, not from current, so the owner is looked for from
    // that list upwards.
    parent = FindSf2Selection(ctx, zoneList, kSf2ZoneInstrumentList, 910, 0, &r);
    if (parent == nullptr) return r;
    std::string noun;
    if (!(r = GetSf2ScreenNoun(ctx, parent, noun, nullptr)).ok()) return r;
    Sf2InstrumentList shown;
    Sf2InstrumentListOwner shownOwner;
    if (!(r = ShowSf2ItemDetails(ctx, parent, shown, shownOwner)).ok()) return r;
    if (static_cast<int>(shown.size()) != parent->lineCount)
      return MakeResult(912, 'F',
                        Format("Inconsistency error. Number of menu items differs from number of %s items.",
                               noun.c_str()));
    const int at = SelectedSf2Item(*parent, shown.size());
    if (at < 0) return MakeResult(kSf2ZoneLineNoInstrument);
    const Sf2Instrument& i = shown[static_cast<std::size_t>(at)];
    number = i.number;
    if (i.status != 99)
      return MakeResult(915, 'E', Format("It's not possible to retrieve the %ss for an invalid %s.", zoneNoun.c_str(),
                                         noun.c_str()));
  } else {
    parent = FindSf2Selection(ctx, zoneList, kSf2ZonePresetList, 911, 0, &r);
    if (parent == nullptr) return r;
    std::string noun;
    if (!(r = GetSf2ScreenNoun(ctx, parent, noun, nullptr)).ok()) return r;
    const Sf2FileContext* held = Sf2ContextOf(*parent);
    // Preset lines run in step with the bank's presets. A screen without a context gives -1 as
    // well and ends in the same message.
    const int at = held == nullptr ? -1 : SelectedSf2Item(*parent, held->bank.presets.size());
    if (at < 0) return MakeResult(kSf2ZoneLineNoPreset);
    const Sf2Preset& p = held->bank.presets[static_cast<std::size_t>(at)];
    number = p.number;
    scope = 'P';
    if (p.status != 99)
      return MakeResult(916, 'E', Format("It's not possible to retrieve the %s for an invalid %s.", zoneNoun.c_str(),
                                         noun.c_str()));
  }
  // Set before the zones are read, so the caller knows the owner even when that read fails.
  found.owner = number;
  found.level = scope;
  const Sf2FileContext* held = Sf2ContextOf(*parent);
  // The preset branch has already returned when there is no context, so this check matters for the
  // instrument branch.
  if (held == nullptr) return MakeResult(kSf2ZoneListBankMissing);
  int listed = 0;
  r = GetSf2ZoneList(ctx, zones, &listed, number, held->bank, scope, 0);
  if (r.ok()) found.count = static_cast<int>(zones.size());
  return r;
}

EventObject* ShowSf2ZoneDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status) {
  if (status != nullptr) *status = kDetailShown;
  auto fail = [&](const ResultRecord& r) { return FinishDetailScreen(ctx, current, depth, r, kDetailNothing, status); };
  Sf2ZoneList zones;
  Sf2ZoneOwner found;
  ResultRecord r = GetSelectedSf2ZoneOwner(ctx, current, zones, found);
  const char level = found.level;
  if (!r.ok()) return fail(r);
  // Narrowed to the kind of list the owner search settled on, so the line picked below belongs to
  // the zones just read. This call shows its own failure, which is why the branch below does not
  // go through fail.
  const std::array<std::int32_t, 1> wanted{level == 'P' ? kSf2PresetZoneScreen : kSf2InstrumentZoneScreen};
  EventObject* list = FindSf2Selection(ctx, current, wanted, 919, 1, nullptr);
  if (list == nullptr) {
    if (status != nullptr) *status = kDetailNothing;
    current->key = 0;
    return current;
  }
  std::string noun, shortName;
  r = GetSf2ScreenNoun(ctx, list, noun, nullptr);
  if (r.ok()) r = GetSf2SamplerName(ctx, 0, shortName);
  if (!r.ok()) return fail(r);
  // The zones were read through the owner's screen, but the page is gathered from the bank of the
  // zone list, by zone number. Both contexts must therefore hold the same file.
  const Sf2FileContext* held = Sf2ContextOf(*list);
  if (held == nullptr) return fail(MakeResult(kSf2ZoneListBankMissing));
  // The selected line is used as an index into zones, which only holds while lines and zones match
  // one to one.
  if (static_cast<int>(zones.size()) != list->lineCount)
    return fail(MakeResult(
        917, 'F',
        Format("Inconsistency error. Number of menu items does not equal number of %s items.", noun.c_str())));
  const int at = SelectedSf2Item(*list, zones.size());
  if (at < 0) return fail(MakeResult(kSf2ZoneLineNoZone));
  Sf2ZonePage page;
  page.zone = zones[static_cast<std::size_t>(at)];
  page.level = level;
  page.sampler = shortName;
  // A zone with a bad status gets a notice instead of a page, before its number is used for
  // lookups. The status given to the caller stays kDetailShown.
  if (page.zone.status != 99) {
    ShowCorruptItemNotice(ctx, current, depth, noun);
    current->key = 0;
    return current;
  }
  if (!(r = GatherSf2ZonePage(ctx, held->bank, page)).ok()) return fail(r);
  const std::string number = FormatZeroPaddedNumber(ctx, page.zone.number, 3);
  const std::string title =
      Format(level == 'P' ? "%s ZONE DETAILS %s: PRESET ZONE %s" : "%s ZONE DETAILS %s: INSTRUMENT ZONE %s",
             shortName.c_str(), Sf2TitleName(ctx, held->bank.header.name).c_str(), number.c_str());
  // The page goes over the screen it was asked from and leaves it as it was.
  current = ShowDetailPage(ctx, current, depth, title,
                           [&](DetailLines& l) { BuildSf2ZoneDetailLines(ctx, l, page); });
  current->key = 0;
  return current;
}

} // namespace qorv
