// The sampler link menus and the two key-map screens: which port, sampler
// type and medium each key uses, and the unload state that lives across the
// unloads of one visit to the unload key map.
#include "app/emu2/emu2_flows.h"
#include "app/flow_handlers.h"
#include "app/menu_lookup.h"
#include "app/screen_flow.h"
#include "base/format.h"
#include "browse/flow_calls.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "link/preset_retrieval.h"
#include "records/sampler_link.h"
#include "screen/event_types.h"
#include "screen/list_screen.h"
#include "screen/screen_context.h"
#include "screen/screen_descriptors.h"

namespace qorv {

namespace {

constexpr int kAudioPort = 6;

struct KeyMapLink {
  int port = 0;
  SamplerType samplerType{};
  int medium = 0;
  bool found = false;
};

// The link of a key-map screen, from the menu that led to it.
KeyMapLink FindKeyMapLink(ApplicationState& app, int screenType, int level, int flowErrorCode) {
  KeyMapLink link;
  MenuItemAtLevel found;
  const ResultRecord r = FindMenuItemAtLevel(app.ctx, app.current, &app.depth, level, found);
  const int menu = found.menuType, option = found.option;
  if (r.code != 0) {
    app.ShowResult(r);
    return link;
  }
  link.found = true;
  if (screenType != kUploadKeyListType && menu == kScreenEmulatorIISamplerMenu) link = {1, kSamplerEmulatorII, 0, true};
  else if (screenType != kUploadKeyListType && menu == kScreenEmaxIRs422OrMidiDownloadMenu)
    link = option == 4 ? KeyMapLink{0, kSamplerEmaxI, 0, true} : KeyMapLink{2, kSamplerEmaxI, 1, true};
  else if (screenType != kUploadKeyListType && menu == kScreenEmaxIIRs422OrMidiSampleDownloadMenu)
    link = option == 1 ? KeyMapLink{3, kSamplerEmaxI, 0, true} : KeyMapLink{4, kSamplerEmaxI, 1, true};
  else if (screenType == kUploadKeyListType && menu == kScreenEmaxIRs422OrMidiSampleUploadMenu && option >= 1 &&
           option <= 4) {
    static constexpr int ports[] = {0, 3, 2, 4};
    link = {ports[option - 1], kSamplerEmaxI, option >= 3 ? 1 : 0, true};
  } else {
    link.found = false;
    app.ShowResult(MakeResult(flowErrorCode, 'F', Format("Screen flow error. Event type %d not found.", menu)));
  }
  return link;
}

void Retrieve(ApplicationState& app, int port, SamplerType samplerType, int medium, int mode, int askPort) {
  PresetRetrieval q;
  q.portIndex = port;
  q.destination = " ";
  q.samplerType = samplerType;
  q.medium = medium;
  q.mode = mode;
  q.askPort = askPort;
  q.progress = 1;
  app.current = RetrieveCurrentPreset(app.ctx, app.current, &app.depth, &app.ports[static_cast<std::size_t>(port)], q);
}

} // namespace

void EnterUnloadKeyMap(ApplicationState& app, int port, int medium) {
  Retrieve(app, port, kSamplerEmaxI, medium, 0, 1);
  app.unloadAskSettings = 1;
  InitLocation(app.ctx, &app.unloadTarget);
}

namespace {

void Unload(ApplicationState& app, const KeyMapLink& link, int mode) {
  FlowOutcome status = FlowOutcome::Cancelled;
  app.current = Flows(app.ctx).UnloadKeySamplesToWav(app.ctx, app.current, &app.depth,
                                                     {.port = &app.ports[static_cast<std::size_t>(link.port)],
                                                      .overviewState = &app.ports[kAudioPort],
                                                      .samplerType = link.samplerType,
                                                      .medium = link.medium,
                                                      .unloadMode = mode,
                                                      .askSettings = app.unloadAskSettings,
                                                      .target = &app.unloadTarget},
                                                     &status);
  if (status != FlowOutcome::Cancelled) app.unloadAskSettings = 0;
}

void Play(ApplicationState& app, const KeyMapLink& link) {
  app.current = Flows(app.ctx).PlaySamplerKey(app.ctx, app.current, &app.depth, &app.ports[static_cast<std::size_t>(link.port)],
                                              link.samplerType, link.medium);
}

void Details(ApplicationState& app) { app.current = Flows(app.ctx).ShowSamplerKeyDetails(app.ctx, app.current, &app.depth, &app.outcome); }
       
       void PushWithContexts(ApplicationState& app, int menu) {
         ObjectLists lists;
  if (app.current->source.contexts) lists.contexts = app.current->source.contexts;
  app.current = PushEventObject(app.ctx, app.current, &app.depth, menu, &lists);
}

// Draws a key map from its lines and the preset in its context.
void DrawKeyMap(ApplicationState& app, int type) {
  ScreenHeader header;
  InitScreenHeader(app.ctx, header);
  const ResultRecord described = DescribeEventType(app.ctx, app.current, type, {.form = 1, .samplerCaseMode = 1}, {.header = &header});
  if (described.code != 0) {
    app.running = 0;
    app.ShowResult(described);
    return;
  }
  SamplerStatus status;
  if (app.current->source.contexts && app.current->source.contexts->link)
    status = app.current->source.contexts->link->status;
  header.title = Format(type == kUnloadKeyListType ? "SELECT SOURCE KEY(S) IN P%d - %s" : "SELECT DESTINATION KEY IN P%d - %s",
                        status.currentPreset, status.presetName.c_str());
  ResultRecord r;
  if (type == kUnloadKeyListType) {
    ScreenHeader refresh;
    InitScreenHeader(app.ctx, refresh);
    refresh.legend[0][0].key = 'R';
    refresh.legend[0][0].label = "Refresh";
    refresh.legend[0][0].minSelected = 0;
    refresh.legend[0][0].maxSelected = 0;
    refresh.legendRowCount = 1;
    ListScreenOptions options;
    options.lineStyle = 1;
    options.altLegendA = 1;
    options.altLegendB = 1;
    r = RunListScreen(app.ctx, app.current, header, &refresh, options, nullptr);
  } else {
    r = RunDefaultListScreen(app.ctx, app.current, header);
  }
  if (r.code != 0) app.ShowResult(r);
}

} // namespace

// Options 7 and 8 of the Emulator II sampler menu, which reach the sampler
// over RS422.
void emu2flow::ReceiveBanks(ApplicationState& app) {
  app.current = Flows(app.ctx).UnloadBankToFile(app.ctx, app.current, &app.depth, &app.ports[1], 1,
                                                kImageTypeEmuIIBank, 0);
}

void emu2flow::ReceiveSamples(ApplicationState& app) {
  Retrieve(app, 1, kSamplerEmulatorII, 0, 0, 1);
  app.unloadAskSettings = 1;
  InitLocation(app.ctx, &app.unloadTarget);
}

void HandleUnloadKeyMap(ApplicationState& app, const EventObject& turn) {
  const KeyMapLink link = FindKeyMapLink(app, kUnloadKeyListType, 0, 1239);
  if (!link.found) return;
  switch (turn.key) {
  case 0: DrawKeyMap(app, kUnloadKeyListType); return;
  case 'D': PushWithContexts(app, kScreenUnloadSampleKeyMapMenu); return;
  case 'X':
    if (turn.item == 0 && turn.selectedCount != 0) Details(app);
    else Retrieve(app, link.port, link.samplerType, link.medium, 0, 0);
    return;
  case 'Y': Play(app, link); return;
  case 'W': Unload(app, link, 0); return;
  case 'V': Unload(app, link, 1); return;
  case 'B': Unload(app, link, 2); return;
  case 'C': Unload(app, link, 3); return;
  default: return;
  }
}

void HandleUnloadKeyMapMenu(ApplicationState& app, const EventObject& turn) {
  const KeyMapLink link = FindKeyMapLink(app, kUnloadKeyListType, 1, 1241);
  if (!link.found) return;
  switch (turn.key) {
  case '1': Unload(app, link, 0); return;
  case '2': Unload(app, link, 1); return;
  case '3': Unload(app, link, 2); return;
  case '4': Unload(app, link, 3); return;
  case '5': Retrieve(app, link.port, link.samplerType, link.medium, 0, 0); return;
  case '6': Play(app, link); return;
  case '7': Details(app); return;
  default: return;
  }
}

void HandleUploadKeyMap(ApplicationState& app, const EventObject& turn) {
  const KeyMapLink link = FindKeyMapLink(app, kUploadKeyListType, 0, 1240);
  if (!link.found) return;
  switch (turn.key) {
  case 0: DrawKeyMap(app, kUploadKeyListType); return;
  case 'D': PushWithContexts(app, kScreenUploadSampleKeyMapMenu); return;
  case 'X': Details(app); return;
  case 'Y': Play(app, link); return;
  case 'W': Retrieve(app, link.port, link.samplerType, link.medium, 1, 0); return;
  default: return;
  }
}

} // namespace qorv
