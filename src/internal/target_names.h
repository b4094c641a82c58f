// Names of generated banks, presets and files: the user's file-name rules
// applied to a source file name, target bank and file names from a source
// location, and bank and preset names by the preset naming rules. Example
// mode gives the placeholder forms that the naming preference screen shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "records/internal_bank.h"
#include "records/location.h"

namespace qorv {

// Where and under which names a translation puts its target banks or files,
// and the preset naming rule that names them: what every family translator
// takes.
struct TargetNamingRecord {
  std::string baseName{};
  std::string folder{};
  std::string extension{};
  std::int32_t firstNumber = -1; // -1: each file takes its cluster's or bank's number
  int alwaysNumber = 0;          // 1: a single file is numbered too
  ImageType targetImageType = kImageTypeNotChosen;
  int ruleCode = 0;
  int useCurrentPreset = 1;
  int bankSuffixStyle = 0;
  int sourceKind = 0; // 1 construction file, 2 WAV files, else a sampler bank
};

// Name kind 0 a name inside the sampler (32 characters), 1 a file name
// with the rules, 2 the source name unchanged (260 characters).
void ApplyFileNameRule(CallContext& ctx, int nameKind, int example, int ruleSet, SamplerType samplerType,
                       const std::string& sourceBaseName, std::string* out);

// Which file of a numbered set a target file is (-1 none), whether the
// number is added, and the style of the number's suffix.
struct TargetFileSequence {
  std::int32_t number = -1;
  int flag = 0;
  int suffixStyle = 0;
};

// Whether target names come from the source bank name or the source file
// name (override 2 forces the file name), and both names. Outs may be null.
ResultRecord MakeTargetFileName(CallContext& ctx, int example, int ruleSet, int nameSourceOverride, SamplerType samplerType,
                                LocationRecord source, const TargetFileSequence& sequence,
                                const std::string* sourceBankName, std::string* bankName, std::string* fileName);

// The base name with the source bank name as prefix by the tens digit of
// the rule code.
void MakeTargetBankName(CallContext& ctx, int example, int ruleCode, const std::string* sourceBankName,
                        const std::string* baseName, std::string* out);

// What a target preset name is made from. fileSequence -1: no file sequence.
struct TargetPresetNameRequest {
  int example = 0;
  int nameKind = 0;
  SamplerType targetSamplerType{};
  ImageType targetImageType{};
  const std::string* sourceBankName = nullptr;
  const std::string* sourcePresetName = nullptr;
  std::int32_t sourcePresetNumber = 0;
  std::int32_t bankSequence = 0;
  std::int32_t bankCount = 0;
  int position16Rule = 0;
  int ruleCode = 0;
  int useCurrentPreset = 0;
  int bankSuffixStyle = 0;
  int emuIHalf = 0;
  int sourceKind = 0;
  std::int32_t fileSequence = -1;
  int fileSequenceFlag = 0;
  int fileSuffixStyle = 0;
};

// Where MakeTargetPresetName puts the name and its parts; each may be null.
struct TargetPresetNameOutputs {
  std::string* name = nullptr;
  std::int32_t* maxLength = nullptr;
  std::string* head = nullptr;
  std::int32_t* headRoom = nullptr;
  int* suffixAdded = nullptr;
};

// A bank or preset name (name kind 0), or a file name (1, 2 from the source
// file name), for a target by the preset naming rules. Outs may be null.
ResultRecord MakeTargetPresetName(CallContext& ctx, const TargetPresetNameRequest& req,
                                  const TargetPresetNameOutputs& outputs = {});

// The preset a generated bank is named after: the bank's first, with its
// source number taken from `number`; "NULL PRESET" with 0 for a bank
// without presets.
struct BankNamingPreset {
  std::string name;
  std::int32_t number = 0;
};
template <class Preset, class Number>
BankNamingPreset FirstPresetForBankName(const std::vector<Preset>& presets, Number Preset::*number) {
  if (presets.empty()) return {"NULL PRESET", 0};
  return {presets.front().name, static_cast<std::int32_t>(presets.front().*number)};
}

} // namespace qorv

namespace qorv {

// The base name of the banks generated for a target from a source bank
// (sourceKind 0 a sampler bank, 1 a construction file, 2 WAV files): the
// bank's own name (origin 0), else, where the target names banks after a
// preset, the current or first named valid preset's (1), else the fallback
// (2): the target's default name, or "%s2%s" of the source's and target's
// short names; cut to the target's bank-name length.
ResultRecord MakeTargetBaseName(CallContext& ctx, SamplerType targetSamplerType, int sourceKind, const InternalBank* bank,
                                std::string* baseName, int* origin);

} // namespace qorv
