// Sample data to and from a connected Emax-family sampler with the MIDI
// Sample Dump Standard, over MIDI or over the RS422 link, and the whole
// Emax-I bank (the 553080-byte sounddesigner layout) sent and received the
// same way.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "catalogue/sampler_type_names.h"
#include "prefs/link_settings.h"
#include "records/location.h"

namespace qorv {

// Size of an Emax-I bank as one dump.
inline constexpr int kEmaxBankDumpBytes = 553080;
// Bytes of sample data in one data packet.
inline constexpr int kDumpPacketData = 120;

// Data formats of a dump.
inline constexpr int kDumpBankImage = 0;
inline constexpr int kDumpEmaxSamples = 1;
inline constexpr int kDumpEmaxIISamples = 2;

struct SampleDumpUpload {
  int medium = 0;     // 0 RS422, 1 MIDI
  int dataFormat = 0; // kDump*
  int channel = 0;    // MIDI channel byte (0 over RS422)
  int uploadMode = 0; // 1 new sample, else the voice's sample is replaced
  int keyNumber = 0;
  int layer = 0;
  int sampleRate = 0;
  const std::uint8_t* data = nullptr;
  int byteCount = 0;
  ProgressPart progress;   // progressStep is one less than the step used
  int progressDivisor = 1; // the progress share is divided by it
};

ResultRecord UploadSampleDump(CallContext& ctx, const PortSettings& settings, const SampleDumpUpload& upload);
ResultRecord UploadBankDump(CallContext& ctx, const PortSettings& settings, const std::uint8_t* image,
                            const ProgressPart& progress);
// Source mode 0: the location is a sounddesigner file; 1: any other Emax-I
// bank location, converted first into a temporary sounddesigner file.
ResultRecord UploadBankFile(CallContext& ctx, const PortSettings& settings, LocationRecord source, int sourceMode,
                            const ProgressPart& progress);

struct SampleDumpDownload {
  SamplerType samplerType = kSamplerEmaxI; // of the status, or kSamplerEmaxII
  int medium = 0;
  int dataFormat = 0;
  int channel = 0;
  int keyNumber = 0;
  int layer = 0;
  std::uint8_t* destination = nullptr; // receives the data only on success
  int destinationSize = 0;
  int firstPartSize = 0;
  int* remainingReceived = nullptr; // 1: the points beyond the first part came too
  ProgressPart progress;            // progressStep is one less than the step used
  int progressDivisor = 1;          // the progress share is divided by it
};

ResultRecord DownloadSampleDump(CallContext& ctx, const PortSettings& settings, const SampleDumpDownload& download);
ResultRecord DownloadBankDump(CallContext& ctx, const PortSettings& settings, std::uint8_t* image,
                              const ProgressPart& progress);
// Target image type 24 writes the sounddesigner file itself, 1 an Emax-I bank
// file, any other an EMX file.
ResultRecord DownloadBankFile(CallContext& ctx, const PortSettings& settings, LocationRecord target, ImageType targetImageType,
                              const ProgressPart& progress);

// The word count of a block of n bytes in a dump of the medium and format.
std::int64_t CountDumpWords(int medium, int dataFormat, std::int64_t byteCount);
// XOR of bytes 1 through 124 of a 127-byte data packet.
std::uint8_t DumpPacketChecksum(const std::uint8_t* packet);

} // namespace qorv
