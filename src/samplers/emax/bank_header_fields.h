// Where the fields of the 428-byte Emax bank header lie, for its reader and
// its writers. 15-bit values are 16-bit words whose top bit is set on disk.
#pragma once

#include <cstddef>

namespace qorv {

// 101 x 15 bits: entry 0 is 428 plus the disk number within a multi-disk set
// (428 alone for an Emax-I bank or a single disk), entries 1 to 100 are the
// preset addresses.
inline constexpr std::size_t kHeaderPresetAddresses = 0;
inline constexpr std::size_t kHeaderStartupSequence = 204; // byte
inline constexpr std::size_t kHeaderStartupPreset = 208;   // byte
// 51 x 32 bits, relative to the end of the parameter area; entry 50 ends the
// sequence area. Emax II values count 16-bit words.
inline constexpr std::size_t kHeaderSequenceAddresses = 212;
inline constexpr std::size_t kHeaderSampleParameterAddress = 416; // 15 bits read, 32 written
inline constexpr std::size_t kHeaderFixedWord = 420;              // 32 bits the writer sets to 0xEFE0
// 32 bits: the total sample size in sample points (bytes for an Emax-I bank,
// 16-bit words for an Emax II bank).
inline constexpr std::size_t kHeaderTotalSamplePoints = 424;

// The n-th entry of the two address tables.
constexpr std::size_t HeaderPresetAddress(std::size_t n) { return kHeaderPresetAddresses + 2 * n; }
constexpr std::size_t HeaderSequenceAddress(std::size_t n) { return kHeaderSequenceAddresses + 4 * n; }

} // namespace qorv
