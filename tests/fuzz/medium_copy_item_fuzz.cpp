// A copied medium told by what it holds: byte 0 picks the source image type,
// the rest lies over the start of the medium's content area in an image of
// the type's full size. Identification must end with a known status and,
// when it goes on, with a content state, a target type the copy may write
// and a content line. A floppy image written through the copy's safe write
// reads back as it went in.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "diskmgmt/copy_image_write.h"
#include "diskmgmt/copy_item_identification.h"
#include "diskmgmt/copy_process.h"
#include "fuzz/fuzz_target.h"
#include "platform/testing/temp_drive.h"
#include "prefs/working_folders.h"
#include "records/location.h"

namespace {

using namespace qorv;

struct SourceCase {
  ImageType imageType;
  SamplerType samplerType;
  ImageType target;
  std::size_t contentStart;
};
constexpr std::array<SourceCase, 9> kSources{{
    {kImageTypeEmaxFloppyDisk, kSamplerEmaxI, kImageTypeEmaxIFloppyImage, 0x2E000},
    {kImageTypeEmaxIFloppyImage, kSamplerEmaxI, kImageTypeEmaxIHxcImage, 0x2E000},
    {kImageTypeEmaxIIFloppyImage, kSamplerEmaxII, kImageTypeEmaxIIHxcImage, 0x2E000},
    {kImageTypeEmaxIHxcImage, kSamplerEmaxI, kImageTypeEmaxIFloppyImage, 0x2E000},
    {kImageTypeEmuIFloppyImage, kSamplerEmulatorI, kImageTypeEmuIHxcImage, 0},
    {kImageTypeEmuIIFloppyImage, kSamplerEmulatorII, kImageTypeEmuIIHxcImage, 0},
    {kImageTypeAkaiFloppyImage, kSamplerAkai, kImageTypeAkaiHxcImage, 0},
    {kImageTypeAkaiFloppyDisk, kSamplerAkai, kImageTypeAkaiFloppyImage, 0},
    {kImageTypeEmuIIIOsFloppyImage, kSamplerEmulatorIII, kImageTypeEmuIIIOsHxcImage, 0},
}};

} // namespace

QORV_FUZZ_TARGET(medium_copy_item) {
  if (size < 1) return;
  const SourceCase c = kSources[data[0] % kSources.size()];
  CallContext ctx;
  CopyItemRequest q;
  q.sourceImageType = c.imageType;
  q.sourceSamplerType = c.samplerType;
  q.targetImageType = c.target;
  if (!GetCopySourceKind(ctx, c.imageType, q.kind).ok()) return;
  // One zero image per size, kept between inputs (a fresh one of megabytes is
  // mapped anew each time); an input's bytes are cleared again when it ends.
  static std::map<std::size_t, std::vector<std::uint8_t>> images;
  std::vector<std::uint8_t>& image = images[static_cast<std::size_t>(std::max(q.kind.fullSize, 0))];
  image.resize(static_cast<std::size_t>(std::max(q.kind.fullSize, 0)), 0);
  std::size_t laid = 0;
  if (c.contentStart < image.size()) {
    laid = std::min(size - 1, image.size() - c.contentStart);
    std::copy(data + 1, data + 1 + laid, image.begin() + static_cast<std::ptrdiff_t>(c.contentStart));
  }
  struct Clear {
    std::vector<std::uint8_t>& image;
    std::size_t at, n;
    ~Clear() { std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(at), n, 0); }
  } const clear{image, c.contentStart, laid};
  InitLocation(ctx, &q.source);
  q.source.imageType = c.imageType;
  q.source.name = "FUZZ";
  q.source.fullPath = "Q:\\FUZZ";
  q.image = image;
  // One gathering buffer for all inputs, as a copy of many items keeps one.
  static std::vector<std::uint8_t> contentWork;
  q.contentWork = &contentWork;
  q.density = data[0] / kSources.size() % 2;
  q.sourceNoun = "floppy disk image file";
  q.sourceMediumWord = "file";
  q.sourceSamplerName = "EMAX";
  q.targetLabelPlain = "floppy disk image";
  CopyItemIdentity id;
  CopySamplerTracking tracking;
  int status = 0;
  const ResultRecord r = IdentifyCopyItem(ctx, q, id, tracking, &status);
  QORV_FUZZ_CHECK(status == 1 || status == 2 || status == 4);
  QORV_FUZZ_CHECK(status == 1 || !r.ok());
  if (status == 1) {
    QORV_FUZZ_CHECK(id.contentState == 0 || id.contentState == 1);
    QORV_FUZZ_CHECK(
        IsAllowedMediumCopyPair(c.imageType, id.itemTargetImageType) == 1 ||
        (c.imageType == kImageTypeEmaxFloppyDisk && (id.itemTargetImageType == kImageTypeEmaxIIFloppyImage ||
                                                     id.itemTargetImageType == kImageTypeEmaxIIHxcImage)));
    QORV_FUZZ_CHECK(!id.contentLine.empty());
    QORV_FUZZ_CHECK(tracking.mixed == 0);
  }

  // The whole image through the safe write, and back.
  if (c.imageType != kImageTypeEmaxIFloppyImage) return;
  plat::testing::TempDrive drive('Q');
  const std::string temporary = GetTypeFolder(ctx, kImageTypeTemporary);
  SetTypeFolder(ctx, kImageTypeTemporary, 0, drive.Win("").c_str());
  const std::string name = "copy" + std::to_string(getpid()) + ".img";
  LocationRecord target;
  InitLocation(ctx, &target);
  target.imageType = kImageTypeEmaxIFloppyImage;
  target.name = name;
  target.fullPath = drive.Win(name);
  target.status = 1;
  ImageFileWriteRequest w;
  w.writeMode = kWriteImageWhole;
  w.imageLaidSource = 1;
  w.target = target;
  w.source = image;
  static std::vector<std::uint8_t> room; // kept as a copy of many items keeps it
  // The empty image the write starts its file as, kept too: a fresh one of
  // the image's size for every input cost more than the rest of the input.
  static std::vector<std::uint8_t> initRoom;
  w.initRoom = &initRoom;
  const bool done = WriteCopyTarget(ctx, w, &room).ok();
  SetTypeFolder(ctx, kImageTypeTemporary, 0, temporary.c_str());
  if (!done) return;
  // Read back into room kept between inputs: a fresh megabyte buffer for
  // every input cost more than the rest of the check.
  static std::vector<char> back;
  back.resize(image.size() + 1);
  std::ifstream file(drive.Host(name), std::ios::binary);
  file.read(back.data(), static_cast<std::streamsize>(back.size()));
  QORV_FUZZ_CHECK(static_cast<std::size_t>(file.gcount()) == image.size() &&
                  std::memcmp(back.data(), image.data(), image.size()) == 0);
}
