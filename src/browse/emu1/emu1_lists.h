// The Emulator I list screens below the file overviews: the lower and upper
// sounds of a file (171, or 172 for a sound file), the key areas of a sound
// (173) and the samples of a file, sound or key area (174), opened through
// one entry that takes the action key.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "base/result_record.h"
#include "records/bank_record.h"
#include "screen/event_types.h"
#include "screen/screen_lines.h"

namespace qorv {

struct EventObject;

// Screens of the Emulator I material.
inline constexpr int kEmuIBankFileScreen = kScreenEmulatorIBankFileOverview;
inline constexpr int kEmuISoundFileScreen = kScreenEmulatorILowerUpperSoundFileOverview;
inline constexpr int kEmuIFloppyScreen = kScreenEmulatorIFloppyDiskImageFileOverview;
inline constexpr int kEmuIOsFileScreen = kScreenEmulatorIOperatingSystemFileOverview;
inline constexpr int kEmuISoundListScreen = kScreenEmulatorILowerUpperSoundOverview;
inline constexpr int kEmuISingleSoundScreen = kScreenEmulatorISingleLowerUpperSoundOverview;
inline constexpr int kEmuIKeyAreaScreen = kScreenEmulatorIKeyAreaOverview;
inline constexpr int kEmuISampleScreen = kScreenEmulatorISampleOverview;
inline constexpr int kEmuIImageOsScreen = kScreenEmulatorIOperatingSystemOverview;
inline constexpr int kEmuIHxcScreen = kScreenEmulatorIHxcFloppyImageFileOverview;

// 'K', 'P', 'S', 'T' the lists; 'O' the operating systems of the selected
// image; any other key changes nothing. Returns the screen current afterwards.
EventObject* DispatchDetailsKey(CallContext& ctx, EventObject* current, int* depth, char key, int autoSelect,
                                ResultRecord* outResult, FlowOutcome* outStatus);
// Status 1 the list is pushed and current; 2 the request failed and was shown
// once, the screen stack as it was.
EventObject* RunEmuIDetailScreens(CallContext& ctx, EventObject* current, int* depth, char key, int autoSelect,
                                  ResultRecord* outResult, FlowOutcome* outStatus);
// Parses the file selected on the nearest file screen into the caller's record.
ResultRecord LoadSelectedEmuIFile(CallContext& ctx, EventObject* current, int* depth, char key, BankRecord* bank);

ResultRecord BuildEmuISoundList(CallContext& ctx, EventObject* list, char key, int* depth);
ResultRecord BuildEmuIKeyAreaList(CallContext& ctx, EventObject* list, int* depth);
ResultRecord BuildEmuISampleList(CallContext& ctx, EventObject* list, int* depth);
// One sound line; name null takes the sound's own.
void BuildEmuISoundLine(CallContext& ctx, const BankPreset& sound, ImageType imageType, int lineNumber,
                        const std::string* name, ScreenLine* line);

// The long family name in capitals (EMULATOR-I).
ResultRecord GetEmuIFamilyName(CallContext& ctx, std::string& out);
// A key of the lower sound as the upper sound plays it: 24 up, 38 to 63.
int ShiftEmuIUpperKey(int key, int isHighest);

} // namespace qorv
