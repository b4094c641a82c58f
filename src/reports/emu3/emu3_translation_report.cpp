#include "reports/emu3/emu3_translation_report.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "bank/parameter_encodings.h"
#include "base/byte_access.h"
#include "base/format.h"
#include "catalogue/extensions.h"
#include "files/host_files.h"
#include "internal/bank_fields.h"
#include "samplers/emu3/emu3_transposition_check.h"
#include "wav/wav_file.h"
#include "wav/wav_records.h"

namespace qorv {

namespace {

constexpr std::int8_t kEiiiBankCode = 3;

std::string EiiiStereoVerdict(int handling, int verdict) {
  if (handling != 1 && handling != 2) return "";
  switch (verdict) {
  case 0: return "None of the stereo voices could be preserved.";
  case 1: return "All stereo voices have been preserved.";
  case 2: return "Not all stereo voices could be preserved.";
  default: return "";
  }
}

ResultRecord EiiiPresetLine(CallContext& ctx, const ReportFrame& frame, const EiiiBank& target,
                            const EiiiPreset& preset, std::string* text) {
  std::string note;
  // The keys named hold every range that plays off.
  int first = -1, last = -1;
  const auto widen = [&](int low, int high) {
    first = first == -1 ? low : std::min(first, low);
    last = std::max(last, high);
  };
  // Only the Emulator III lacks the reach to transpose every sample across
  // a wide key range.
  // Every key range it cannot reach, not only the first.
  if (target.header.get() != nullptr && target.header->samplerCode == kEiiiBankCode) {
    EiiiPreset one = preset;
    for (const EiiiKeyRange& range : preset.keyRanges) {
      one.keyRanges = {range};
      EiiiTranspositionProblem problem;
      ResultRecord r = CheckEiiiTransposition(ctx, one, target.samples, problem);
      if (!r.ok()) return r;
      if (problem.found == 1) widen(problem.firstKey, problem.lastKey);
    }
  }
  // A key range whose voice is tuned further than the family holds plays
  // off by the rest, on every model.
  for (const EiiiKeyRange& range : preset.keyRanges)
    if (range.tuningHeld == 1) widen(range.firstKey, range.lastKey);
  if (first != -1)
    note = Format("Transpos. problem in %s-->%s", NoteName(ctx, first).c_str(), NoteName(ctx, last).c_str());
  std::string line = Format("P%s %s", FormatReportNumber(ctx, preset.number, 3).c_str(), preset.name.c_str());
  if (frame.sourceCode == kReportSourceEmuI)
    line = Format("%s (original: %s)", line.c_str(), ReportEmuISoundName(ctx, frame, preset.sourceNumber).c_str());
  else if (frame.sourceCode != kReportSourceSp12)
    line = Format("%s (original: P%s)", line.c_str(), FormatReportNumber(ctx, preset.sourceNumber, 3).c_str());
  *text = Format("%s %s", line.c_str(), note.c_str());
  return InitResultRecord();
}

std::string EiiiSampleLine(CallContext& ctx, const ReportFrame& frame, const EiiiSample& sample) {
  const std::string number = FormatReportNumber(ctx, sample.number, 3);
  const std::string line = Format("S%s SAMPLE %s   ", number.c_str(), number.c_str());
  return AppendSampleOrigin(ctx, frame, line, sample.sourceNumber, [](const std::string& soFar, const std::string& second) {
    return Format("%s + S%s)", soFar.c_str(), second.c_str());
  });
}

// The mean power of frames first..first + count - 1 of a 16-bit file about
// their mean (what they hold at 0 Hz, which no resampling changes, is not
// heard), its channels together; false where it cannot be read or holds
// none of them.
bool WavMeanPower(CallContext& ctx, const std::string& path, std::int32_t first, std::int32_t count, double* power) {
  WavFileRecord record = NewWavRecord(ctx);
  record.id = 1;
  record.path = path;
  record.name = GetFileNamePart(ctx, path, nullptr);
  if (!ReadWavFile(ctx, 0, record).ok() || record.bitsPerSample != 16 || record.channels < 1) return false;
  const std::uint32_t length = GetWavDataLength(record);
  if (length == 0 || record.dataEnd < record.dataStart || first < 0 || count <= 0) return false;
  std::vector<std::uint8_t> data(length);
  if (!ReadFileRange(ctx, kWavImageType, path, nullptr, record.dataStart, record.dataEnd, data).ok()) return false;
  ByteReader in(data);
  const std::size_t frame = 2 * static_cast<std::size_t>(record.channels);
  const std::size_t from = frame * static_cast<std::size_t>(first);
  const std::size_t to = std::min(data.size(), frame * (static_cast<std::size_t>(first) + static_cast<std::size_t>(count)));
  double sum = 0, squares = 0;
  std::size_t points = 0;
  for (std::size_t at = from; at + 1 < to; at += 2, ++points) {
    const double v = in.GetLeI16(at);
    sum += v;
    squares += v * v;
  }
  if (points == 0) return false;
  const double mean = sum / static_cast<double>(points);
  *power = squares / static_cast<double>(points) - mean * mean;
  return true;
}

// A voice that plays a copy of its sample octaves away whose points the
// conversion resampled (the family's rates do not reach the one that keeps
// them: a root far above the keyboard asks for a copy octaves down), where
// the copy's points sound more than 1.5 dB quieter than the sample's: the
// interpolation that made them loses the sample's highs. The copy keeps the
// sample's source number, its rate and 2^octaves times or a 2^octaves-th
// of its points; the sample itself may be left out of the banks, no preset
// playing it any more.
VoiceLevelReason EiiiResampledCopyReason(CallContext& ctx, const InternalBank& bank) {
  auto losses = std::make_shared<std::map<std::int32_t, bool>>();
  return [&ctx, &bank, losses](const InternalVoice& v) -> std::vector<std::string> {
    const std::int32_t number = VoiceSample(v);
    auto found = losses->find(number);
    if (found == losses->end()) {
      const InternalSample* copy = nullptr;
      for (const InternalSample& s : bank.samples)
        if (s.status == kItemValid && s.number == number) copy = &s;
      const InternalSample* original = nullptr;
      if (copy != nullptr && copy->length > 0)
        for (const InternalSample& s : bank.samples) {
          if (s.number == number || s.sourceNumber != copy->sourceNumber || s.length <= 0 ||
              s.wavPath == copy->wavPath || s.sampleRate != copy->sampleRate)
            continue;
          const double octaves = std::log2(static_cast<double>(copy->length) / s.length);
          // Copies are numbered after the samples they are made of.
          if (std::abs(octaves) >= 0.99 && std::abs(octaves - std::round(octaves)) < 0.01 &&
              (original == nullptr || s.number < original->number))
            original = &s;
        }
      // A held loop's points after it are not heard.
      const auto heard = [](const InternalSample& s) {
        return s.loopOn == 1 && s.loopLength > 0 ? std::min(s.length, s.loopStart + s.loopLength) : s.length;
      };
      double before = 0, after = 0;
      const bool loses = original != nullptr &&
                         WavMeanPower(ctx, original->wavPath, original->start, heard(*original), &before) &&
                         WavMeanPower(ctx, copy->wavPath, copy->start, heard(*copy), &after) && after > 0 &&
                         10 * std::log10(before / after) > 1.5;
      found = losses->emplace(number, loses).first;
    }
    if (!found->second) return {};
    return {"resampled copy"};
  };
}

} // namespace

ResultRecord WriteEiiiTranslationReport(CallContext& ctx, EventObject& lines, const InternalBank& bank,
                                        const std::vector<EiiiBank>& targets, const TranslationReportRequest& request) {
  std::vector<TargetBankView> views;
  views.reserve(targets.size());
  for (const EiiiBank& target : targets) {
    TargetBankView view;
    if (const BankRecord* header = target.header.get()) {
      view.number = header->bankNumber;
      view.name = header->name;
    }
    view.presetCount = target.presets.size();
    view.sampleCount = target.samples.size();
    view.eiiiBank = &target;
    view.presetLine = [&ctx, &target](const ReportFrame& frame, std::size_t i, std::string* text,
                                      std::int32_t* presetNumber) {
      *presetNumber = target.presets[i].number;
      return EiiiPresetLine(ctx, frame, target, target.presets[i], text);
    };
    view.sampleLine = [&ctx, &target](const ReportFrame& frame, std::size_t i, std::string* text) {
      *text = EiiiSampleLine(ctx, frame, target.samples[i]);
      return InitResultRecord();
    };
    views.push_back(std::move(view));
  }
  return WriteFramedTranslationReport(
      ctx, lines, bank, request, views, EiiiStereoVerdict(request.stereoHandling, request.stereoVerdict),
      {.plainSampleNumbers = 0,
       .sp12VoicePrefix = [](const InternalVoice& v) { return std::string(v.sourceVoiceNumber >= 100 ? "(sample) " : ""); },
       .collectItems = nullptr},
      EiiiResampledCopyReason(ctx, bank));
}

} // namespace qorv
