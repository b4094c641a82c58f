#include "internal/emu3/emu3_cluster_wavs.h"

#include "base/format.h"
#include "base/result_codes.h"
#include "catalogue/extensions.h"
#include "catalogue/text_utils.h"
#include "files/name_availability.h"
#include "internal/item_lookup.h"
#include "internal/stereo_passes.h"
#include "internal/wav_resample.h"
#include "wav/wav_file.h"
#include "wav/wav_temporary_files.h"

namespace qorv {

namespace {

// A sample in a cluster's bank; the cluster's other entries only weigh.
bool IsBankMember(std::int32_t flag) { return flag % 100 == 1; }

// The copy would hold the source's frames as they are: the same channels,
// as many frames at the target's rate, and a file size a copy may have.
bool HoldsPointsAsTheCopy(const WavFileRecord& source, const WavFileRecord& planned) {
  if (source.bitsPerSample != 16 || source.channels < 1 || source.channels > 2) return false;
  if (planned.channels != source.channels || source.sampleRate <= 0 || planned.sampleRate <= 0) return false;
  const std::uint32_t frames = GetWavFrameCount(source);
  const std::uint32_t frameSize = static_cast<std::uint32_t>(planned.channels) * 2;
  return frames > 0 && GetWavDataLength(planned) / frameSize == frames && planned.fileSize <= kWavMaxFileSize;
}

} // namespace

ResultRecord PrepareEiiiClusterWavFiles(CallContext& ctx, const BankClusterList& clusters, const InternalBank& bank,
                                        WavRecordList& made, WavRecordList& inPlace, std::int32_t* count) {
  if (count != nullptr) *count = 0;
  const std::int32_t base = GetClusterNumberBase(ctx, clusters);
  const std::string bankName = MakeSafeFileNameTrimmed(ctx, 0, bank.name);
  const ItemsByNumber items(bank);
  WavRecordList copies, kept;
  TakenPathSet taken; // the paths of `copies`, kept as the files are made
  auto failed = [&](const ResultRecord& failure) {
    for (const WavFileRecord& w : copies) (void)DeleteTemporaryFile(ctx, w.path); // the failure is reported
    made.clear();
    inPlace.clear();
    return failure;
  };
  for (const BankCluster& cluster : clusters) {
    std::int32_t k = 0;
    for (std::size_t j = 0; j < cluster.samples.size(); ++j) {
      const ClusterSample& cs = cluster.samples[j];
      if (!IsBankMember(cs.member)) continue;
      ++k;
      const InternalSample* s = items.Sample(bank, cs.number);
      if (s == nullptr) return failed(MakeResult(kSampleIdNotFound, Format(kSampleIdNotFoundText, cs.number)));
      WavFileRecord source = NewWavRecord(ctx);
      source.path = s->wavPath;
      source.name = GetFileNamePart(ctx, s->wavPath, nullptr);
      ResultRecord r = ReadWavFile(ctx, 0, source);
      if (!r.ok()) return failed(r);
      WavFileRecord target = NewWavRecord(ctx);
      target.id = ComposeNumber(ctx, cluster.number, base, static_cast<std::int32_t>(j));
      target.bitsPerSample = 16;
      target.channels = cs.channels;
      target.sampleRate = cs.rate;
      WavFileRecord planned = target;
      if (PlanResampledWavRecord(ctx, source, planned).ok() && HoldsPointsAsTheCopy(source, planned)) {
        // The file given stays as it is; its record takes only whole frames.
        WavFileRecord given = source;
        given.id = target.id;
        given.dataEnd = source.dataStart + GetWavFrameCount(source) * static_cast<std::uint32_t>(source.channels) * 2 - 1;
        kept.push_back(std::move(given));
        continue;
      }
      int found = 0;
      r = MakeTemporaryWavName(ctx, Format("%s_%d_%d", bankName.c_str(), cluster.number, k), taken, &target.name,
                               &target.path, &found);
      if (!r.ok()) return failed(r);
      r = PrepareWavForImport(ctx, source, target);
      if (!r.ok()) return failed(r);
      copies.push_back(target);
      taken.Add(target.path);
    }
  }
  if (count != nullptr) *count = static_cast<std::int32_t>(copies.size());
  made = std::move(copies);
  inPlace = std::move(kept);
  return InitResultRecord();
}

} // namespace qorv
