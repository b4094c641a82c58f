// Configuration of the platform layer: the drive map and the host devices
// behind COM ports, MIDI and wave, plus a few environment settings. Read once
// at start: built-in defaults, then `qorv.cfg` in the current folder (or the
// file named by QORV_CONFIG), then the variable QORV_DRIVES.
//
//   [drives]
//   Z = folder:/                        ; default
//   A = floppy:~/fd/a.img, driver
//   [com]  COM3 = /dev/ttyUSB0
//   [midi] in0 = /dev/snd/midiC1D0, name=UM-ONE
//   [wave] out0 = null, wav=heard.wav   out1 = "alsa:plughw:1,0"
//   [env]  windows_folder = Z:\   wine_version =   module = cwd   codepage = 437
//
//   QORV_DRIVES='A=floppy:/img/a.img,driver;Z=folder:/'
//   QORV_WAVE='out0=null,wav=out/h.wav;out1=alsa:default' (over the file)
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base.h"

namespace qorv::plat {

enum class DriveKind { Folder, Floppy, Disk, Cdrom, Remote };

struct ConfigOption {
  std::string name;  // lower case
  std::string value; // empty for a bare flag
  bool hasValue = false;
};

struct DriveMapping {
  char letter = 0; // 'A'..'Z'
  DriveKind kind = DriveKind::Folder;
  std::string hostPath;    // folder, image file or device; absolute, "~" expanded
  std::string mount;       // mount=: where the medium's file system is visible on the host
  bool readOnly = false;   // ro
  bool usb = false;        // usb
  bool removable = false;  // removable
  bool writable = false;   // rw: a real device may be written
  bool driver = false;     // driver: served by the floppy controller driver
  bool noex = false;       // noex
  bool dvd = false;        // dvd: a cdrom: drive that is a DVD drive
  int busType = -1;        // bus=: storage bus type 0..15 (name or number); usb alone gives 7
  std::string vendor;      // vendor=
  std::string product;     // product=
  DWORD sectorSize = 0;    // sector=; 0 means the kind's default
  std::string format;      // format=: the recorded floppy format
  // geometry=CxHxS of a disk: drive (cylinders, heads, sectors per track), as
  // the drive's geometry query answers it; 0 when not given.
  DWORD geometryCylinders = 0;
  DWORD geometryHeads = 0;
  DWORD geometrySectors = 0;
  std::vector<ConfigOption> options; // every option as written
};

// The host folder that holds the drive's files: the folder of a folder or
// remote drive, the mount= folder of a device drive, else empty.
std::string DriveFileRoot(const DriveMapping& drive);

// One entry of [com], [midi] or [wave]: "COM3 = /dev/ttyUSB0", "in0 = ..., name=X".
struct PortMapping {
  std::string key;     // upper case as written: "COM3", "IN0", "OUT0"
  int number = -1;     // 3 for COM3, 0 for in0 and out0
  bool input = false;  // in<n>
  std::string device;  // host device, or "null"
  std::vector<ConfigOption> options;
  // The option of that (lower-case) name, or nullptr.
  const ConfigOption* FindOption(std::string_view name) const;
};

enum class ModuleNameMode { CurrentFolder, Executable };

struct Configuration {
  std::vector<DriveMapping> drives; // in letter order
  std::vector<PortMapping> comPorts;
  std::vector<PortMapping> midiPorts;
  std::vector<PortMapping> waveDevices;
  std::string windowsFolder = "Z:\\"; // empty makes the system folder calls fail
  std::string wineVersion;            // empty: not running under Wine
  ModuleNameMode module = ModuleNameMode::CurrentFolder;
  int codepage = 437;
  std::vector<std::string> problems; // lines that could not be used, for the log
};

// Built-in defaults: only Z: -> "/".
Configuration DefaultConfiguration();

// Applies the text of a configuration file over `cfg`. Relative host paths are
// taken from `baseFolder`; `origin` names the file in problem texts. Lines that
// cannot be used are skipped and described in cfg.problems.
void ParseConfigurationText(const std::string& text, const std::string& baseFolder,
                            const std::string& origin, Configuration& cfg);
// Applies a QORV_DRIVES value ("A=floppy:/img/a.img,driver;Z=folder:/") over `cfg`.
void ParseDrivesVariable(const std::string& value, const std::string& baseFolder,
                         Configuration& cfg);
// Applies a QORV_WAVE value ("out0=null,wav=out/h.wav;out1=alsa:default")
// over `cfg`, as [wave] lines would.
void ParseWaveVariable(const std::string& value, const std::string& baseFolder, Configuration& cfg);
// Without any out<n> entry the output device 0 is ALSA's "default" PCM.
void AddDefaultWaveOut(Configuration& cfg);
// Parses one drive value ("floppy:/img/a.img, driver") for `letter`: false
// when the drive cannot be used; options that cannot be used are skipped.
// Both add texts to `problems`. "none" is handled by the callers.
bool ParseDriveValue(char letter, const std::string& value, const std::string& baseFolder,
                     DriveMapping& out, std::vector<std::string>& problems);

// Reads the configuration from the defaults, the file and the environment.
void LoadConfiguration();
// The configuration in use; loaded on first use.
const Configuration& GetConfiguration();

// The host's current folder, or "" when it cannot be read.
std::string CurrentHostFolder();
// Folds ".", ".." and repeated slashes of an absolute host path.
std::string NormaliseHostPath(const std::string& path);
// The mapping of a drive letter (either case), or nullptr.
const DriveMapping* FindDriveMapping(char letter);
// The drives of the configuration in use whose host path (the folder, the
// image file or the device) is not there now. Optical drives, whose disc
// comes and goes with their host path, are left out.
std::vector<DriveMapping> DrivesWithoutHostPath();

namespace testing {
// Installs a configuration as if it had been read.
void SetConfiguration(const Configuration& cfg);
// Back to the built-in defaults (no file, no environment).
void ResetConfiguration();
// Maps a drive letter onto a host folder in the configuration in use.
void MapFolderDrive(char letter, const std::string& hostFolder, bool readOnly = false);
// Adds or replaces one drive mapping in the configuration in use.
void MapDrive(const DriveMapping& drive);
} // namespace testing

} // namespace qorv::plat
