// The list screens of a loaded Emulator III family bank: its presets, the key
// areas of a preset, the voices of a preset or key area, and the samples of a
// voice or of the bank. Line n stands for the n-th object of its list; the
// voices of a key area are those its two voice numbers name, in list order.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/emu3/emu3_records.h"

namespace qorv {

struct EventObject;

// Each fills the new list screen from the selection on the screens above it;
// the preset list and the bank's sample list load the selected bank and give
// the screen its own copy.
ResultRecord BuildEiiiPresetList(CallContext& ctx, EventObject* screen, int* depth);
ResultRecord BuildEiiiKeyAreaList(CallContext& ctx, EventObject* screen, int* depth);
ResultRecord BuildEiiiVoiceList(CallContext& ctx, EventObject* screen, int* depth);
ResultRecord BuildEiiiSampleList(CallContext& ctx, EventObject* screen, int* depth);

// The bank a screen holds in its view data; null without one.
EiiiBank* GetScreenEiiiBank(EventObject* screen);
// 0-based position of the first selected line; -1 when none is.
int FindFirstSelectedLine(const EventObject& screen);
// "P%s  %s", "S%s  %s": a number in three digits (longer in full) and a name cut to the width.
std::string FormatEiiiItemText(CallContext& ctx, char letter, std::int32_t number, const std::string& name,
                               int width);

} // namespace qorv
