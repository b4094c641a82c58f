/*
 * Gathers the samples to work on and counts the usable and the invalid ones. Without a screen the
 * bank is loaded into a local copy; with one, the bank already held on the screen stack is used
 * and the marked lines choose from it. Selections on the preset, key range and voice lists lead to
 * a voice, whose sample fixes where in the bank the marked lines start. Both routes end in the
 * same counting and hand-over.
 */
#include "browse/emu3/emu3_sample_selection.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/format.h"
#include "catalogue/code_maps.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "records/emu3/emu3_view_data.h"
#include "samplers/emu3/emu3_bank_loading.h"
#include "screen/event_object.h"
#include "browse/detail_frame.h"
#include "browse/list_lookup.h"
#include "screen/item_selection.h"
#include "screen/screen_context.h"

namespace qorv {

namespace {

constexpr std::array<std::int32_t, 3> kPresetLists{133, 232, 343};
constexpr std::array<std::int32_t, 3> kKeyRangeLists{134, 233, 344};
constexpr std::array<std::int32_t, 3> kVoiceLists{135, 234, 345};

// The bank the screen or the nearest screen below it shows.
const EiiiBank* ShownBank(EventObject* screen) {
  // Screens without a catalogue, or with one that holds no bank, are passed over. The result
  // points into the catalogue of the screen found and is valid as long as that bank stays there.
  for (EventObject* s = screen; s != nullptr; s = s->parent) {
    const ScreenContextSet* set = s->source.contexts.get();
    if (set == nullptr) continue;
    const Emu3Catalogue* view = set->emu3Catalogue.get();
    if (view != nullptr && view->bank.has_value()) return &*view->bank;
  }
  return nullptr;
}

} // namespace

std::int32_t ChooseKeyRangeVoice(const EiiiKeyRange& range, std::int32_t lineNumber) {
  const std::int32_t a = range.primaryVoice, b = range.secondaryVoice;
  if (a == -1) return b;
  if (b == -1) return a;
  return lineNumber == 1 ? std::min(a, b) : std::max(a, b);
}

ResultRecord CollectEiiiSelectedSamples(CallContext& ctx, LocationRecord location, const BankHeader& header,
                                        const EiiiBankLayout& layout, EventObject* screen,
                                        std::vector<EiiiSample>* collected, BankSampleCounts& counts) {
  counts = BankSampleCounts{};
  // The corrupt-voice message alone uses this name, yet a failed lookup ends both routes before a
  // sample is collected.
  std::string typeName;
  ResultRecord r = GetSamplerTypeName(ctx, SamplerTypeOfCode(ctx, header.samplerCode),
                                      {.wording = {.form = kLongName, .caseMode = kTitleCase,
                                                   .keepPunctuation = kKeepPunctuation}},
                                      nullptr, &typeName, nullptr);
  if (!r.ok()) return r;
  std::vector<EiiiSample> found;
  if (screen == nullptr) {
    EiiiBank bank = NewEiiiBank(ctx);
    r = LoadEiiiBank(ctx, location, header, &bank, layout, nullptr);
    if (!r.ok()) return r;
    if (header.sampleCount > 0) found = bank.samples;
  } else {
    const EiiiBank* bank = ShownBank(screen);
    // A stack that shows no bank counts as success, with the counts at 0 and the collection
    // untouched.
    if (bank == nullptr) return InitResultRecord();
    // One record serves the three list lookups below: once it holds a failure, the later ones are
    // skipped and it is returned.
    ResultRecord failure = InitResultRecord();
    const EiiiPreset* preset = nullptr;
    if (EventObject* list = FindNearestList(ctx, screen, 1607, kPresetLists, &failure); list != nullptr) {
      const int at = FindSelectedLineIndex(*list);
      if (at >= 0 && static_cast<std::size_t>(at) < bank->presets.size()) preset = &bank->presets[static_cast<std::size_t>(at)];
    }
    const EiiiKeyRange* range = nullptr;
    if (EventObject* list = failure.ok() ? FindNearestList(ctx, screen, 1608, kKeyRangeLists, &failure) : nullptr;
        list != nullptr && preset != nullptr) {
      const int at = FindSelectedLineIndex(*list);
      if (at >= 0 && static_cast<std::size_t>(at) < preset->keyRanges.size())
        range = &preset->keyRanges[static_cast<std::size_t>(at)];
    }
    const EiiiVoice* voice = nullptr;
    if (EventObject* list = failure.ok() ? FindNearestList(ctx, screen, 1609, kVoiceLists, &failure) : nullptr;
        list != nullptr && preset != nullptr) {
      const int at = FindSelectedLineIndex(*list);
      // Without a key range the line's position indexes the preset's voices. With one it does not,
      // so the line's own number picks between the range's two voice numbers and the first voice
      // of that number is taken.
      if (at >= 0 && range == nullptr && static_cast<std::size_t>(at) < preset->voices.size()) {
        voice = &preset->voices[static_cast<std::size_t>(at)];
      } else if (at >= 0 && range != nullptr) {
        const std::int32_t number = ChooseKeyRangeVoice(*range, list->lines[static_cast<std::size_t>(at)].number);
        for (const EiiiVoice& v : preset->voices)
          if (v.number == number) {
            voice = &v;
            break;
          }
      }
    }
    if (!failure.ok()) return failure;
    std::size_t first = 0;
    if (voice != nullptr) {
      if (voice->status != kEiiiValid)
        return MakeResult(1610, 'E',
                          Format("The selected voice of %s bank %s is corrupt. It is not possible to process samples "
                                 "for this voice.",
                                 typeName.c_str(), header.name.c_str()));
      while (first < bank->samples.size() && bank->samples[first].number != voice->sampleNumber) ++first;
    }
    // Lines and samples pair one to one from the first sample on.
    for (std::size_t i = 0; i < screen->lines.size() && first + i < bank->samples.size(); ++i)
      if (screen->lines[i].selected == 1) found.push_back(bank->samples[first + i]);
  }
  std::int32_t bad = 0, good = 0;
  for (const EiiiSample& s : found) {
    if (s.status == kEiiiSampleValid || s.status == kEiiiSampleShort) ++good;
    else ++bad;
  }
  // The counting has to come before this move, which takes the samples out of `found`. A null
  // `collected` still gets the counts.
  if (!found.empty() && collected != nullptr) *collected = std::move(found);
  counts.count = bad + good;
  counts.invalid = bad;
  counts.valid = good;
  return InitResultRecord();
}

} // namespace qorv
