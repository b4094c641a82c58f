// Saving the bank under construction to a construction file: the editor's
// own save (with the file-name dialogue when the file is new or Save As is
// asked) and the silent generation copy into the Temp folder.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/construction_record.h"
#include "records/location.h"
#include "screen/event_object.h"

namespace qorv {

// mode 0 the editor's save (the record of the current screen's holder;
// saveAs 1 always asks for the file), 1 a generation copy of a construction,
// 2 of a bank built from WAV files (the given record, left as it was).
// *saved 1 after a successful write; a given location receives the file
// written. Returns the screen current afterwards.
EventObject* SaveConstructedBank(CallContext& ctx, EventObject* current, int* depth, int saveAs, int mode,
                                 ConstructionRecord* record, LocationRecord* location, int* saved);

// The name (without folder and extension) of the WAV file of the bank's
// first valid sample; 0 and an empty name when there is none.
int GetFirstSampleWavName(CallContext& ctx, const InternalBank* bank, std::string* name);

} // namespace qorv
