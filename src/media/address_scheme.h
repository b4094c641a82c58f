// Where a location or an open medium lies on its medium: the whole medium, or
// one partition of a profile. Also the range-checked accessors of the saved
// profiles and of the entries of a profile, the sizes of a profile on a
// concrete medium, 64-bit arithmetic and the byte-size display.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "media/partition.h"

namespace qorv {

struct LocationRecord;

// A requested value of ValidatePartitionData that keeps what the scheme holds.
inline constexpr int kKeepSchemeValue = -2;

// The values ValidatePartitionData is asked to put into a scheme; each may be
// kKeepSchemeValue to keep what the scheme holds.
struct PartitionSchemeValues {
  int partitioned = kKeepSchemeValue;
  int type = kKeepSchemeValue;
  int profileId = kKeepSchemeValue;
  int number = kKeepSchemeValue;
};

// Fills and checks a scheme. checkLevel 0 only stores; 1 and 2 check. Fails with 2203
// ('F' with fatal 1, else 'E') and "reason/type.id.number.index". The scheme
// (when given) receives the working copy in every case.
ResultRecord ValidatePartitionData(CallContext& ctx, int active, int checkLevel, int lookUpSaved, int fatal,
                                   AddressScheme* scheme, const PartitionSchemeValues& wanted, int adoptIndex);

// Entries of a profile: by index (2212), by number (2211; index receives the
// index found or 0). Updating one field (2225 index, 2226 field code): field 0
// validMarker = value, 1 enabled = value, 2 sectorCount = value2.
ResultRecord GetPartitionEntryAt(CallContext& ctx, const PartitionProfile& profile, int index,
                                 PartitionEntry* entry);
ResultRecord GetPartitionEntryByNumber(CallContext& ctx, const PartitionProfile& profile,
                                       int number, PartitionEntry* entry, std::uint32_t* index);
ResultRecord UpdatePartitionEntryField(CallContext& ctx, int index, int field, std::int32_t value,
                                       std::uint32_t value2, PartitionProfile* profile);

// number < 0: the highest endAddress of the entries taking part (0 when none);
// else the sizeBytes of the entry with that number (0 when none carries it).
ResultRecord GetPartitionSpan(CallContext& ctx, const PartitionProfile& profile, int number,
                              std::int64_t* span);
// The part of the partition that exists on a medium of mediumSize bytes;
// complete 1 when it is all there.
void GetPartitionSizeOnMedium(CallContext& ctx, const PartitionEntry& entry,
                              std::int64_t mediumSize, std::int64_t* size, std::int32_t* complete);
// Reorders the first entryCount entries: with enabledFirst 1 the entries that
// take part first (only they sorted); key 1 number, 2 scsiId, else startAddress.
void SortPartitionEntries(CallContext& ctx, int enabledFirst, int sortKey,
                          const PartitionProfile& profile, PartitionProfile* out);

// The object kind of a location: of its image type, or for image type -2 by
// its device record's medium class (1 floppy disk 3, 2 hard disk 4, 0 by the
// drive letter of its path: none 4, one 999).
ResultRecord GetLocationObjectKind(CallContext& ctx, const LocationRecord& location, int* kind);

// 64-bit arithmetic of two 32-bit operands: the letter 'D' (either case)
// takes the unsigned value, any other the signed one. Operators + - * / %;
// any other gives 0. Results wrap. A zero divisor gives 0 and, when `error`
// is given, the internal error 2282.
std::int64_t Calc64(char signA, char signB, char op, std::uint32_t a, std::int32_t aSigned,
                    std::uint32_t b, std::int32_t bSigned, ResultRecord* error = nullptr);

// A byte count as a three-character number and a two-character unit
// (" B", "KB" ... "PB", "?B" beyond); width 0 takes value32, 1 *value64,
// any other (or a null source) the value 0.
void FormatByteSize(int width, const std::uint64_t* value64, const std::uint32_t* value32,
                    std::int32_t* number, std::string* numberText, std::string* unitText);

} // namespace qorv
