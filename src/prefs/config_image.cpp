#include "prefs/config_image.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/format.h"
#include "platform/files.h"
#include "platform/safe_replace.h"
#include "catalogue/name_patterns.h"
#include "prefs/naming_prefs.h"
#include "prefs/port_settings.h"
#include "prefs/preference_tables.h"
#include "prefs/preference_catalogue.h"
#include "prefs/preferences.h"
#include "screen/event_object.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_header.h"
#include "screen/screen_lines.h"

namespace qorv {
namespace {

using Image = std::array<std::uint8_t, kConfigImageSize>;

struct FileState {
  Image image;
  std::uint32_t knownLength = 0;
  // ConfigImage has been read from or written to the file at least once.
  bool imageTaken = false;
  // Start-up found a file of a known size whose bytes 0..30 are not ours.
  bool startupFileInvalid = false;
  // The user has been told about such a file.
  bool invalidFileTold = false;
  // The image whose write failed last and was shown.
  std::vector<std::uint8_t> failedImage;

  FileState() { image.fill(0xFF); }
};

FileState& State() {
  static FileState state;
  return state;
}

ResultRecord FileProblem(std::int32_t code, const char* action, const char* name, plat::DWORD error) {
  return MakeResult(code, 'E', Format("Problem %s %s %s. Reasoncode is %u.%s", action, "the file", name,
                                      static_cast<unsigned>(error), ""));
}

// Opens with read sharing first, then with read, write and delete sharing.
plat::HANDLE OpenForReading(const char* name) {
  plat::HANDLE h = plat::CreateFileA(name, plat::GENERIC_READ, plat::FILE_SHARE_READ, nullptr,
                                     plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, 0);
  if (h != plat::INVALID_HANDLE_VALUE) return h;
  const plat::DWORD first = plat::GetLastError();
  if (first == plat::ERROR_FILE_NOT_FOUND || first == plat::ERROR_PATH_NOT_FOUND) return h;
  h = plat::CreateFileA(name, plat::GENERIC_READ,
                        plat::FILE_SHARE_READ | plat::FILE_SHARE_WRITE | plat::FILE_SHARE_DELETE, nullptr,
                        plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, 0);
  if (h == plat::INVALID_HANDLE_VALUE) plat::SetLastError(first);
  return h;
}

void CloseAfterRead(plat::HANDLE h, ResultRecord& r) {
  if (!plat::CloseHandle(h))
    AppendSecondaryFailure(r, FileProblem(3905, "closing", kConfigFileName, plat::GetLastError()));
}

// The size of the file.
ResultRecord QueryConfigFileSize(std::uint64_t& size) {
  size = 0;
  const plat::HANDLE h = OpenForReading(kConfigFileName);
  if (h == plat::INVALID_HANDLE_VALUE) return FileProblem(3901, "opening", kConfigFileName, plat::GetLastError());
  ResultRecord r = InitResultRecord();
  plat::LargeInteger li{};
  if (plat::GetFileSizeEx(h, &li)) size = static_cast<std::uint64_t>(li.QuadPart);
  else r = FileProblem(3902, "reading", kConfigFileName, plat::GetLastError());
  CloseAfterRead(h, r);
  return r;
}

// The whole file (size bytes) into the start of the buffer.
ResultRecord ReadConfigBytes(std::uint8_t* buffer, std::uint32_t size) {
  const plat::HANDLE h = OpenForReading(kConfigFileName);
  if (h == plat::INVALID_HANDLE_VALUE) return FileProblem(3901, "opening", kConfigFileName, plat::GetLastError());
  ResultRecord r = InitResultRecord();
  plat::DWORD got = 0;
  if (!plat::ReadFile(h, buffer, size, &got, nullptr)) {
    r = FileProblem(3902, "reading", kConfigFileName, plat::GetLastError());
  } else if (got != size) {
    // The file shrank since its size was asked: not a whole preferences file.
    r = FileProblem(3902, "reading", kConfigFileName, plat::ERROR_HANDLE_EOF);
  }
  CloseAfterRead(h, r);
  return r;
}

// Bytes 0..30 as the program writes them: the compatibility mode, drive
// letters or 0xFF, and anything at the delimiter's place.
bool HasValidHead(const std::uint8_t* bytes) {
  if (bytes[0] > 2) return false;
  for (int i = 1; i <= 30; ++i) {
    if (i == 9) continue;
    const std::uint8_t b = bytes[i];
    if (!(b == 0xFF || (b >= 'A' && b <= 'Z'))) return false;
  }
  return true;
}

ResultRecord InvalidFileNotice() {
  return MakeResult(3907, 'W',
                    Format("The configuration file %s does not hold valid QORV settings and has not been "
                           "read. QORV uses its default settings; the file will be replaced as soon as a "
                           "setting is changed.",
                           kConfigFileName));
}

// Puts the image in place of the preferences file; any failure leaves the
// old file as it was.
ResultRecord WriteImageSafely(CallContext& ctx, const std::uint8_t* image) {
  return plat::SafeReplaceFile(
      ctx, kConfigFileName, std::span<const std::uint8_t>(image, kConfigImageSize),
      [](plat::ReplaceStep step, plat::DWORD error, const std::string& temporary) {
        switch (step) {
        case plat::ReplaceStep::Open: return FileProblem(3903, "opening", kConfigFileName, error);
        case plat::ReplaceStep::Write:
        case plat::ReplaceStep::Flush:
          return FileProblem(3904, plat::ReplaceStepVerb(step), kConfigFileName, error);
        case plat::ReplaceStep::Close: return FileProblem(3905, "closing", kConfigFileName, error);
        case plat::ReplaceStep::Rename: return FileProblem(3906, "replacing", kConfigFileName, error);
        default: return plat::DescribeReplaceFailure(step, kConfigFileName, error, temporary);
        }
      });
}

void ShowOnOwnScreen(CallContext& ctx, const ResultRecord& r) {
  int depth = 0;
  ShowResultScreen(ctx, r, nullptr, 0, &depth);
}

// The file has room for seven partitions of a profile; a larger one (which
// the profile editor refuses to keep) is named once per save.
void WarnAboutProfilesNotKept(CallContext& ctx) {
  for (const PartitionProfile& profile : PrefTables().PartitionProfiles) {
    ResultRecord r = CheckPartitionProfileStorable(ctx, profile);
    if (r.ok()) continue;
    r.severity = 'W';
    ShowOnOwnScreen(ctx, r);
    return;
  }
}

// The question when another copy has written the file; true for yes.
bool AskAboutOtherInstance(CallContext& ctx, int atExit) {
  int depth = 0;
  EventObject* q = PushEventObject(ctx, nullptr, &depth, kPromptScreenType);
  SetScreenLine(*q, 1, "W A R N I N G");
  SetScreenLine(*q, 2, "QORV detected that another instance of QORV is (or has been) running");
  SetScreenLine(*q, 3, "which has been launched from the same QORV folder.");
  SetScreenLine(*q, 4, Format("This QORV instance changed the same configuration file (%s)", kConfigFileName));
  SetScreenLine(*q, 5, "as the one used by the current instance of QORV, which results in conflicts.");
  SetScreenLine(*q, 6, " ");
  if (atExit == 1) {
    SetScreenLine(*q, 7, "Press [Y]es to leave QORV without saving its configuration data.");
    SetScreenLine(*q, 8, "Press any other to leave QORV and save its configuration data, but only");
    SetScreenLine(*q, 9, "after you have verified that all other QORV instances have been closed.");
  } else {
    SetScreenLine(*q, 7, "Press [Y]es to immediately close and exit the current QORV instance.");
    SetScreenLine(*q, 8, "Press any other key if you want to continue with the current QORV instance");
    SetScreenLine(*q, 9, "and if you can confirm that any other QORV instance has been closed.");
  }
  ConfirmYesNo(ctx, q);
  const bool yes = q->key == 'D';
  PopEventObject(ctx, q, &depth);
  return yes;
}

// WriteConfigFile; wrote (may be nullptr) = 1 when the file was written.
ResultRecord WriteConfigFileIfNeeded(CallContext& ctx, int force, const DefaultDeviceTable& devices,
                                     const PortSettingsTable& ports, int* wrote) {
  if (wrote != nullptr) *wrote = 0;
  std::vector<std::uint8_t> buffer(kConfigImageSize, 0xFF);
  int changed = 0;
  ResultRecord r = BuildConfigImage(ctx, kImageProbe, devices, ports, buffer.data(), &changed);
  if (!r.ok() || (changed == 0 && force != 1)) return r;
  r = WriteImageSafely(ctx, buffer.data());
  if (!r.ok()) return r;
  // Only what is in the file is remembered: a failed write is tried again.
  std::memcpy(ConfigImage().data(), buffer.data(), kConfigImageSize);
  State().imageTaken = true;
  if (wrote != nullptr) *wrote = 1;
  return r;
}

} // namespace

std::array<std::uint8_t, kConfigImageSize>& ConfigImage() { return State().image; }

std::uint32_t& ConfigKnownLength() { return State().knownLength; }

void ResetConfigImageState() { State() = FileState{}; }

ResultRecord BuildConfigImage(CallContext& ctx, int mode, const DefaultDeviceTable& devices,
                              const PortSettingsTable& ports, std::uint8_t* buffer, int* changed) {
  if (changed != nullptr) *changed = 0;
  Image& remembered = ConfigImage();
  const bool isRemembered = buffer == remembered.data();
  const std::size_t known = std::min<std::size_t>(ConfigKnownLength(), kConfigImageSize);
  std::memset(buffer, 0xFF, known);
  if (!isRemembered) std::memcpy(buffer + known, remembered.data() + known, kConfigImageSize - known);
  EncodeConfigFields(ctx, ctx.compressedMode, devices, ports, buffer);
  if (isRemembered) return InitResultRecord();
  if (changed != nullptr && std::memcmp(buffer, remembered.data(), kConfigImageSize) != 0) *changed = 1;
  if (mode == kImageRemember) {
    std::memcpy(remembered.data(), buffer, kConfigImageSize);
    State().imageTaken = true;
  }
  return InitResultRecord();
}

ResultRecord ParseConfigImage(CallContext& ctx, int& compatibilityMode, int mode, int version,
                              DefaultDeviceTable& devices, PortSettingsTable& ports,
                              const std::uint8_t* image, int* changed) {
  Image& remembered = ConfigImage();
  if (changed != nullptr)
    *changed = std::memcmp(image, remembered.data(), kConfigImageSize) != 0 ? 1 : 0;
  if (mode == kImageRemember && image != remembered.data()) {
    std::memcpy(remembered.data(), image, kConfigImageSize);
    State().imageTaken = true;
  }

  int storedVersion = -1;
  DecodeConfigFields(ctx, compatibilityMode, version, devices, ports, image, &storedVersion);
  ConfigKnownLength() = GetConfigKnownLength(version);

  if (ResultRecord r = CheckPortTable(ctx, ports); !r.ok()) return r;

  // Files before version 5 carry no program version: they count as 31100.
  const int acceptedVersion = version == 5 ? GetAcceptedProgramVersion(ctx, storedVersion) : 31100;
  ValidateStoredPreferences(ctx);
  ValidatePreferenceTables(ctx);
  ValidateScreenTables(ctx);
  if (acceptedVersion < 31101) {
    // Older programs stored name patterns of another language.
    for (int kind = kNamePatternLeading; kind <= kNameReplacementTrailing; ++kind) {
      for (int t = kCommonNamingEntry; t < kSamplerTableSize; ++t) {
        std::string text;
        AccessNamePatternPref(ctx, 1, 0, kind, t, text, nullptr);
        SetNamePatternPref(ctx, kind, t, text);
      }
    }
  }
  return InitResultRecord();
}

ResultRecord ValidateConfigFile(CallContext&, int* valid) {
  if (valid != nullptr) *valid = 0;
  const plat::DWORD attributes = plat::GetFileAttributesA(kConfigFileName);
  if (attributes == plat::INVALID_FILE_ATTRIBUTES || (attributes & plat::FILE_ATTRIBUTE_DIRECTORY) != 0)
    return InitResultRecord();
  std::uint64_t size = 0;
  if (ResultRecord r = QueryConfigFileSize(size); !r.ok()) return r;
  if (GetConfigVersionBySize(size) == 0) return InitResultRecord();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (ResultRecord r = ReadConfigBytes(bytes.data(), static_cast<std::uint32_t>(size)); !r.ok()) return r;
  if (!HasValidHead(bytes.data())) {
    State().startupFileInvalid = true;
    return InitResultRecord();
  }
  if (valid != nullptr) *valid = 1;
  return InitResultRecord();
}

ResultRecord ReadConfigFile(CallContext& ctx, int& compatibilityMode, int mode, DefaultDeviceTable& devices,
                            PortSettingsTable& ports, int* status) {
  if (status != nullptr) *status = 0;
  std::uint64_t size = 0;
  if (ResultRecord r = QueryConfigFileSize(size); !r.ok()) return r;
  const int version = GetConfigVersionBySize(size);
  if (version == 0)
    return MakeResult(1067, 'F',
                      Format("There is a problem with the configuration file %s. One solution may be to "
                             "remove this file from the QORV folder.",
                             kConfigFileName));
  std::vector<std::uint8_t> buffer(kConfigImageSize, 0xFF);
  if (ResultRecord r = ReadConfigBytes(buffer.data(), static_cast<std::uint32_t>(size)); !r.ok()) {
    if (status != nullptr) *status = 2;
    return r;
  }
  if (!HasValidHead(buffer.data())) {
    // Not written by this program: its values are not taken.
    if (status != nullptr) *status = 2;
    return InvalidFileNotice();
  }
  return ParseConfigImage(ctx, compatibilityMode, mode, version, devices, ports, buffer.data(), status);
}

ResultRecord WriteConfigFile(CallContext& ctx, int force, const DefaultDeviceTable& devices,
                             const PortSettingsTable& ports) {
  return WriteConfigFileIfNeeded(ctx, force, devices, ports, nullptr);
}

ResultRecord CheckOtherInstance(CallContext& ctx, int& compatibilityMode, int atExit, int turn,
                                DefaultDeviceTable& devices, PortSettingsTable& ports, int* saved,
                                int* continueRun) {
  if (saved != nullptr) *saved = 0;
  if (continueRun != nullptr) *continueRun = 1;
  FileState& state = State();

  std::vector<std::uint8_t> own(kConfigImageSize, 0xFF);
  int changed = 0;
  if (ResultRecord r = BuildConfigImage(ctx, kImageProbe, devices, ports, own.data(), &changed); !r.ok())
    return r;
  // The file found invalid at start-up is kept until a setting changes: the
  // preferences as they stand after this check count as saved.
  const bool hold = state.startupFileInvalid && !state.imageTaken;
  state.startupFileInvalid = false;
  if (hold) changed = 0;

  if (turn % 30 != 0 && changed == 0 && atExit != 1) return InitResultRecord();

  int conflict = 0;
  const ResultRecord read = ReadConfigFile(ctx, compatibilityMode, kImageProbe, devices, ports, &conflict);
  if (read.code == InvalidFileNotice().code && !state.invalidFileTold) {
    state.invalidFileTold = true;
    ShowOnOwnScreen(ctx, read);
  }
  if (!read.ok() || conflict != 1) {
    ResultRecord r = ParseConfigImage(ctx, compatibilityMode, kImageProbe, 5, devices, ports, own.data(), nullptr);
    // Taken after the parse: reading drops the port numbers of MIDI and
    // audio entries, which would count as a change.
    if (hold) BuildConfigImage(ctx, kImageProbe, devices, ports, state.image.data(), nullptr);
    return r;
  }

  if (AskAboutOtherInstance(ctx, atExit)) {
    if (continueRun != nullptr) *continueRun = 0;
    return InitResultRecord();
  }
  ResultRecord r = ParseConfigImage(ctx, compatibilityMode, kImageProbe, 5, devices, ports, own.data(), nullptr);
  if (!r.ok()) return r;
  r = WriteConfigFile(ctx, 1, devices, ports);
  if (r.ok() && saved != nullptr) *saved = 1;
  return r;
}

void ReadConfigFileAtStartUp(CallContext& ctx, int& compatibilityMode, DefaultDeviceTable& devices,
                             PortSettingsTable& ports) {
  int valid = 0;
  if (!ValidateConfigFile(ctx, &valid).ok() || valid != 1) return;
  ReadConfigFile(ctx, compatibilityMode, kImageRemember, devices, ports, nullptr);
}

void KeepConfigFileSaved(CallContext& ctx, int& compatibilityMode, int atExit, int turn,
                         DefaultDeviceTable& devices, PortSettingsTable& ports, int* continueRun) {
  int saved = 0;
  int goOn = 1;
  const ResultRecord check =
      CheckOtherInstance(ctx, compatibilityMode, atExit, turn, devices, ports, &saved, &goOn);
  if (!check.ok()) {
    saved = 0;
    goOn = 1;
  }
  if (continueRun != nullptr) *continueRun = goOn;
  if (goOn == 0) return;
  int wrote = 0;
  ResultRecord failure = InitResultRecord();
  if (saved == 0) failure = WriteConfigFileIfNeeded(ctx, 0, devices, ports, &wrote);
  // A check fails only when writing over another copy's file failed; that
  // counts unless the write that followed has saved the preferences after all.
  if (failure.ok() && !check.ok() && wrote == 0) failure = check;
  FileState& state = State();
  if (failure.ok()) {
    state.failedImage.clear();
    if (wrote == 1) WarnAboutProfilesNotKept(ctx);
    return;
  }
  // Shown once for each image that could not be written; tried again on
  // the next turns.
  std::vector<std::uint8_t> now(kConfigImageSize, 0xFF);
  BuildConfigImage(ctx, kImageProbe, devices, ports, now.data(), nullptr);
  if (state.failedImage == now) return;
  state.failedImage = now;
  ShowOnOwnScreen(ctx, failure);
}

} // namespace qorv
