/*
 * Loads, checks and rewrites the preferences file around one process-wide image, which decides
 * whether a write is needed. Reading goes from the file size to a version, then to the bytes, the
 * test of bytes 0..30, the decoding and the validators. Writing encodes the preferences into a
 * scratch buffer, compares it with the remembered image and replaces the file only on a difference
 * or on force. Both directions share ConfigFileState: parsing sets the known length, and building
 * uses it to tell which remembered bytes are carried over.
 */
#include "prefs/preference_table_checks.h"
#include "prefs/config_image.h"

#include <algorithm>
#include <cstring>
#include <memory>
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
#include "prefs/screen_prefs.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

using Image = std::array<std::uint8_t, kConfigImageSize>;

ConfigFileState& State() { return ConfigFileStatus(); }


// Error 5 with the action "opening" puts "Problem opening the file QORVNCFG.BYT" and "Reasoncode
// is 5" in the text of an 'E' result.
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
  // Another share mode cannot make a missing file or folder appear, so there is no second try. The
  // caller still finds the reason in GetLastError.
  if (first == plat::ERROR_FILE_NOT_FOUND || first == plat::ERROR_PATH_NOT_FOUND) return h;
  // The first open is refused while another process has the file open for writing, as the share
  // mode must permit the access others already hold.
  h = plat::CreateFileA(name, plat::GENERIC_READ,
                        plat::FILE_SHARE_READ | plat::FILE_SHARE_WRITE | plat::FILE_SHARE_DELETE, nullptr,
                        plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, 0);
  // Callers ask GetLastError after this returns, so the reason of the first attempt is put back
  // over that of the second.
  if (h == plat::INVALID_HANDLE_VALUE) plat::SetLastError(first);
  return h;
}

// A close failure is added to r as a secondary one, so an earlier read error stays the main
// result.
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
  // The file is opened anew after the size query, so it can change between the two. The buffer
  // must have room for size bytes.
  const plat::HANDLE h = OpenForReading(kConfigFileName);
  if (h == plat::INVALID_HANDLE_VALUE) return FileProblem(3901, "opening", kConfigFileName, plat::GetLastError());
  ResultRecord r = InitResultRecord();
  plat::DWORD got = 0;
  // ReadFile also succeeds when it meets the end of the file early, so the count has to be
  // compared as well.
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
  // Needs 31 bytes; callers test the size first, and the smallest known file has 1231.
  if (bytes[0] > 2) return false;
  for (int i = 1; i <= 30; ++i) {
    // Slot 8 lies in byte 1 + 8 = 9.
    if (i == 9) continue;
    const std::uint8_t b = bytes[i];
    // Capitals only: 'C' (0x43) passes, while a single 'c' (0x63) makes the whole head invalid.
    if (!(b == 0xFF || (b >= 'A' && b <= 'Z'))) return false;
  }
  return true;
}

// Puts the image in place of the preferences file; any failure leaves the
// old file as it was.
ResultRecord WriteImageSafely(CallContext& ctx, const std::uint8_t* image) {
  // The image must be kConfigImageSize bytes long, as the file is written at the full version 5
  // size whatever version was read. The callback maps the failing step to codes 3903 to 3906; the
  // remaining steps are described with the temporary file's name.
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

} // namespace

ConfigFileState& ConfigFileStatus() {
  static ConfigFileState state;
  return state;
}

ResultRecord InvalidFileNotice() {
  return MakeResult(3907, 'W',
                    Format("The configuration file %s does not hold valid QORV settings and has not been "
                           "read. QORV uses its default settings; the file will be replaced as soon as a "
                           "setting is changed.",
                           kConfigFileName));
}

// WriteConfigFile; wrote (may be nullptr) = 1 when the file was written.
ResultRecord WriteConfigFileIfNeeded(CallContext& ctx, int force, const DefaultDeviceTable& devices,
                                     const PortSettingsTable& ports, int* wrote) {
  // Cleared first, so that every early return leaves it 0.
  if (wrote != nullptr) *wrote = 0;
  std::vector<std::uint8_t> buffer(kConfigImageSize, 0xFF);
  int changed = 0;
  // Probe mode leaves ConfigImage alone. In remember mode the new image would count as written
  // already, and after a failed write the next comparison would find no difference.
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


std::array<std::uint8_t, kConfigImageSize>& ConfigImage() { return State().image; }

std::uint32_t& ConfigKnownLength() { return State().knownLength; }

void ResetConfigImageState() {
  // Made anew in place: a fresh state assigned over the old one is a 100 KB
  // image built and then copied, at every reset.
  ConfigFileState& state = State();
  // The object keeps its address, so references handed out by ConfigImage and ConfigKnownLength
  // remain usable. Nothing may touch the state between the two calls.
  std::destroy_at(&state);
  std::construct_at(&state);
}

// Works in three layers: 0xFF over the known part, remembered bytes after it, then the encoded
// fields on top. After a version 5 file the known part ends at 48745 and 53655 bytes are carried
// over; before any parse it is 0 and the whole remembered image is the base.
ResultRecord BuildConfigImage(CallContext& ctx, int mode, const DefaultDeviceTable& devices,
                              const PortSettingsTable& ports, std::uint8_t* buffer, int* changed) {
  if (changed != nullptr) *changed = 0;
  Image& remembered = ConfigImage();
  // The caller may pass ConfigImage itself. Its tail is then already in place, and there is
  // nothing to compare it with, so changed stays 0.
  const bool isRemembered = buffer == remembered.data();
  const std::size_t known = std::min<std::size_t>(ConfigKnownLength(), kConfigImageSize);
  std::memset(buffer, 0xFF, known);
  if (!isRemembered) std::memcpy(buffer + known, remembered.data() + known, kConfigImageSize - known);
  // Must run before the comparison. It also sets OsOnTargetFilesAuto from OsFromFolder, so even a
  // probe can alter a preference.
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
  // Compared before the copy below, which would make the two equal. All 102400 bytes count, so the
  // caller has to pad the image of a shorter file.
  if (changed != nullptr)
    *changed = std::memcmp(image, remembered.data(), kConfigImageSize) != 0 ? 1 : 0;
  // memcpy must not get the same block as source and target, hence the address test.
  if (mode == kImageRemember && image != remembered.data()) {
    std::memcpy(remembered.data(), image, kConfigImageSize);
    State().imageTaken = true;
  }

  int storedVersion = -1;
  DecodeConfigFields(ctx, compatibilityMode, version, devices, ports, image, &storedVersion);
  // Set in probe mode too, unlike ConfigImage. Version 3 gives 5055 although its file has 5831
  // bytes; the bytes from 5055 on are then carried over by the next build unless a field covers
  // them.
  ConfigKnownLength() = GetConfigKnownLength(version);

  if (ResultRecord r = CheckPortTable(ctx, ports); !r.ok()) return r;

  // Files before version 5 carry no program version: they count as 31100.
  const int acceptedVersion = version == 5 ? GetAcceptedProgramVersion(ctx, storedVersion) : 31100;
  ValidateStoredPreferences(ctx);
  ValidatePreferenceTables(ctx);
  ValidateScreenTables(ctx);
  // 31100 is below 31101, so versions 1 to 4 always take this branch; for version 5 the number
  // from GetAcceptedProgramVersion decides.
  if (acceptedVersion < 31101) {
    // Older programs stored name patterns of another language.
    for (int kind = kNamePatternLeading; kind <= kNameReplacementTrailing; ++kind) {
      for (int t = kCommonNamingEntry; t < kSamplerTableSize; ++t) {
        std::string text;
        // The text obtained here for this kind and sampler type is then set as the preference, in
        // place of the decoded one.
        AccessNamePatternPref(ctx, 1, 0, kind, SamplerType{t}, text, nullptr);
        SetNamePatternPref(ctx, kind, SamplerType{t}, text);
      }
    }
  }
  return InitResultRecord();
}

// A missing file, a folder of that name and an unknown size all give an ok result with valid 0;
// failures to open, read or close the file are returned as errors.
ResultRecord ValidateConfigFile(CallContext&, int* valid) {
  if (valid != nullptr) *valid = 0;
  const plat::DWORD attributes = plat::GetFileAttributesA(kConfigFileName);
  if (attributes == plat::INVALID_FILE_ATTRIBUTES || (attributes & plat::FILE_ATTRIBUTE_DIRECTORY) != 0)
    return InitResultRecord();
  std::uint64_t size = 0;
  if (ResultRecord r = QueryConfigFileSize(size); !r.ok()) return r;
  // Past this test the size is one of five values, at most 102400, so the casts below lose
  // nothing.
  if (GetConfigVersionBySize(size) == 0) return InitResultRecord();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (ResultRecord r = ReadConfigBytes(bytes.data(), static_cast<std::uint32_t>(size)); !r.ok()) return r;
  if (!HasValidHead(bytes.data())) {
    // A file of unknown size has returned above without setting this flag.
    State().startupFileInvalid = true;
    return InitResultRecord();
  }
  if (valid != nullptr) *valid = 1;
  return InitResultRecord();
}

ResultRecord ReadConfigFile(CallContext& ctx, int& compatibilityMode, int mode, DefaultDeviceTable& devices,
                            PortSettingsTable& ports, int* status) {
  // Stays 0 when the size query fails or the size is unknown, so the returned result has to be
  // looked at as well.
  if (status != nullptr) *status = 0;
  std::uint64_t size = 0;
  if (ResultRecord r = QueryConfigFileSize(size); !r.ok()) return r;
  const int version = GetConfigVersionBySize(size);
  if (version == 0)
    return MakeResult(1067, 'F',
                      Format("There is a problem with the configuration file %s. One solution may be to "
                             "remove this file from the QORV folder.",
                             kConfigFileName));
  // The 0xFF filling turns a shorter file into a full image: version 2 supplies bytes 0..4830 and
  // the other 97569 stay 0xFF.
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

void ReadConfigFileAtStartUp(CallContext& ctx, int& compatibilityMode, DefaultDeviceTable& devices,
                             PortSettingsTable& ports) {
  int valid = 0;
  // A file that is missing or fails the checks ends the start-up read here, before any preference
  // is touched.
  if (!ValidateConfigFile(ctx, &valid).ok() || valid != 1) return;
  // At start-up a file that cannot be read leaves the defaults; the per-turn
  // check reports what goes wrong with the file later.
  (void)ReadConfigFile(ctx, compatibilityMode, kImageRemember, devices, ports, nullptr);
}

} // namespace qorv
