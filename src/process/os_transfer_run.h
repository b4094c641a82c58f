// The engine that moves sampler operating systems from a disk, image or
// operating-system file to a target location or into temporary files: it
// checks that source and target can hold compatible ones, reads those on
// the source, chooses one per target sampler type and extracts or copies it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "os/os_copy.h"
#include "prefs/default_folders.h"
#include "records/location.h"
#include "records/os_info.h"
#include "records/target_choice.h"
#include "screen/event_object.h"

namespace qorv {

using TargetImageSpecTable = std::array<TargetImageSpec, 30>;

struct OsRunTransferRequest {
  int sourceClass = 3;  // 0 hard disk or its image, 1 floppy, floppy or HxC image, 2 OS file, 3 any
  int dataKind = 0;     // 0 read and transfer; 1 read from data; 2 data needed, read from the source; 1, 2 report only
  const std::vector<std::uint8_t>* data = nullptr;
  int skipIsSuccess = 0; // nothing to transfer is a success
  int displayMode = 0;   // 0 no progress level of its own, 1 with a completion screen, 2 without
  std::string title;     // prefix of the titles, empty for none
  int direction = 0;     // 0 extract, 1 copy to the target, 2 copy from source to target
  LocationRecord source;
  ImageType targetImageType{};
  ImageType compatibleImageType = kImageTypeNone;
  // The run's chosen target (null: none); an affiliated one, which comes with
  // its members, makes them candidates too.
  const TargetChoice* target = nullptr;
  int writeSelector = -1;
  const LocationRecord* targetLocation = nullptr; // null: temporary files
  std::string noun;                               // empty: "OS"
  std::vector<SamplerType> targetSamplerTypes;    // empty: every type the candidates hold
  TargetImageSpecTable* targetSpecs = nullptr;    // indexed by sampler type
  ProgressPart progress;
  int showFailures = 0;
  const OsCopyServices* services = nullptr; // null: the real ones
};

struct OsTransferResult {
  int handled = 0;
  std::vector<OsInfo> list; // the operating systems handled, their target locations in place
  int count = 0;
  std::string names;
  ResultRecord result;
  int outcome = 1; // 1 success, 2 failure
};

EventObject* TransferOperatingSystem(CallContext& ctx, EventObject* current, int* depth,
                                     const OsRunTransferRequest& request, OsTransferResult* out);

// The display name of an operating system: its model, with " V" and the
// version when it has one.
ResultRecord MakeOsDisplayName(CallContext& ctx, const OsInfo& os, std::string* out);

// Appends name to the joined names with ", " when both fit in 79
// characters; the first name starts them.
void JoinOsName(std::string* joined, const std::string& name);

} // namespace qorv
