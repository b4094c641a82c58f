// Copying the Akai files selected on one screen: files of the computer onto
// an Akai volume (a floppy, a floppy image or an HxC image), or the files of
// a volume onto the computer. Every file gets its target name before
// anything is written; nothing is written when a check or a name fails.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/disk_index.h"
#include "records/location.h"

namespace qorv {

struct EventObject;

// What a copy run is asked to do, besides its target type.
struct AkaiFileCopyRequest {
  // Volumes: kImageTypeAkaiFloppyImage, kImageTypeAkaiFloppyDisk, kImageTypeAkaiHxcImage; files on
  // the computer: kImageTypeAkaiProgram, kImageTypeAkaiSample, kImageTypeAkaiOs, kImageTypeAkaiDrums.
  ImageType targetImageType{};
  LocationRecord* targetLocation = nullptr; // in and out; null lets the user choose
  int automatic = 0;                   // 1: no questions, names as proposed
  int errorsShownByCaller = 0;         // 0: the run shows its failures
  const char* titlePrefix = nullptr;
  LocationList* targetFilesOut = nullptr; // computer targets: the files written
  int* countOut = nullptr;
  int progressStart = 0;
  int progressSpan = 1000;
  int progressFlag = 1;
  int progressMode = 2; // 2 a level of its own; 0 only when a side is a floppy
  int progressLevel = 0;
  int progressStep = 0;
  int completionMessage = 1;
  const char* progressText = nullptr; // null or "-": the standard text
  int* screenChanged = nullptr;
  ResultRecord* resultOut = nullptr;
  int* failedOut = nullptr;
  int* questionsShown = nullptr;
};

// *status in and out: 1 going on; afterwards 1 done, 0 backed out or
// cancelled, 2 failed or cancelled in a sub-screen.
EventObject* RunAkaiFileCopy(CallContext& ctx, EventObject* current, int* depth, const AkaiFileCopyRequest& request,
                             int* status);

// The entry of the screen flow: the user chooses the target.
EventObject* CopySelectedAkaiFiles(CallContext& ctx, EventObject* current, int* depth, ImageType targetImageType);

// How a copy names its target files (the file-name assignment preferences):
// every name asked, or each derived from its source and asked only where it
// can not be kept.
inline constexpr int kAkaiNamesAsked = 0;
inline constexpr int kAkaiNamesDerived = 1;

// The naming of one file for an Akai volume target.
struct AkaiVolumeNaming {
  const DiskIndexEntryList* volumeEntries = nullptr; // the target volume's
  const DiskIndexEntryList* chosen = nullptr;        // the names chosen in this run
  int mode = kAkaiNamesAsked;
  int automatic = 0;
  std::uint32_t blockSize = 1024;
  std::string prefix;        // title prefix
  std::string family;        // "AKAI S1000"
  std::string sourceLabel;   // label of the source location's image type
  std::string sourceName;    // the source location as named in messages
  std::string targetNoun;
  std::string word;          // "disk" or "file"
  std::string preposition;   // "on" or "in"
  int nameLength = 12;       // the mode-0 length (10 or 12)
};

// *loop 1 go on, 0 cancelled by the user, 2 failed (a failure with its own
// message in the result). *out the target entry on 1.
EventObject* NameAkaiVolumeTarget(CallContext& ctx, EventObject* current, int* depth, const AkaiVolumeNaming& naming,
                                  const DiskIndexEntry& source, DiskIndexEntry* out, int* questionsShown,
                                  ResultRecord* result, int* loop);

// The naming of one file for the computer.
struct AkaiComputerNaming {
  const LocationList* chosen = nullptr; // the files chosen in this run
  int mode = kAkaiNamesDerived; // asked: every name confirmed in the file-name screen
  int automatic = 0;
  int nameFormat = 1;         // 0 volume name, '_' and the file name; 1 the file name
  int volumeSource = 0;       // 1 the source is a volume
  std::string volumeName;     // of the source volume, safe for a file name
  std::string prefix;
  LocationRecord source;      // the source image, floppy or "PC HD"
};

// *folder in and out: the target folder (empty: the working folder of the
// file's image type, which then becomes it). *loop as above.
EventObject* NameAkaiComputerTarget(CallContext& ctx, EventObject* current, int* depth,
                                    const AkaiComputerNaming& naming, const DiskIndexEntry& source,
                                    std::string* folder, LocationRecord* out, int* questionsShown,
                                    ResultRecord* result, int* loop);

} // namespace qorv
