// The editing services of the bank under construction that are still to
// come: settings, preset details, preset management, key selection and key
// areas. Each shows 4991 'E' (not available yet) and returns the screen
// current afterwards.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "screen/event_object.h"

namespace qorv {

struct PortSettings;

// *status 2: the failure was shown.
EventObject* EditConstructionSettings(CallContext& ctx, EventObject* current, int* depth, int* status);
EventObject* EditConstructionPreset(CallContext& ctx, EventObject* current, int* depth, int* status);

// Preset actions: mode 0 remove, 1 make sure the marked preset exists, 2 copy.
inline constexpr int kPresetActionRemove = 0;
inline constexpr int kPresetActionSelect = 1;
inline constexpr int kPresetActionCopy = 2;
// The action tag: with tagGiven 1 the given key, item and view, else the
// current screen's own.
struct PresetActionTag {
  int tagGiven = 0;
  char key = ' ';
  int item = 0;
  int view = 0;
};
EventObject* ManageConstructionPreset(CallContext& ctx, EventObject* current, int* depth, int mode,
                                      const PresetActionTag& tag, int* status);

// Copies the marks of the key lines into the record's key selection.
EventObject* StoreKeySelection(CallContext& ctx, EventObject* current, int* depth);
// *ok 1 when every run of marked keys may form a key area.
EventObject* CheckSelectedKeyAreas(CallContext& ctx, EventObject* current, int* depth, int* ok);
// One key-area parameter (-1 all in turn); the audio port plays WAV files.
EventObject* EditConstructionKeyArea(CallContext& ctx, EventObject* current, int* depth, int parameterCode,
                                     const PortSettings* audio, int* status);

} // namespace qorv
