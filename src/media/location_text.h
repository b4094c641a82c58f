// The words with which messages name a location: a disk ("the disk in drive
// E[#2]") or a file ("the file C:\Images\bank.img") in every article and case
// form, with the partition tag and number.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/location.h"

namespace qorv {

// Texts about one location; defaults equal InitDetailTextRecord.
struct DetailTextRecord {
  std::int32_t nameOption = 0; // 1: names without their extension
  std::int32_t formOption = 0; // 0, 1 or 2; no text depends on it
  std::string name;            // drive letter, or full path
  std::string shortName;       // drive letter, or file name
  std::string taggedName;      // name and partition tag
  std::string taggedShortName; // shortName and tag, fitted to a width when one is given
  std::string noun;            // "disk in drive" / "file"
  std::string nounA;
  std::string nounThe;
  std::string nounRef;         // "the disk in drive" / "file"
  std::string capNoun;
  std::string capNounA;
  std::string capNounThe;
  std::string capNounRef;
  std::string holderNoun;      // "drive" / "file"
  std::string capHolderNoun;
  std::string mediumNoun;      // "disk" / "file"
  std::string capMediumNoun;
  std::string partitionNumber;  // "#2"; empty without a partition
  std::string partitionIdShort; // "ID#1" or "#2"
  std::string partitionIdLong;  // "SCSIID# 1" or "Device# 2"
  std::string preposition;      // "on" / "in"
  std::string taggedDrive;      // drive letter and tag
  char driveLetter = 0;
};

void InitDetailTextRecord(CallContext& ctx, DetailTextRecord* record);
void DescribeLocation(CallContext& ctx, const LocationRecord& location, DetailTextRecord* record);
void DescribeLocationWithArticle(CallContext& ctx, int nameOption, int formOption,
                                 const LocationRecord& location, DetailTextRecord* record);
// A width below 1 means no width.
void DescribeLocationToWidth(CallContext& ctx, int nameOption, int formOption,
                             const LocationRecord& location, int width, DetailTextRecord* record);
// The name field alone of DescribeLocationToWidth (nameOption 1: without the
// extension), for callers that need nothing else.
std::string DescribeLocationName(CallContext& ctx, int nameOption, const LocationRecord& location);
// The two reason lines for an Emulator II hard disk (mediumFlag 0) or its
// image whose disk geometry cannot be derived; either output may be null.
ResultRecord ComposeMissingGeometryMessage(CallContext& ctx, int mediumFlag, int form,
                                           std::string* firstLine, std::string* secondLine);

} // namespace qorv
