// The construction file: one bank under construction in whole 512-byte
// blocks. The data stream (counts, settings, bank header, presets with their
// voicegroups, voices, samples) is cut into 508-byte pieces, each stored in a
// block with a 32-bit check word. The writer scrambles the pieces; files
// whose raw byte 28 is 17 hold them plainly (check word = byte sum).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "records/construction_record.h"
#include "records/location.h"

namespace qorv {

inline constexpr std::uint32_t kConstructionHeaderBytes = 848;
inline constexpr std::uint32_t kConstructionPieceBytes = 508;
inline constexpr std::uint32_t kConstructionBlockBytes = 512;
inline constexpr std::uint8_t kConstructionPlainMode = 17;
// The file version this program writes.
inline constexpr std::array<std::int32_t, 3> kConstructionFileVersion{3, 11, 5};

// The verdicts a reader leaves in the record's file status (header.version).
inline constexpr std::int32_t kConstructionFileValid = 1;
inline constexpr std::int32_t kConstructionFileLocked = 9;
inline constexpr std::int32_t kConstructionFileBadLength = 900;
inline constexpr std::int32_t kConstructionFileBadHeadBlocks = 901;
inline constexpr std::int32_t kConstructionFileBadHeaderCheck = 902;
inline constexpr std::int32_t kConstructionFileBadCounts = 903;
inline constexpr std::int32_t kConstructionFileWrongSize = 904;
inline constexpr std::int32_t kConstructionFileBadBlocks = 910;
// A record or a count that would carry the reader past the stream.
inline constexpr std::int32_t kConstructionFileBadRecords = 911;

// Stream length of a bank with these counts (64 bits: no count wraps).
std::uint64_t GetConstructionStreamLength(std::uint64_t presets, std::uint64_t voicegroups, std::uint64_t voices,
                                          std::uint64_t samples);
// File length of a stream: whole blocks of 508 data bytes each.
std::uint64_t GetConstructionFileLength(std::uint64_t streamLength);

std::uint32_t ComputeBlockCheckAdjustment(std::uint32_t length, std::uint32_t index);
bool TestBlockCheckAdjustment(std::uint32_t stored, std::uint32_t length, std::uint32_t index);

// The scrambler over a buffer of fileLength bytes: pack turns the stream
// (its first pieces) into blocks without check words, unpack back.
std::vector<std::uint8_t> PackConstructionBlocks(std::span<const std::uint8_t> stream, std::uint32_t fileLength);
std::vector<std::uint8_t> UnpackConstructionBlocks(std::span<const std::uint8_t> blocks, std::uint32_t fileLength,
                                                   int plain);
// Check words of the blocks of a buffer (plain 1: byte sums).
void WriteBlockChecks(std::span<std::uint8_t> buffer, std::uint32_t fileLength, int plain);
void VerifyBlockChecks(std::span<const std::uint8_t> buffer, std::uint32_t firstBlock, std::uint32_t fileLength,
                       int plain, int* allGood, int* firstBad);

// The stream of a record as the writer lays it out (counts, checks and fill
// pattern included), fileLength bytes long.
ResultRecord BuildConstructionStream(CallContext& ctx, const ConstructionRecord& record,
                                     std::vector<std::uint8_t>* stream, std::uint32_t* streamLength,
                                     std::uint32_t* fileLength);

// Writes the record to its full path, replacing the file whole. temporary 0
// (the user's own save) afterwards makes the unsaved-change stamp equal to
// the last-change stamp.
ResultRecord WriteConstructionFile(CallContext& ctx, int temporary, ConstructionRecord* record);

struct ConstructionFileCounts {
  std::uint32_t presets = 0, voices = 0, samples = 0, voicegroups = 0;
  std::uint32_t streamLength = 0, fileLength = 0;
  std::uint32_t offset = 0; // where the preset records begin (848 when valid)
};

// Reads and checks the first two blocks: the header part of the record and
// a bank holding only its header. Failures are those of the file calls; a
// bad file is a file status other than 1.
ResultRecord ReadConstructionFileHeader(CallContext& ctx, LocationRecord location, ConstructionRecord* record,
                                        ConstructionFileCounts* counts);
// The whole file into a new record. With status 1 the bank holds every item
// and the file name and path are those of the location.
ResultRecord ReadConstructionFile(CallContext& ctx, LocationRecord location, ConstructionRecord* record);
// The header-only reader over a stream already unpacked (the fuzz target's
// way in): fills the record from the bytes alone.
std::int32_t ParseConstructionStream(CallContext& ctx, std::span<const std::uint8_t> stream,
                                     ConstructionRecord* record);

// One new record per location with its header read. A file that cannot be
// read is no failure: its record carries the verdict.
ResultRecord LoadConstructionFileDetails(CallContext& ctx, LocationList& locations, ConstructionRecordList* nodes,
                                         const ProgressPart& progress);
// The verdicts of LoadConstructionFileDetails alone, as the file checks
// below this layer reach it.
ResultRecord ConstructionDetailsService(CallContext& ctx, const LocationList& locations,
                                        std::vector<std::int32_t>* statuses, const ProgressPart& progress);
// Keeps the entries whose record is valid, in order; none kept leaves both
// lists as they were with *count 0.
void KeepValidConstructionFiles(CallContext& ctx, LocationList& locations, ConstructionRecordList& nodes, int* count);

} // namespace qorv
