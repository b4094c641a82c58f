/*
 * Fetches the current preset of a connected sampler over the link and shows it as a list with one
 * line per key. RetrieveCurrentPreset runs the whole exchange first, then removes an older list of
 * the same type and pushes a new screen whose link context carries the status and the keys.
 * BuildSamplerKeyLines reads the keys back out of that context, so it can only run after the push,
 * and it must run before the list is shown.
 */
#include "link/preset_retrieval.h"

#include <array>

#include "bank/parameter_encodings.h"
#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "link/link_model.h"
#include "link/preset_exchange.h"
#include "ports/com_port.h"
#include "link/device_port_selection.h"
#include "records/sampler_link.h"
#include "screen/item_selection.h"
#include "screen/list_screen.h"
#include "screen/progress.h"
#include "screen/result_screen.h"
#include "screen/screen_context.h"
#include "screen/screen_descriptors.h"
#include "screen/screen_print.h"

namespace qorv {

namespace {

// Voice number 255 means the layer has no voice, and the sample length is then ignored. Lengths
// above 99999 are cut to whole thousands, so 123456 shows 123 with ksmpl while 99999 is still
// shown in full. The paddings of 4 and 5 make up for the longer unit and keep the column ten
// characters wide.
std::string SampleSizeText(const SamplerKeyVoice& voice, const SamplerKeySample& sample) {
  if (voice.voiceNumber == 255) return "----- smpl";
  if (sample.sampleLength > 99999) return PadRightWithBlanks(Format("%d", sample.sampleLength / 1000), 4) + " ksmpl";
  return PadRightWithBlanks(Format("%d", sample.sampleLength), 5) + " smpl";
}

// Voice 7 of layer PRI gives "PRI: V07"; 255 stands for no voice and gives "PRI: ---", which has
// the same width.
std::string VoiceText(CallContext& ctx, const char* layer, const SamplerKeyVoice& voice) {
  if (voice.voiceNumber == 255) return Format("%s: ---", layer);
  return Format("%s: V%s", layer, FormatZeroPaddedNumber(ctx, voice.voiceNumber, 2).c_str());
}

} // namespace

// The keys come from the item CheckItemSelection returns, while the new lines go to `screen`. When
// there is no such item, the lines stay as they are, the screen's key is cleared and the result is
// still a success.
ResultRecord BuildSamplerKeyLines(CallContext& ctx, EventObject* screen, int*) {
  static constexpr std::array<std::int32_t, 2> kTypes{kUnloadKeyListType, kUploadKeyListType};
  int count = 0, status = 0;
  EventObject* list = CheckItemSelection(ctx, screen,
                                         {.subcode = 1437, .wantedTypes = kTypes, .noun = nullptr,
                                          .samplerType = kSamplerEmaxII,
                                          .reserved = 1, .noListMode = kReportFatal, .noneSelectedMode = kReportNone, .tooManyMode = kReportNone,
                                          .maxSelected = -1, .showFlag = 1},
                                         &count, &status, nullptr);
  if (list == nullptr) {
    if (screen != nullptr) screen->key = 0;
    return InitResultRecord();
  }
  std::vector<SamplerKeyRecord> empty;
  // Pointing at the empty vector first means that an item without a link context gives a list of
  // zero lines instead of a null access.
  const std::vector<SamplerKeyRecord>* keys = &empty;
  if (list->source.contexts && list->source.contexts->link) keys = &list->source.contexts->link->keys;
  std::vector<ScreenLine> lines;
  for (std::size_t i = 0; i < keys->size(); ++i) {
    const SamplerKeyRecord& key = (*keys)[i];
    ScreenLine line = NewScreenLine();
    line.number = static_cast<std::int32_t>(i + 1);
    line.lineNumber = static_cast<std::int32_t>(i + 1);
    line.ownerType = screen->type;
    line.selected = 0;
    std::string note;
    FormatNoteName(ctx, key.keyNumber, &note);
    int natural = 0;
    IsNaturalKey(ctx, key.keyNumber, &natural);
    // Natural keys draw a full bar, sharp ones a third: a keyboard on its side.
    line.text = PadRightWithBlanks(note, 5) + FormatLevelBar(ctx, natural == 1 ? 1 : 0, 15, 0);
    line.columns[0] = VoiceText(ctx, "PRI", key.voices[0]);
    line.columns[1] = SampleSizeText(key.voices[0], key.samples[0]);
    line.columns[2] = VoiceText(ctx, "SEC", key.voices[1]);
    line.columns[3] = SampleSizeText(key.voices[1], key.samples[1]);
    lines.push_back(std::move(line));
  }
  // The old lines are replaced as a whole, so the line count and the selection count have to be
  // set again with them; all new lines start unselected.
  screen->lines = std::move(lines);
  screen->lineCount = static_cast<std::int32_t>(screen->lines.size());
  screen->selectedCount = 0;
  screen->columnCount = 4;
  return InitResultRecord();
}

EventObject* RetrieveCurrentPreset(CallContext& ctx, EventObject* current, int* depth, PortSettings* port,
                                   const PresetRetrieval& q) {
  ScreenHeader header;
  InitScreenHeader(ctx, header);
  ScreenHeader noSelection;
  InitScreenHeader(ctx, noSelection);
  noSelection.legend[0][0].key = 'R';
  noSelection.legend[0][0].label = "Refresh";
  // A range of 0 to 0 ties Refresh to the state in which no line is selected.
  noSelection.legend[0][0].minSelected = 0;
  noSelection.legend[0][0].maxSelected = 0;
  noSelection.legendRowCount = 1;
  // The caller's header is filled here already, so that an early return leaves it initialised; the
  // titled one follows at the end.
  if (q.header != nullptr) *q.header = header;

  std::string sampler;
  ResultRecord r = GetSamplerTypeName(ctx, q.samplerType,
                                      {.wording = {.form = kLongName, .caseMode = kAllCapitals,
                                                   .keepPunctuation = kKeepPunctuation, .familyVariant = 1}},
                                      nullptr, &sampler, nullptr);
  if (r.code != 0) return ShowResultScreen(ctx, r, current, 0, depth);
  LinkPortKind kind;
  r = GetLinkPortKind(ctx, q.portIndex, kind);
  // The port's own medium only narrows the port choice below. The exchange and the texts use
  // q.medium.
  const int medium = kind.medium, variant = kind.variant;
  const SamplerType portType = kind.samplerType;
  if (r.code != 0) return ShowResultScreen(ctx, r, current, 0, depth);
  const int family = LinkModelOf(q.samplerType).keyLinkFamily;
  PortRecord record;
  ClearPortRecord(ctx, record);
  const char* mediumText = q.medium == 0 ? "RS422" : "MIDI";

  if (q.askPort == 1) {
    int outcome = 0;
    EventObject* shown = SelectDevicePort(ctx, current, depth,
                                          {.mode = 0, .samplerType = portType, .variant = variant, .medium = medium,
                                           .midiDirection = -1},
                                          port, nullptr, &outcome);
    // Any outcome but 1 ends the retrieval, and the caller continues with the screen the port
    // choice returned.
    if (outcome != 1) return shown;
    current = shown;
  }

  BeginProgressLevel(ctx, Format("COMMUNICATING WITH %s VIA %s", sampler.c_str(), mediumText),
                     Format("QORV is retrieving current preset information from the %s via %s", sampler.c_str(), mediumText),
                     "This can take a few seconds", q.progress, 0);
  ShowProgressLevel(ctx, 0);

  std::vector<SamplerKeyRecord> keys{NewSamplerKeyRecord(ctx)};
  SamplerStatus status;
  PresetExchangeLink link;
  link.linkFamily = family;
  link.medium = q.medium;
  link.progressOn = q.progress != 0 ? 1 : 0;
  link.progressShare = q.progress != 0 ? 1000 : 0;
  // No screen has been removed at this point, so after a failed exchange the older list is still
  // on the stack.
  r = ExchangePresetData(ctx, link, *port, keys, status, 1, record);
  if (r.code != 0) return ShowResultScreen(ctx, r, current, 0, depth);

  const int type = q.mode == 0 ? kUnloadKeyListType : kUploadKeyListType;
  r = DescribeEventType(ctx, current, type, {}, {.header = &header});
  if (r.code != 0) return ShowResultScreen(ctx, r, current, 0, depth);

  // A Refresh or re-scan replaces the older list and everything above it.
  int levels = 0;
  bool found = false;
  // Counts from the top screen down to and including the older list. If the list is on top, one
  // screen is popped; if two screens lie above it, three are. Without a match `levels` ends as the
  // full depth of the stack, which is why popping depends on `found`.
  for (EventObject* s = current; s != nullptr; s = s->parent) {
    ++levels;
    if (s->type == type) {
      found = true;
      break;
    }
  }
  if (found)
    for (int i = 0; i < levels; ++i) current = PopEventObject(ctx, current, depth);

  ObjectLists source;
  ScreenContextSet& set = source.contexts.Set(ScreenContextSet{});
  SamplerLinkContext context = NewSamplerLinkContext(ctx);
  context.hasStatus = true;
  context.status = status;
  context.keys = CopySamplerKeyList(ctx, keys);
  // The context must be complete before the push: the title and the key lines are both read from
  // the pushed screen's link context, not from the local variables.
  set.link.Set(std::move(context));
  EventObject* screen = PushEventObject(ctx, current, depth, type, &source);

  const SamplerStatus& own = screen->source.contexts->link->status;
  header.title = q.mode == 0 ? Format("SELECT SOURCE KEY(S) IN P%d - %s", own.currentPreset, own.presetName.c_str())
                             : Format("SELECT DESTINATION KEY FOR %s", q.destination != nullptr ? q.destination : " ");
  r = BuildSamplerKeyLines(ctx, screen, depth);
  if (r.code != 0) return ShowResultScreen(ctx, r, screen, 1, depth);
  ListScreenOptions options;
  options.layout = 0;
  options.selectionMode = 0;
  options.lineStyle = 1;
  options.acceptEmpty = 0;
  options.altLegendA = 1;
  options.altLegendB = 1;
  r = RunListScreen(ctx, screen, header, &noSelection, options, nullptr);
  if (r.code != 0) return ShowResultScreen(ctx, r, screen, 1, depth);
  if (q.header != nullptr) *q.header = header;
  return screen;
}

} // namespace qorv
