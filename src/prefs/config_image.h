// The image of the preferences file as this copy of the program last read or
// wrote it; building an image from the preferences and parsing one back;
// checking, reading and writing "QORVNCFG.BYT" (opened by its bare name in
// the current folder); and noticing that another running copy started from
// the same folder has written the file.
#pragma once

#include <array>
#include <vector>
#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "prefs/config_file.h"

namespace qorv {

// Image modes of building and parsing.
inline constexpr int kImageRemember = 0; // the image becomes ConfigImage
inline constexpr int kImageProbe = 1;    // ConfigImage is left as it is

// The image last read or written; all 0xFF at program start.
std::array<std::uint8_t, kConfigImageSize>& ConfigImage();
// The length of the interpreted part of the image last parsed; 0 at start.
std::uint32_t& ConfigKnownLength();
// Program start (and tests): ConfigImage all 0xFF, known length 0, nothing
// noticed about the file yet.
void ResetConfigImageState();

// Fills the 102400-byte buffer from the preferences: the bytes past the
// known part of ConfigImage are kept, every other byte no field covers is
// 0xFF. changed (may be nullptr) = 1 when the buffer differs from
// ConfigImage. Cannot fail.
ResultRecord BuildConfigImage(CallContext& ctx, int mode, const DefaultDeviceTable& devices,
                              const PortSettingsTable& ports, std::uint8_t* buffer, int* changed);

// Sets the preferences from a 102400-byte image of a file of the version
// (1..5) and runs every validator. changed (may be nullptr) = 1 when the
// image differs from ConfigImage. Fails only when a port limit cannot be
// looked up.
ResultRecord ParseConfigImage(CallContext& ctx, int& compatibilityMode, int mode, int version,
                              DefaultDeviceTable& devices, PortSettingsTable& ports,
                              const std::uint8_t* image, int* changed);

// valid = 1 when the file exists, has one of the five sizes and bytes 0..30
// hold what the program writes there. A file that has a known size but
// other bytes there is kept: it is not overwritten before the preferences
// are first changed (see CheckOtherInstance).
ResultRecord ValidateConfigFile(CallContext& ctx, int* valid);

// Reads and parses the file. status (may be nullptr): the parse's changed
// flag (0 or 1), 2 when the file could not be read or holds invalid bytes
// 0..30 (which is then not parsed). A size that is none of the five fails
// with 1067 'F'.
ResultRecord ReadConfigFile(CallContext& ctx, int& compatibilityMode, int mode,
                            DefaultDeviceTable& devices, PortSettingsTable& ports, int* status);

// Writes the preferences when they differ from ConfigImage or force is 1:
// a new file under a temporary name, then moved over the old one. ConfigImage
// becomes the new image only when the file was written.
ResultRecord WriteConfigFile(CallContext& ctx, int force, const DefaultDeviceTable& devices,
                             const PortSettingsTable& ports);

// Start-up: the file checked and, when valid, read into the preferences
// (mode 0). Its outcome is not shown.
void ReadConfigFileAtStartUp(CallContext& ctx, int& compatibilityMode, DefaultDeviceTable& devices,
                             PortSettingsTable& ports);

// What the process knows of the preferences file.
struct ConfigFileState {
  std::array<std::uint8_t, kConfigImageSize> image;
  std::uint32_t knownLength = 0;
  // ConfigImage has been read from or written to the file at least once.
  bool imageTaken = false;
  // Start-up found a file of a known size whose bytes 0..30 are not ours.
  bool startupFileInvalid = false;
  // The user has been told about such a file.
  bool invalidFileTold = false;
  // The image whose write failed last and was shown.
  std::vector<std::uint8_t> failedImage;

  ConfigFileState() { image.fill(0xFF); }
};
ConfigFileState& ConfigFileStatus();

// 3907 'W': the file holds no valid settings and was not read.
ResultRecord InvalidFileNotice();

// WriteConfigFile; wrote (may be nullptr) = 1 when the file was written.
ResultRecord WriteConfigFileIfNeeded(CallContext& ctx, int force, const DefaultDeviceTable& devices,
                                     const PortSettingsTable& ports, int* wrote);

} // namespace qorv
