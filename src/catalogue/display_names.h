// Display name lists: names of files, folders, banks, presets, voices,
// samples and operating systems with the text shown for them in a column of
// fixed width, shortened so that names the user must tell apart stay apart.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"

namespace qorv {

// Names and display names hold at most this many characters.
inline constexpr std::size_t kDisplayNameMax = 520;

struct DisplayNameNode {
  std::string name;               // the object's name as found (with extension)
  std::string displayName;        // the text shown in the column
  std::int32_t changed = 0;       // 1 when displayName differs from name
  std::int32_t leadKept = -1;     // characters kept from the start; -1 not shortened
  std::int32_t innerCount = 0;    // middle characters kept, or characters left out
  std::int32_t placeholderCount = 0;
  std::int32_t ownerValue1 = -1;  // free for the list's owner
  std::int32_t ownerValue2 = -1;
};

using DisplayNameList = std::vector<DisplayNameNode>;

// How names are shown in a column (one record per preference:
// FileNameDisplay, FolderNameDisplay).
struct NameDisplaySettings {
  std::int32_t MaxSize = 30;             // width of the column
  std::int32_t LeadPercent = 45;         // share of MaxSize always kept from the start
  std::int32_t PlaceholderLength = 3;    // 1..3 placeholder characters
  std::int32_t PlaceholderAtEnd = 1;     // a name cut at its end ends in placeholders
  std::int32_t PlaceholderCharacter = 0; // 0 '.', 1 '_'
  std::int32_t Alignment = 1;            // 0 none, 1 blanks on the right, 2 on the left
  std::int32_t CaseSensitive = 0;        // 0: names compared in upper case
  std::int32_t UpperCase = 0;            // 1: shown in upper case
  std::int32_t IgnoreExtension = 1;      // 1: compared without extension
  std::int32_t ShowExtension = 0;        // 1: the extension stays at the end
  std::int32_t UniqueNames = 1;          // 1: keep the distinguishing character
};

// The defaults of the two preferences.
NameDisplaySettings DefaultFileNameDisplay();
NameDisplaySettings DefaultFolderNameDisplay();

// A name for a message, cut to `width` in its middle as the settings say:
// their share of the width kept from the start, then their placeholders.
std::string ShortenForDisplay(CallContext& ctx, const NameDisplaySettings& settings, std::string_view name,
                              int width);
// The same in the settings' shortening mode: their UniqueNames 1 cuts in the
// middle, 0 at the end (placeholders last).
std::string ShortenWithDisplayMode(CallContext& ctx, const NameDisplaySettings& settings, std::string_view name,
                                   int width);

DisplayNameNode NewNameNode(CallContext& ctx);
// name (cut to the field) set, everything else to its initial value.
ResultRecord InitNameNode(CallContext& ctx, std::string_view name, DisplayNameNode& node);
void FreeNameList(CallContext& ctx, DisplayNameList& list);
DisplayNameList CopyNameList(CallContext& ctx, const DisplayNameList& list);
// Stores the name in the first node with an empty name, or in a new node at
// the end.
ResultRecord AddNameToNameList(CallContext& ctx, std::string_view name, DisplayNameList& list);

// A variant of the name, at most `width` characters, that no node holds: the
// name cut to the width, else the name cut shorter and followed by the
// separator (kind 0 none, 1 "_", other "-") and 0, 1, 2 ... Compare mode 0
// ignores case, 1 is exact. With addFlag 1 the variant is added to the list.
// A name cut to the display-name field.
std::string CutDisplayNameToField(std::string_view text);
// 1221 'F': the settings leave no room for unique names.
ResultRecord DisplayNameSettingsFailure();


// ---- Builders: one node per record, in the list's order ------------------

// Fills `out` with one node per record named by `nameOf`; *count (may be
// null) the number of records. An empty source leaves `out` untouched.
template <class Records, class NameOf>
ResultRecord MakeNameListFromRecords(CallContext& ctx, const Records& records, NameOf nameOf,
                                     DisplayNameList& out, int* count) {
  if (records.empty()) {
    if (count != nullptr) *count = 0;
    return InitResultRecord();
  }
  DisplayNameList built;
  built.reserve(records.size());
  for (const auto& record : records) {
    DisplayNameNode node;
    ResultRecord r = InitNameNode(ctx, nameOf(record), node);
    if (!r.ok()) return r;
    built.push_back(std::move(node));
  }
  out = std::move(built);
  if (count != nullptr) *count = static_cast<int>(out.size());
  return InitResultRecord();
}

// Bank samples, presets and voices: their names.
template <class SampleList>
ResultRecord MakeNameListFromSamples(CallContext& ctx, const SampleList& samples, DisplayNameList& out,
                                     int* count) {
  return MakeNameListFromRecords(ctx, samples, [](const auto& s) -> std::string_view { return s.name; },
                                 out, count);
}
template <class PresetList>
ResultRecord MakeNameListFromPresets(CallContext& ctx, const PresetList& presets, DisplayNameList& out,
                                     int* count) {
  return MakeNameListFromRecords(ctx, presets, [](const auto& p) -> std::string_view { return p.name; },
                                 out, count);
}
template <class VoiceList>
ResultRecord MakeNameListFromVoices(CallContext& ctx, const VoiceList& voices, DisplayNameList& out,
                                    int* count) {
  return MakeNameListFromRecords(ctx, voices, [](const auto& v) -> std::string_view { return v.name; },
                                 out, count);
}
// SoundFont file-list entries and overview images: the file name of their location.
template <class Sf2EntryList>
ResultRecord MakeNameListFromSf2Items(CallContext& ctx, const Sf2EntryList& entries, DisplayNameList& out,
                                      int* count) {
  return MakeNameListFromRecords(
      ctx, entries, [](const auto& e) -> std::string_view { return e.location.name; }, out, count);
}
template <class ImageList>
ResultRecord MakeNameListFromCatalog(CallContext& ctx, const ImageList& images, DisplayNameList& out,
                                     int* count) {
  return MakeNameListFromRecords(
      ctx, images, [](const auto& i) -> std::string_view { return i.location.name; }, out, count);
}
// Operating systems: the file name of their location.
template <class OsList>
ResultRecord MakeNameListFromOsList(CallContext& ctx, const OsList& systems, DisplayNameList& out,
                                    int* count) {
  return MakeNameListFromRecords(
      ctx, systems, [](const auto& o) -> std::string_view { return o.location.name; }, out, count);
}
// Locations: their names.
template <class LocationList>
ResultRecord MakeNameListFromLocations(CallContext& ctx, const LocationList& locations,
                                       DisplayNameList& out, int* count) {
  return MakeNameListFromRecords(
      ctx, locations, [](const auto& l) -> std::string_view { return l.name; }, out, count);
}

} // namespace qorv
