#include "diskops/floppy_format.h"

#include <functional>

#include "samplers/emax/bank_parameters.h"
#include "base/byte_access.h"
#include "base/format.h"
#include "catalogue/code_maps.h"
#include "catalogue/sampler_types.h"
#include "diskops/image_file_writing.h"
#include "filesys/emu2/emu2_fs_transfer.h"
#include "samplers/akai/akai_writing.h"
#include "media/medium.h"
#include "platform/files.h"
#include "platform/raw_device.h"
#include "prefs/folder_prefs.h"
#include "base/progress_sink.h"
#include "catalogue/image_types.h"

namespace qorv {

namespace {

constexpr int kCylinders = 80;
constexpr int kHeads = 2;
constexpr int kSectors = 10;

// One driver control code sent on a handle of the drive.
struct DriverControl {
  plat::DWORD code = 0;
  std::vector<std::uint8_t> input;
  int outputSize = 0;
  std::uint8_t outputSeed = 0;
  int failCode = 0;
  std::function<std::string(unsigned)> failText;
};

class FloppyFormatter {
public:
  FloppyFormatter(CallContext& ctx, const DeviceRecord& device)
      : ctx_(ctx), device_(device), letter_(plat::RawDriveLetter(device.path, '?')) {}

  // Opens the drive without access rights, sends the codes in order, closes it.
  ResultRecord DriverStep(int openCode, int closeCode, const std::vector<DriverControl>& controls) {
    MediumHandle medium;
    const plat::HANDLE h = OpenMedium(ctx_, device_.path, 0, 0, nullptr, plat::OPEN_EXISTING,
                                      plat::FILE_FLAG_SEQUENTIAL_SCAN | plat::FILE_ATTRIBUTE_NORMAL, 0, &medium);
    if (h == plat::INVALID_HANDLE_VALUE) return OpenFailure(openCode, medium, "Reasoncode");
    ResultRecord r = InitResultRecord();
    for (const DriverControl& c : controls) {
      std::vector<std::uint8_t> out(static_cast<std::size_t>(c.outputSize), c.outputSeed);
      plat::DWORD returned = 0;
      if (plat::DeviceIoControl(h, c.code, c.input.empty() ? nullptr : c.input.data(),
                                static_cast<plat::DWORD>(c.input.size()), out.empty() ? nullptr : out.data(),
                                static_cast<plat::DWORD>(out.size()), &returned, nullptr) == plat::FALSE) {
        r = MakeResult(c.failCode, 'E', c.failText(plat::LastErrorReason()));
        break;
      }
    }
    Close(h, medium, closeCode, r);
    return r;
  }

  ResultRecord OpenFailure(int code, const MediumHandle& medium, const char* word) const {
    return MakeResult(code, 'E',
                      Format("Problem opening drive %c. %s is %u.%s", letter_, word, plat::LastErrorReason(),
                             medium.lastResult.text.c_str()));
  }

  void Close(plat::HANDLE h, MediumHandle& medium, int code, ResultRecord& r) const {
    if (CloseMedium(ctx_, h, &medium) == plat::FALSE)
      AppendSecondaryFailure(r, MakeResult(code, 'E',
                                           Format("Problem closing drive %c. Reasoncode is %u.%s", letter_,
                                                  plat::LastErrorReason(),
                                                  medium.lastResult.text.c_str())));
  }

  char letter() const { return letter_; }

private:
  CallContext& ctx_;
  const DeviceRecord& device_;
  char letter_;
};

std::vector<std::uint8_t> Le32Bytes(std::uint32_t value) {
  std::vector<std::uint8_t> v(4);
  ByteWriter(v).PutLe32(0, value);
  return v;
}

// The track-format request of a track: the extended one with the sector
// numbers (46 bytes for ten sectors: two bytes behind the last number carry
// nothing), or the standard one.
std::vector<std::uint8_t> TrackRequest(bool extended, plat::DWORD media, int cylinder, int head) {
  std::vector<std::uint8_t> request(extended ? 26 + 2 * kSectors : 20, 0);
  ByteWriter w(request);
  w.PutLe32(0, media);
  w.PutLe32(4, static_cast<std::uint32_t>(cylinder));
  w.PutLe32(8, static_cast<std::uint32_t>(cylinder));
  w.PutLe32(12, static_cast<std::uint32_t>(head));
  w.PutLe32(16, static_cast<std::uint32_t>(head));
  if (extended) {
    w.PutLe16(20, 50);
    w.PutLe16(22, kSectors);
    const std::vector<std::uint16_t> order = GetFloppySectorOrder(cylinder);
    for (int i = 0; i < kSectors; ++i) w.PutLe16(24 + 2 * static_cast<std::size_t>(i), order[static_cast<std::size_t>(i)]);
  }
  return request;
}

} // namespace

std::vector<std::uint16_t> GetFloppySectorOrder(int cylinder) {
  const int s = 10 - ((2 * cylinder) % 10) + (cylinder > 0 ? 9 : 0);
  std::vector<std::uint16_t> order(kSectors);
  for (int i = 0; i < kSectors; ++i) order[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>((i + s) % 10 + 1);
  return order;
}

namespace {

// The driver's media type selected and locked, then its write access
// switched off; each flag tells what is to be switched back.
ResultRecord SwitchDriverForFormat(FloppyFormatter& f, plat::DWORD driverMedia, bool* mediaLocked,
                                   bool* writeAccessOff) {
  const char letter = f.letter();
  ResultRecord r = f.DriverStep(170, 2084,
                                {{plat::IOCTL_DRIVER_SELECT_MEDIA, Le32Bytes(driverMedia), 0, 0, 171,
                                  [&](unsigned e) {
                                    return Format("Omniflop driver for drive %c could not be initialized (mediatype "
                                                  "selection error %u)",
                                                  letter, e);
                                  }},
                                 {plat::IOCTL_DRIVER_LOCK_MEDIA, {}, 0, 0, 172, [&](unsigned e) {
                                    return Format("Omniflop driver for drive %c could not be initialized (mediatype "
                                                  "locking error). Reasoncode is %u.",
                                                  letter, e);
                                  }}});
  *mediaLocked = r.ok();
  if (!r.ok()) return r;
  r = f.DriverStep(176, 2085, {{plat::IOCTL_DRIVER_WRITE_ACCESS, {0}, 1, 1, 175, [&](unsigned e) {
                                  return Format("Omniflop driver for drive %c could not be initialized (write "
                                                "access disabling error). Reasoncode is %u.",
                                                letter, e);
                                }}});
  *writeAccessOff = r.ok();
  return r;
}

// What was switched is switched back, also after a failure: the drive is
// not left refusing writes or locked to a sampler format.
void SwitchDriverBack(FloppyFormatter& f, bool mediaLocked, bool writeAccessOff, ResultRecord& r) {
  const char letter = f.letter();
  auto restore = [&r](const ResultRecord& back) {
    if (!back.ok()) AppendSecondaryFailure(r, back);
  };
  if (writeAccessOff)
    restore(f.DriverStep(178, 2087, {{plat::IOCTL_DRIVER_WRITE_ACCESS, {1}, 1, 0, 177, [&](unsigned e) {
                                        return Format("Omniflop driver for drive %c could not be initialized (write "
                                                      "access enabling error). Reasoncode is %u.",
                                                      letter, e);
                                      }}}));
  if (mediaLocked)
    restore(f.DriverStep(174, 2088, {{plat::IOCTL_DRIVER_UNLOCK_MEDIA, {}, 0, 0, 173, [&](unsigned e) {
                                        return Format("Omniflop driver for drive %c could not be deinitialized "
                                                      "(mediatype unlocking error). Reasoncode is %u.",
                                                      letter, e);
                                      }}}));
}

// The volume locked and dismounted, every track formatted, the volume
// unlocked.
ResultRecord FormatTracks(CallContext& ctx, FloppyFormatter& f, const DeviceRecord& device, bool emuFamily,
                          plat::DWORD media, int formatShare, const ProgressPart& progress) {
  const char letter = f.letter();
  ResultRecord r = InitResultRecord();
  MediumHandle medium;
  const plat::HANDLE h = OpenMedium(ctx, device.path, plat::GENERIC_READ | plat::GENERIC_WRITE, 0, nullptr,
                                    plat::OPEN_EXISTING, plat::FILE_FLAG_NO_BUFFERING | plat::FILE_ATTRIBUTE_SYSTEM, 0,
                                    &medium);
  if (h == plat::INVALID_HANDLE_VALUE) return f.OpenFailure(180, medium, "Reasoncode");
  plat::DWORD returned = 0;
  if (plat::DeviceIoControl(h, plat::FSCTL_LOCK_VOLUME, nullptr, 0, nullptr, 0, &returned, nullptr) == plat::FALSE)
    r = MakeResult(179, 'E', Format("Drive %c could not be locked for formatting.Error is %u.", letter,
                                    plat::LastErrorReason()));
  else if (plat::DeviceIoControl(h, plat::FSCTL_DISMOUNT_VOLUME, nullptr, 0, nullptr, 0, &returned, nullptr) ==
           plat::FALSE)
    r = MakeResult(181, 'E',
                   Format("Drive %c could not be dismounted for formatting. Reasoncode is %u.", letter,
                          plat::LastErrorReason()));
  if (r.ok()) {
    const int step = progress.progressStep + 1;
    if (progress.progressOn != 0) BeginProgressStep(ctx, progress.progressLevel, step, kCylinders, formatShare);
    const plat::DWORD code = emuFamily ? plat::IOCTL_DISK_FORMAT_TRACKS_EX : plat::IOCTL_DISK_FORMAT_TRACKS;
    for (int c = 0; c < kCylinders && r.ok(); ++c) {
      for (int head = 0; head < kHeads; ++head) {
        const std::vector<std::uint8_t> request = TrackRequest(emuFamily, media, c, head);
        if (plat::DeviceIoControl(h, code, request.data(), static_cast<plat::DWORD>(request.size()), nullptr, 0,
                                  &returned, nullptr) == plat::FALSE) {
          r = MakeResult(emuFamily ? 183 : 450, 'E',
                         Format("Disk in drive %c could not be formatted. Reasoncode = %u", letter,
                                plat::LastErrorReason()));
          break;
        }
      }
      if (r.ok() && progress.progressOn != 0) AdvanceProgress(ctx, 0, progress.progressLevel, step, c + 1);
    }
  }
  if (r.ok() &&
      plat::DeviceIoControl(h, plat::FSCTL_UNLOCK_VOLUME, nullptr, 0, nullptr, 0, &returned, nullptr) == plat::FALSE)
    r = MakeResult(182, 'E',
                   Format("Drive %c could not be unlocked after formatting. Reasoncode is %u.", letter,
                          plat::LastErrorReason()));
  f.Close(h, medium, 2086, r);
  return r;
}

// An Emax floppy gets the parameters of an empty bank.
ResultRecord WriteEmptyEmaxBank(CallContext& ctx, FloppyFormatter& f, const DeviceRecord& device,
                                std::uint8_t samplerType, std::uint8_t density, int kept,
                                const ProgressPart& progress) {
  LocationRecord location;
  InitLocationForImageType(ctx, kImageTypeEmaxFloppyDisk, &location);
  location.device = device;
  location.slot = 0;
  location.status = 1;
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, SamplerType{samplerType}, -1, &info);
  if (!r.ok()) return r;
  std::vector<std::uint8_t> block(static_cast<std::size_t>(std::max(info.MaxParameterBytes, 0)), 0);
  r = BuildEmptyBankData(ctx, TranslateSamplerCode(ctx, samplerType, 1), block);
  if (!r.ok()) return r;
  MediumHandle medium;
  medium.imageType = kImageTypeEmaxFloppyDisk;
  medium.addressScheme = location.addressScheme;
  const plat::HANDLE h = OpenMedium(ctx, device.path, plat::GENERIC_READ | plat::GENERIC_WRITE, plat::FILE_SHARE_READ,
                                    nullptr, plat::OPEN_EXISTING, plat::FILE_FLAG_WRITE_THROUGH, 0, &medium);
  if (h == plat::INVALID_HANDLE_VALUE) return MakeResult(2350, 'E', f.OpenFailure(2350, medium, "Error").text);
  r = WriteImageFile(ctx,
                     {.writeMode = kWriteImageParameters,
                      .useOpenMedium = 1,
                      .target = location,
                      .akaiDensity = density,
                      .openHandle = h,
                      .source = block,
                      .progressShare = kept,
                      .progressOn = progress.progressOn,
                      .progressLevel = progress.progressLevel,
                      .progressStep = progress.progressStep + 1},
                     &medium);
  f.Close(h, medium, 2351, r);
  return r;
}

// What a formatted floppy gets written after its tracks.
struct FormattedFloppyCall {
  CallContext& ctx;
  FloppyFormatter& f;
  const DeviceRecord& device;
  std::uint8_t samplerType;
  std::uint8_t density;
  int kept; // the share of the progress the writing takes
  const std::string& akaiVolumeName;
  BankReadingContext* akaiContext;
  const ProgressPart& progress;
};

ResultRecord WriteEmptyEmaxBankAfterFormat(FormattedFloppyCall& c) {
  return WriteEmptyEmaxBank(c.ctx, c.f, c.device, c.samplerType, c.density, c.kept, c.progress);
}

ResultRecord InitAkaiVolumeAfterFormat(FormattedFloppyCall& c) {
  LocationRecord location;
  InitLocationForImageType(c.ctx, kImageTypeAkaiFloppyDisk, &location);
  location.device = c.device;
  location.slot = 0;
  location.status = 1;
  return InitAkaiVolume(c.ctx, 0, location, c.density, c.akaiVolumeName.empty() ? nullptr : &c.akaiVolumeName,
                        c.akaiContext, {});
}

// How a family's floppies are formatted: with the E-mu media type in any
// drive, or with its own media types through the driver only; the image
// type of the formatted disk and what is written after the tracks. Floppies
// of a sampler type without a row are not formatted.
struct FloppyFormatForm {
  SamplerType samplerType = kSamplerNone;
  bool emuMedia = false;
  plat::DWORD driverMediaDouble = plat::MEDIA_TYPE_DRIVER_EMAX; // the driver's media type by density
  plat::DWORD driverMediaHigh = plat::MEDIA_TYPE_DRIVER_EMAX;
  ImageType imageType = kImageTypeEmaxFloppyDisk;
  ResultRecord (*afterTracks)(FormattedFloppyCall& c) = nullptr;
};

constexpr FloppyFormatForm kFloppyFormatForms[] = {
    {.samplerType = kSamplerEmaxI, .emuMedia = true, .afterTracks = WriteEmptyEmaxBankAfterFormat},
    {.samplerType = kSamplerEmaxII, .emuMedia = true, .afterTracks = WriteEmptyEmaxBankAfterFormat},
    {.samplerType = kSamplerEmulatorIII, .emuMedia = true, .imageType = kImageTypeEmuIIIOsFloppyDisk},
    {.samplerType = kSamplerEmulatorIIIX, .emuMedia = true, .imageType = kImageTypeEmuIIIOsFloppyDisk},
    {.samplerType = kSamplerAkai,
     .driverMediaDouble = plat::MEDIA_TYPE_DRIVER_AKAI_DD,
     .driverMediaHigh = plat::MEDIA_TYPE_DRIVER_AKAI_HD,
     .imageType = kImageTypeAkaiFloppyDisk,
     .afterTracks = InitAkaiVolumeAfterFormat},
};

const FloppyFormatForm* FloppyFormatFormOf(SamplerType samplerType) {
  for (const FloppyFormatForm& form : kFloppyFormatForms)
    if (form.samplerType == samplerType) return &form;
  return nullptr;
}

} // namespace

ResultRecord FormatFloppyOmniflop(CallContext& ctx, DeviceRecord device, std::uint8_t samplerType,
                                  std::uint8_t density, const std::string& akaiVolumeName,
                                  BankReadingContext* akaiContext, const ProgressPart& progress) {
  (void)progress.progressStart; // the steps place their own amounts
  switch (device.kind) {
  case 0: return MakeResult(169, 'F', "Formatting the computer's hard disk is not supported by QORV");
  case 2:
  case 3:
  case 5: return MakeResult(170, 'E', "Formatting external/removable hard disks is not supported yet");
  case 1:
  case 4: break;
  default: return InitResultRecord();
  }
  FloppyFormatter f(ctx, device);
  const bool driver = device.mediaVariant == 1;
  const FloppyFormatForm* form = FloppyFormatFormOf(SamplerType{samplerType});
  const bool emuFamily = form != nullptr && form->emuMedia;
  // Other samplers, and the Akai without the driver, have no media type to format with.
  if (form == nullptr || (!emuFamily && !driver))
    return MakeResult(kFloppyFormatNotInDrive,
                      Format(kFloppyFormatNotInDriveText,
                             f.letter(), static_cast<int>(samplerType), driver ? 1 : 0));
  const plat::DWORD driverMedia = density == 0 ? form->driverMediaDouble : form->driverMediaHigh;
  const plat::DWORD media = driver ? driverMedia : plat::MEDIA_TYPE_F3_720_512;
  const ImageType imageType = form->imageType;
  const int kept = imageType == kImageTypeEmaxFloppyDisk ? progress.progressShare / 27 : 0;
  const int formatShare = progress.progressShare - kept;

  ResultRecord r = InitResultRecord();
  bool mediaLocked = false;
  bool writeAccessOff = false;
  if (driver) r = SwitchDriverForFormat(f, driverMedia, &mediaLocked, &writeAccessOff);
  if (r.ok()) r = FormatTracks(ctx, f, device, emuFamily, media, formatShare, progress);
  SwitchDriverBack(f, mediaLocked, writeAccessOff, r);
  if (!r.ok()) return r;

  if (form->afterTracks == nullptr) return r;
  FormattedFloppyCall after{ctx, f, device, samplerType, density, kept, akaiVolumeName, akaiContext, progress};
  return form->afterTracks(after);
}

} // namespace qorv

