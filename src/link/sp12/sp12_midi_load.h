// Serving an SP-12 LOAD over MIDI: the drum machine asks for ranges of
// 256-byte blocks of a file's data section and the system sends them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "prefs/link_settings.h"
#include "records/bank_record.h"
#include "records/location.h"
#include "samplers/sp12/sp12_records.h"

namespace qorv {

// What to upload. The file is read when no data is given (or readFile is 1);
// given data, names and tables stay the caller's.
struct Sp12UploadRequest {
  int readFile = 0;
  LocationRecord file;
  std::span<const std::uint8_t> data;
  std::span<const std::uint8_t> names;
  int kind = 1;        // 1 sound bank, 2 sequences
  int itemChoice = 0;  // 0 the whole file, 2 the given item, other the drum machine's choice
  int itemType = 0;    // for choice 2: 0 segment, 1 song, 2 sound
  int itemNumber = -1;
  int refuseSingleSongs = 0;
  const BankRecord* itemBank = nullptr;
  const std::vector<Sp12ItemSpan>* firstTable = nullptr;
  const std::vector<Sp12ItemSpan>* secondTable = nullptr;
  ProgressPart progress{.progressShare = 1000}; // the dialogue's per-mille share of the step
};

// What the drum machine asked for.
struct Sp12UploadAnswer {
  int commandIndex = 1; // 0 SAVE, 1 LOAD, 2 unknown; -1 when no request came
  int dataKind = 3;     // data kind + 1: 1 sound bank, 2 sequences, 3 not recognised
  int hint = 0;         // the failure advises on the drum machine's LOAD function
  int resultClass = 0;  // 0 whole data, 2 whole data of one item, 1 a part
  int itemKind = 3;     // 0 segment, 1 song, 2 sound or sample, 3 none
  int itemNumber = -1;
  int itemCount = 0;
};

// One LOAD dialogue served from a data section in memory.
struct Sp12LoadService {
  int refuseSingleSongs = 0;
  std::span<const std::uint8_t> data;
  const BankRecord* bank = nullptr;
  const std::vector<Sp12ItemSpan>* first = nullptr;
  const std::vector<Sp12ItemSpan>* second = nullptr;
  int kind = 0; // 0 sound bank, 1 sequences
  int mode = 0; // 0 the whole data, 1 one item (number -1: the request decides), 2 the drum machine's pick
  int itemType = 0;
  int itemNumber = -1;
  const LocationRecord* location = nullptr;
  ProgressPart progress{.progressShare = 1000}; // the dialogue's per-mille share of the step
};

struct Sp12LoadOutcome {
  int bytesServed = 0; // after success only
  int commandIndex = 1;
  int dataKind = 2;
  int hint = 0;
  int resultClass = 0;
  std::vector<Sp12ItemSpan> items; // class 1: the items that span exactly what was served
  int noItem = 0;
  int abortSent = 0;
};

ResultRecord ServeSp12MidiLoad(CallContext& ctx, PortSettings settings, const Sp12LoadService& load,
                               Sp12LoadOutcome* outcome);

ResultRecord UploadSp12ItemViaMidi(CallContext& ctx, PortSettings settings, const Sp12UploadRequest& request,
                                   Sp12UploadAnswer* answer);

} // namespace qorv
