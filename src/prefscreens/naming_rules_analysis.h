// The analysis half of the naming rules: what applies to a source and
// target, the titles and texts of the editor, and the example names.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "prefscreens/naming_rules.h"

namespace qorv {

struct NamingAnalysis {
  NamingRulesRequest request; // normalised
  int stateOperation = 0;     // the operation with 3 read as a copy
  int soundMode = 0;
  bool commonScope = false;
  int follow = 0; // the accessors' use-common argument: 2 common, 0 own
  int origin = 0; // 0 plain, 1 construction, 2 WAV
  bool sourceUsesCurrentPreset = false;
  SamplerType targetType = kSamplerNotChosen;
  ImageType targetImage = kImageTypeNotChosen;
  int targetKind = -1;
  int targetBankNameInBank = 0;
  bool targetBankNames = false, targetFiles = false;
  std::array<int, 8> sections{};
  bool offerBankNames = false, offerFileNames = false, offerPresetNames = false, offerCurrentPreset = false,
       offerNoRules = false;
  bool fileNameNote = false;
  int namesAreFiles = 0;
  int onlyX = 0;
  std::vector<int> sourceMedia;
  std::string noun, nameNoun;
  std::string sourceLong, sourceShort, targetLong, targetShort;
  std::string editorTitle, entryTitle, fileTitle, presetTitle;
  std::string singlePresetList, currentPresetList;
  std::string mediumClause, noRulesClause, suffixClause, aboveWord, sourceBaseList;
  std::array<std::string, 2> examples;
  std::array<int, 2> exampleKinds{};
};

// Normalises the request and fills the analysis; a failure of an input
// check or a catalogue call is returned.
ResultRecord AnalyseNamingRules(CallContext& ctx, const NamingRulesRequest& request, NamingAnalysis& analysis);

// The two example names with the current rules, when source and target are
// fully known.
ResultRecord BuildNamingExamples(CallContext& ctx, NamingAnalysis& analysis);

} // namespace qorv
