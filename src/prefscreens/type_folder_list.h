// The working folders and default drives of all image types: one list of
// every family's types and the neutral ones, each marked type changed in
// turn through the folder or drive selection.
#pragma once

#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "base/result_record.h"
#include "catalogue/sampler_types.h"

namespace qorv {

struct EventObject;

// One listed image type.
struct FolderTypeEntry {
  ImageType imageType{};
  int objectKind = 0;         // 3 floppy and 4 hard disk are disk types
  SamplerType samplerType = kSamplerNone;       // the family it is listed under; -2 neutral
  std::vector<int> affiliated; // other sampler types it serves
  std::vector<int> related;    // image types sharing its working folder
  std::string shortFamily;
  std::string shortNoun;
  std::string longFamily;
  std::string longNoun;
  std::string shortPlural;
  std::string longPlural;
  std::string extension; // ".EXT", ".EXT,..." or empty
  int neutral = 0;
};

inline bool IsDiskTypeEntry(const FolderTypeEntry& e) { return e.objectKind == 3 || e.objectKind == 4; }

// The table in list order: the families' types, then the neutral ones.
ResultRecord BuildFolderTypeTable(CallContext& ctx, std::vector<FolderTypeEntry>& table);
// The first column of an entry's line (33 characters, in capitals).
std::string FolderTypeColumn(CallContext& ctx, const FolderTypeEntry& entry);

// The warning that a change of the entry's folder or drive also applies to
// other listed entries; empty when none shares it.
std::vector<std::string> FolderChangeWarningLines(const std::vector<FolderTypeEntry>& table, std::size_t index);

// Status: 0 after ESC on the list (the normal end), 2 after a failure.
EventObject* SetDefaultFoldersScreen(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status);

} // namespace qorv
