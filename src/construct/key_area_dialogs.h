// The dialogues behind one key-area parameter of a voice layer: the WAV
// file of the voice, the transposition switch, the original key and the
// additional tuning, each within the target family's limits, applied to a
// copy of the record that is validated before it is handed back.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/construction_record.h"
#include "screen/event_object.h"
#include "wav/wav_records.h"

namespace qorv {

struct PortSettings;

// The range and parameter one dialogue works on.
struct KeyAreaEdit {
  SamplerType targetSamplerType{};
  int modelVariant = -1;
  std::int32_t presetNumber = 0;
  int layer = 0; // 0 PRI, 1 SEC
  int lowKey = 0, highKey = 0;
  int baseCode = 1000; // 1000 WAV file, 5 transposition, 6 original key, 2026 tuning
};

// *changed 1 when a validated change went into the record; *goOn 1 finished
// (or ended by a warning), 0 ESC, 2 a failure was shown.
EventObject* EditKeyAreaParameter(CallContext& ctx, EventObject* current, int* depth, ConstructionRecord* record,
                                  const KeyAreaEdit& edit, PortSettings* history, int* changed, int* goOn);

// The WAV file overview on a screen of its own; the relabelled new-file line
// gives a record of id -1 (the voice is emptied).
ResultRecord ChooseVoiceWavFile(CallContext& ctx, const std::string* currentPath, const std::string& title,
                                WavFileRecord* chosenFile, PortSettings* history, int* chosen);

// The choices of the dialogues on the keys of a range.
struct KeyAreaDialog {
  const ConstructionRecord* record = nullptr;
  std::int32_t presetNumber = 0;
  int lowKey = 0, highKey = 0;
  int layer = 0;
  int sampleRate = -1; // -1 or 0: the lowest allowed rate of the settings
  std::string title;
};
// flag 0 ON, 1 OFF, -1 none.
ResultRecord ChooseKeyAreaTransposition(CallContext& ctx, const KeyAreaDialog& dialog, int currentFlag, int* flag,
                                        int* changed);
ResultRecord SelectOriginalKey(CallContext& ctx, const KeyAreaDialog& dialog, int currentKey, int* key, int* changed);
// The tuning in cents; -1 values are not set.
ResultRecord EnterKeyAreaTuning(CallContext& ctx, const KeyAreaDialog& dialog, int originalKey, int transpositionOff,
                                int currentTuning, int* tuning, int* changed);

} // namespace qorv
