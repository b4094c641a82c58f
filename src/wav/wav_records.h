// The record of a WAV file that the system finds, reads, writes or makes as a
// temporary file, with the loops of its "smpl" chunk; lists of them; how a
// record names its file as a location; and the deletion of temporary files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "platform/time.h"
#include "records/location.h"

namespace qorv {

// The WAV image type, and the status offset a location carries for a WAV
// status other than 1.
inline constexpr ImageType kWavImageType = kImageTypeWav;
inline constexpr std::int32_t kWavLocationStatusOffset = 80;

// Loop kinds: the rows of the loop table.
inline constexpr int kLoopForward = 0;
inline constexpr int kLoopBackward = 1;
inline constexpr int kLoopAlternating = 2;
inline constexpr int kLoopKinds = 3;
inline constexpr int kLoopsPerKind = 8;

// Status codes of a WAV record.
inline constexpr std::int8_t kWavStatusNotSet = 0;
inline constexpr std::int8_t kWavValid = 1;
inline constexpr std::int8_t kWavFound = 2;
inline constexpr std::int8_t kWavSelected = 3;
inline constexpr std::int8_t kWavPathTooLong = 4; // listed, but too long a path to reach it
inline constexpr std::int8_t kWavReparsePoint = 5;
inline constexpr std::int8_t kWavOffline = 6;
inline constexpr std::int8_t kWavSystemFile = 7;
inline constexpr std::int8_t kWavHiddenFile = 8;
inline constexpr std::int8_t kWavLocked = 9;
inline constexpr std::int8_t kWavNotMonoOrStereo = 10;
inline constexpr std::int8_t kWavRateNotForEmax = 11;
inline constexpr std::int8_t kWavNotPcm = 12;
inline constexpr std::int8_t kWavNot16Bit = 13;
inline constexpr std::int8_t kWavNotWaveForm = 14;
inline constexpr std::int8_t kWavTooShort = 15;
inline constexpr std::int8_t kWavRiffSizeWrong = 16;
inline constexpr std::int8_t kWavTooLarge = 17;
inline constexpr std::int8_t kWavNotRecognised = 18;
inline constexpr std::int8_t kWavLoopOutside = 19;

// A WAV record whose file names no pitch of its own.
inline constexpr std::int32_t kNoUnityNote = -1;

// The largest file the system reads or writes: 2^31 - 2 bytes.
inline constexpr std::uint64_t kWavMaxFileSize = 2147483646u;

// One loop; defaults equal ClearWavLoop.
struct WavLoop {
  std::int32_t used = 0;       // 1 when the slot holds a loop
  std::uint32_t start = 0;     // first frame, from the first frame of the data
  std::uint32_t end = 0;       // the frame after the loop's last (exclusive)
  std::uint32_t fraction = 0;  // as the "smpl" chunk gives it
  std::uint32_t playCount = 0; // 0 endless
  std::int32_t kindCount = 0;  // loops of this kind the source held (may exceed 8)
};

using WavLoopTable = std::array<std::array<WavLoop, kLoopsPerKind>, kLoopKinds>;

// One WAV file; defaults equal InitWavRecord.
struct WavFileRecord {
  std::int32_t id = 0;   // scan number 0, 1, ...; -1 a temporary file of the program
  std::string name;      // file name without folder
  std::string path;      // full path
  std::int8_t status = kWavStatusNotSet;
  std::int32_t channels = 0;
  std::int32_t bitsPerSample = 0;
  std::uint32_t fileSize = 0;
  std::int32_t sampleRate = 0;
  std::uint32_t dataStart = 0; // offset of the first data byte
  std::uint32_t dataEnd = 0;   // offset of the last data byte (inclusive)
  std::int32_t loopsInFile = 0;
  std::int32_t loopsKept = 0;
  WavLoopTable loops{};
  // The MIDI note the file's sound is pitched at, as its "smpl" chunk names
  // it (0..127); kNoUnityNote when the file names none.
  std::int32_t unityNote = kNoUnityNote;
  plat::SystemTime modifiedTime = kUnsetLocationTime; // local time
  plat::SystemTime createdTime = kUnsetLocationTime;  // local time
  std::uint32_t sizeHigh = 0; // the size the folder scan found
  std::uint32_t sizeLow = 0;
};

using WavRecordList = std::vector<WavFileRecord>;

// Derived values: data length in bytes, frame size, frame count (0 for a
// record without a format).
std::uint32_t GetWavDataLength(const WavFileRecord& record);
std::uint32_t GetWavFrameSize(const WavFileRecord& record);
std::uint32_t GetWavFrameCount(const WavFileRecord& record);

WavFileRecord NewWavRecord(CallContext& ctx);
void InitWavRecord(CallContext& ctx, WavFileRecord* record);
// Status, format, offsets and loops; name, path, id, times and scan size stay.
void ClearWavDetails(CallContext& ctx, WavFileRecord* record);
void ClearWavLoops(CallContext& ctx, WavFileRecord* record);
void ClearWavLoop(CallContext& ctx, WavLoop* loop);
void FreeWavRecordList(CallContext& ctx, WavRecordList& list);
WavRecordList CopyWavRecordList(CallContext& ctx, const WavRecordList& list);
// The n-th record from 1 (n of 1 or less the first); nullptr and found 0 past the end.
WavFileRecord* GetNthWavRecord(CallContext& ctx, WavRecordList& list, int n, int* found);
const WavFileRecord* GetNthWavRecord(CallContext& ctx, const WavRecordList& list, int n, int* found);
// The first record whose path equals the given one without regard to case.
WavFileRecord* FindWavRecordByPath(CallContext& ctx, WavRecordList& list, const std::string& path);
// The records of a list by file name, for a pass that looks up many paths in
// a list it does not change meanwhile: each lookup answers as
// FindWavRecordByPath, comparing only the records of the same file name.
class WavPathIndex {
public:
  explicit WavPathIndex(WavRecordList& list);
  WavFileRecord* Find(CallContext& ctx, const std::string& path) const;

private:
  WavRecordList* list_;
  std::unordered_map<std::string, std::vector<std::size_t>> byName_; // upper case, in list order
};

int IsSameWavLoop(CallContext& ctx, const WavLoop& a, const WavLoop& b);
int IsSameWavFile(CallContext& ctx, const WavFileRecord& a, const WavFileRecord& b, int compareIds,
                  int locationOnly);

// Why a file of a status other than 1 can not be used, as the lists warn;
// wavName names the WAV sampler type.
std::string WavUnusableReason(const WavFileRecord& record, const std::string& wavName);
// The refusal of a file that can not become a sample: one of a status that a
// read gave against it, or one that is not 16-bit; success for any other.
ResultRecord RefuseUnusableWav(const WavFileRecord& record, const std::string& wavName);

LocationRecord MakeLocationFromWavRecord(CallContext& ctx, const WavFileRecord& record);
WavFileRecord MakeWavRecordFromLocation(CallContext& ctx, const LocationRecord& location);

// One WAV file of a preset of the Emulator II bank generation.
struct EiiWavEntry {
  std::int32_t presetCounter = 0;
  std::string presetName; // "PRESET 0%d" below 10, else "PRESET %d"
  std::int32_t slot = 0;
  std::uint8_t stereo = 0; // 0 mono, 1 stereo
  std::string wavName;
  std::string wavPath;
};
using EiiWavEntryList = std::vector<EiiWavEntry>;
EiiWavEntry NewEiiWavEntry(CallContext& ctx);

// Sort comparators: 1 when a sorts after b, -1 before, 0 equal.
int CompareWavByTimeAsc(CallContext& ctx, const WavFileRecord& a, const WavFileRecord& b);
int CompareWavByTimeDesc(CallContext& ctx, const WavFileRecord& a, const WavFileRecord& b);
int CompareWavBySizeAsc(CallContext& ctx, const WavFileRecord& a, const WavFileRecord& b);
int CompareWavBySizeDesc(CallContext& ctx, const WavFileRecord& a, const WavFileRecord& b);
int CompareWavByNameAsc(CallContext& ctx, const WavFileRecord& a, const WavFileRecord& b);
int CompareWavByNameDesc(CallContext& ctx, const WavFileRecord& a, const WavFileRecord& b);
int CompareWavByNameExactAsc(CallContext& ctx, const WavFileRecord& a, const WavFileRecord& b);
int CompareWavByNameExactDesc(CallContext& ctx, const WavFileRecord& a, const WavFileRecord& b);

} // namespace qorv
