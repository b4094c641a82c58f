// How the file system of a hard-disk image or Akai floppy image is laid out
// when it is generated: the kind of geometry, the groups of size codes by
// sampler type, the models list of the fixed sizes and the signature of the
// header. One row per type that is generated; every other type answers as
// the empty row.
#pragma once

#include <span>

#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"

namespace qorv {

enum class FileSystemGeometryKind {
  kNone,         // not generated (measured as the Emax I's fixed map)
  kEmaxIMap,     // the Emax I's one fixed map
  kAkaiFloppy,   // an Akai volume of the floppy's density
  kModels,       // a header with a signature, a model's geometry or a custom size
  kEmuIIConfig,  // built from a physical configuration of the Emulator II
};

// The models of the fixed sizes of a kModels type.
enum class HardDiskModels { kNone, kEmaxII, kEmulatorIII };

// A group of size codes that stand for one sampler type's sizes; the count
// is compatibleCount in the compatible variant.
struct SizeCodeGroup {
  int start = 0;
  int count = 0;
  int compatibleCount = 0;
  SamplerType samplerType = kSamplerNone;
};

inline constexpr SizeCodeGroup kEmaxIISizeGroups[] = {{0, 5, 5, kSamplerEmaxII}};
inline constexpr SizeCodeGroup kEmuIIISizeGroups[] = {
    {0, 6, 6, kSamplerEmulatorIII}, {6, 7, 7, kSamplerEmulatorIIIX}, {13, 11, 7, kSamplerEsi}};
inline constexpr SizeCodeGroup kEmuIISizeGroups[] = {{0, 2, 2, kSamplerEmulatorII}};

struct ImageGeometryTraits {
  ImageType imageType = kImageTypeNone;
  FileSystemGeometryKind kind = FileSystemGeometryKind::kNone;
  std::span<const SizeCodeGroup> sizeGroups{}; // of kModels and kEmuIIConfig types
  HardDiskModels models = HardDiskModels::kNone;
  const char* signature = nullptr;             // the first bytes of a kModels header
  bool keepsVariantFlag = false;               // the request's variant flag means something for the type
  bool compatibleVariant = false;              // variant 1 asks for the compatible sizes
  bool additionalCylinder = false;             // may take the additional cylinder after its file system
};

inline constexpr ImageGeometryTraits kNoImageGeometryTraits{};

inline constexpr ImageGeometryTraits kImageGeometryTraits[] = {
    {.imageType = kImageTypeEmaxIIHardDiskImage,
     .kind = FileSystemGeometryKind::kModels,
     .sizeGroups = kEmaxIISizeGroups,
     .models = HardDiskModels::kEmaxII,
     .signature = "EMX2"},
    {.imageType = kImageTypeEmaxIHardDiskImage, .kind = FileSystemGeometryKind::kEmaxIMap},
    {.imageType = kImageTypeEmuIIIHardDiskImage,
     .kind = FileSystemGeometryKind::kModels,
     .sizeGroups = kEmuIIISizeGroups,
     .models = HardDiskModels::kEmulatorIII,
     .signature = "EMU3",
     .keepsVariantFlag = true,
     .compatibleVariant = true},
    {.imageType = kImageTypeEmuIIHardDiskImage,
     .kind = FileSystemGeometryKind::kEmuIIConfig,
     .sizeGroups = kEmuIISizeGroups,
     .keepsVariantFlag = true,
     .additionalCylinder = true},
    {.imageType = kImageTypeAkaiFloppyImage, .kind = FileSystemGeometryKind::kAkaiFloppy},
    {.imageType = kImageTypeAkaiHxcImage, .kind = FileSystemGeometryKind::kAkaiFloppy},
};

// The type's row; the empty row for a type without one.
constexpr const ImageGeometryTraits& ImageGeometryTraitsOf(ImageType imageType) {
  for (const ImageGeometryTraits& row : kImageGeometryTraits)
    if (row.imageType == imageType) return row;
  return kNoImageGeometryTraits;
}

// The file system of the type is built with its header from the geometry
// (not the Akai volume's, which has its own writer).
constexpr bool GeneratesHardDiskFileSystem(ImageType imageType) {
  const FileSystemGeometryKind kind = ImageGeometryTraitsOf(imageType).kind;
  return kind == FileSystemGeometryKind::kModels || kind == FileSystemGeometryKind::kEmaxIMap ||
         kind == FileSystemGeometryKind::kEmuIIConfig;
}

} // namespace qorv
