/*
 * Turns a numeric validation issue code into a severity letter and a full English sentence about a
 * target bank, and also splits a construction mode into a value per side. The entry point reads
 * the code that the caller has already put in the issue, looks up the sampler's limits and names,
 * and packs those names with four caller-made text fragments into one bundle of words. It then
 * passes the bundle to one of three writers, chosen by code: bank limits, key areas or preset
 * contents. What each fragment means depends on the code, so callers and the sentence for a code
 * have to change together.
 */
#include "internal/target_validation.h"

#include <array>
#include <string>

#include "bank/parameter_encodings.h"
#include "base/format.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "internal/target_type_rules.h"

namespace qorv {

namespace {

// What the text of an issue is made of.
struct IssueWords {
  // S, A and W are bare pointers into strings owned by the function that builds this record, so
  // the record may not outlive them or be kept after the call.
  const char* S = "";  // the sampler's name
  const char* A = "";  // its indefinite article
  const char* W = "";  // the name of WAV files
  bool fact = false;   // the issue is (wording 1) rather than would be
  // First character of t1, or NUL when t1 is empty. Codes 50006 and 50014 use it to pick one of
  // several sentences, so for them t1 is a choice and not text to print.
  char selector = '\0';
  // The references have no default, so every IssueWords has to be initialised with all four
  // fragments, in declaration order.
  const std::string& t1;
  const std::string& t2;
  const std::string& t3;
  const std::string& t4;
};

// Too many items, or too much data, for a bank.
void BankLimitIssueText(int code, const IssueWords& w, std::string& text) {
  const char* S = w.S;
  const char* A = w.A;
  const bool fact = w.fact;
  const std::string& t1 = w.t1;
  const std::string& t2 = w.t2;
  // In each pair of wordings both format strings take the same placeholders in the same order,
  // because they share one argument list. A change to one wording's placeholders has to be made in
  // the other as well.
  switch (code) {
  case 50000:
  // Two codes share this sentence; 50007 lies outside the run 50000 to 50005, which is why the
  // dispatch below names it separately.
  case 50007:
    text = Format(fact ? "There are too many presets in the %s bank. The maximum allowed number of presets per bank "
                         "is %s."
                       : "There would be too many presets in the %s bank. The maximum allowed number of presets per "
                         "bank is %s.",
                  S, t1.c_str());
    break;
  case 50001:
    text = Format(fact ? "There are too many voices in the %s bank. The maximum allowed number of voices per bank is "
                         "%s."
                       : "There would be too many voices in the %s bank. The maximum allowed number of voices per "
                         "bank is %s.",
                  S, t1.c_str());
    break;
  case 50002:
    text = Format(fact ? "There are too many samples in the %s bank. The maximum allowed number of samples per bank "
                         "is %s."
                       : "There would be too many samples in the %s bank. The maximum allowed number of samples per "
                         "bank is %s.",
                  S, t1.c_str());
    break;
  case 50003:
    text = Format(fact ? "There are too many sequences in the %s bank. The maximum allowed number of sequences per "
                         "bank is %s."
                       : "There would be too many sequences in the %s bank. The maximum allowed number of sequences "
                         "per bank is %s.",
                  S, t1.c_str());
    break;
  case 50004:
    // The article goes directly before the sampler name it was chosen for, so A and S stay next to
    // each other in the arguments.
    text = Format(fact ? "The total amount of sample data exceeds the maximum capacity of %s %s bank. The maximum "
                         "allowed total sample size per bank is %s."
                       : "The total amount of sample data would exceed the maximum capacity of %s %s bank. The "
                         "maximum allowed total sample size per bank is %s.",
                  A, S, t1.c_str());
    break;
  case 50005:
    text = Format(fact ? "The total amount of sequencer data exceeds the maximum capacity of %s %s bank. The maximum "
                         "allowed total sequencer data size per bank is %s."
                       : "The total amount of sequencer data would exceed the maximum capacity of %s %s bank. The "
                         "maximum allowed total sequencer data size per bank is %s.",
                  A, S, t1.c_str());
    break;
  case 50013:
    // Here t2 is the size reached and t1 the limit, so the arguments run t2, then t1: with t1
    // "1000" and t2 "1200" the text says 1200 bytes exceeds 1000.
    text = Format(fact ? "The total parameter size of the %s bank is %s bytes, which exceeds the maximum allowed "
                         "parameter size of %s bytes."
                       : "The total parameter size of the %s bank would be %s bytes, which exceeds the maximum allowed "
                         "parameter size of %s bytes. The number of presets or samples should be reduced.",
                  S, t2.c_str(), t1.c_str());
    break;
  case 50017:
    // Unlike the other limits, t1 names the memory segment and the limit moves to t2.
    text = Format(fact ? "The total amount of sample data does not fit in the memory %s of %s %s bank. The maximum "
                         "allowed sample size per memory segment is %s."
                       : "The total amount of sample data would not fit in the memory %s of %s %s bank. The maximum "
                         "allowed sample size per memory segment is %s.",
                  t1.c_str(), A, S, t2.c_str());
    break;
  default: break;
  }
}

// A key area the target does not allow.
void KeyAreaIssueText(CallContext& ctx, int code, SamplerType samplerType, const SamplerTypeInfo& info,
                      const IssueWords& w, std::string& text) {
  const char* S = w.S;
  const char* A = w.A;
  const bool fact = w.fact;
  const char selector = w.selector;
  const std::string& t2 = w.t2;
  const std::string& t3 = w.t3;
  switch (code) {
  case 50006:
    // Only selector '4' has two wordings; the other sentences read the same whether the issue
    // exists already or would arise.
    switch (selector) {
    case '1':
      // The offending area comes from the caller as text, while the supported range is taken from
      // the type's own limits and turned into note names here.
      text = Format("The key area %s --> %s is out of the keyboard range supported %s %s sampler. The supported "
                    "keyboard range is %s --> %s.",
                    t2.c_str(), t3.c_str(), A, S, NoteName(ctx, info.LowestKey).c_str(),
                    NoteName(ctx, info.HighestKey).c_str());
      break;
    case '2': text = Format("The key area %s --> %s is not allowed by %s %s sampler.", t2.c_str(), t3.c_str(), A, S); break;
    case '3':
      text = Format("The key area %s --> %s has already one or more voices/samples assigned to it.", t2.c_str(),
                    t3.c_str());
      break;
    case '4': {
      const std::string lead = Format(fact ? "There are too many key areas in the %s preset."
                                           : "There would be too many key areas in the %s preset.",
                                      S);
      // A type with fixed sound layouts has a second limit, per sound, so its text must give both
      // numbers. In the rules table only the kSamplerEmulatorI row sets this flag.
      if (TargetTypeRulesOf(samplerType).layoutAreas)
        text = Format("%s The maximum allowed number of key areas per preset is %d, and the maximum allowed number of "
                      "key areas per sound is %d.",
                      lead.c_str(), info.MaxKeyAreasPerPreset, info.MaxKeyAreasPerSound);
      else
        text = Format("%s The maximum allowed number of key areas per preset is %d.", lead.c_str(),
                      info.MaxKeyAreasPerPreset);
      break;
    }
    case '5':
      text = Format("One or more parameters of key area %s --> %s is not allowed by %s %s sampler.", t2.c_str(),
                    t3.c_str(), A, S);
      break;
    // An unknown selector, or an empty t1, leaves the text as the caller passed it in.
    default: break;
    }
    break;
  default: break;
  }
}

// A preset's layers, keys, tuning, samples or WAV files.
void PresetIssueText(int code, const IssueWords& w, std::string& text) {
  const char* S = w.S;
  const char* W = w.W;
  const bool fact = w.fact;
  const char selector = w.selector;
  const std::string& t1 = w.t1;
  const std::string& t2 = w.t2;
  const std::string& t3 = w.t3;
  const std::string& t4 = w.t4;
  switch (code) {
  case 50008:
    text = Format(fact ? "Preset %s contains a %s keyboard layer. Only %s layers are supported by %s samplers."
                       : "Preset %s would contain a %s keyboard layer. Only %s layers are supported by %s samplers.",
                  t1.c_str(), t2.c_str(), t3.c_str(), S);
    break;
  case 50009:
    // The two wordings name the sampler and preset at different places, so each needs its own
    // argument order and they cannot share one Format call.
    if (fact)
      text = Format("Original key %s of key area %s in %s preset %s is not allowed. The original key should be in the "
                    "range %s or the transposition should be switched OFF for this key area.",
                    t2.c_str(), t3.c_str(), S, t1.c_str(), t4.c_str());
    else
      text = Format("%s preset %s would contain an invalid original key %s in key area %s. The original key should be "
                    "in the range %s or the transposition should be switched OFF for this key area.",
                    S, t1.c_str(), t2.c_str(), t3.c_str(), t4.c_str());
    break;
  case 50010:
    // There is no space between "Voice" and the placeholder, so t3 has to bring its own: " 2"
    // gives "Voice 2 in", "s 1, 2" gives "Voices 1, 2 in", and an empty t3 gives "Voice in".
    text = Format(fact ? "Voice%s in %s preset %s contains an invalid tuning setting of %s. The tuning value should be "
                         "in the range %s."
                       : "Voice%s in %s preset %s would contain an invalid tuning setting of %s. The tuning value "
                         "should be in the range %s.",
                  t3.c_str(), S, t1.c_str(), t2.c_str(), t4.c_str());
    break;
  case 50011:
    // Both wordings state the combination as not allowed; they differ only in the closing advice.
    text = Format(fact ? "The combination of original key %s and tuning value %s in key area %s of %s preset %s is not "
                         "allowed."
                       : "The combination of original key %s and tuning value %s in key area %s of %s preset %s is not "
                         "allowed. The original key and/or tuning value should be changed.",
                  t2.c_str(), t3.c_str(), t4.c_str(), S, t1.c_str());
    break;
  case 50012:
    // Argument order is sample, sampler, preset, size reached, limit, so t2 is printed before t1.
    text = Format(fact ? "The total sample size of %s of %s preset %s is %s sample points, which exceeds the maximum "
                         "allowed sample size of %s sample points."
                       : "The total sample size of %s of %s preset %s would be %s sample points, which exceeds the "
                         "maximum allowed sample size of %s sample points. One or more samples should be replaced by "
                         "smaller ones.",
                  t2.c_str(), S, t1.c_str(), t3.c_str(), t4.c_str());
    break;
  case 50014: {
    // The wording changes just this one word, so both selectors share it. As t1 is taken by the
    // selector, the preset name comes in t4.
    const char* x = fact ? "possible" : "allowed";
    if (selector == '1')
      text = Format("The key area %s --> %s is of %s preset %s is set to Stereo Voice. This is not %s because only one "
                    "layer has a voice assigned to it.",
                    t2.c_str(), t3.c_str(), S, t4.c_str(), x);
    else if (selector == '2')
      text = Format("The key area %s --> %s is of %s preset %s is set to Stereo Voice. This is not %s because either "
                    "the sample rates or the sample lengths of the PRI and SEC samples are different.",
                    t2.c_str(), t3.c_str(), S, t4.c_str(), x);
    break;
  }
  case 50015:
    text = Format(fact ? "The sample size of sample %s is at least %s sample points, which exceeds the maximum allowed "
                         "sample size of %s sample points."
                       : "The sample size of sample %s would be at least %s sample points, which exceeds the maximum "
                         "allowed sample size of %s sample points. The sample should be replaced by a smaller one.",
                  t1.c_str(), t2.c_str(), t3.c_str());
    break;
  case 50016:
    // The second wording adds advice that names the WAV type twice more, hence the two extra W
    // arguments.
    if (fact)
      text = Format("A preset in the target %s bank refers to %s file %s in path %s, however this %s file does not "
                    "exist.",
                    S, W, t1.c_str(), t2.c_str(), W);
    else
      text = Format("A preset in the target %s bank refers to %s file %s in path %s, however this %s file does not "
                    "exist. Please assign another %s file or restore that %s file.",
                    S, W, t1.c_str(), t2.c_str(), W, W, W);
    break;
  default: break;
  }
}

} // namespace

// The caller sets issue->code beforehand; severity and text are filled in here. Wording 1 states a
// present fact, and any other value the conditional form. On an error return the issue is left
// unchanged.
ResultRecord DescribeValidationIssue(CallContext& ctx, SamplerType samplerType, int subtype, int wording,
                                     const std::string& t1, const std::string& t2, const std::string& t3,
                                     const std::string& t4, ValidationIssue* issue) {
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, samplerType, subtype, &info);
  // The limits are printed only for 50006, yet a failed lookup ends the call for every code.
  if (!r.ok()) return r;
  std::string name;
  int ok = 0;
  GetSamplerTypeNameUpper(ctx, samplerType, 0, &name, &ok);
  // The fallback has to come before the article is chosen, so that the article fits the name that
  // is really printed.
  if (!ok || name.empty()) name = "SAMPLER";
  const std::string article = GetIndefiniteArticle(ctx, name, 0);
  std::string wav;
  GetSamplerTypeNameUpper(ctx, kSamplerWav, 0, &wav, &ok);
  // These pointers stay valid only while name, article and wav are not modified, so nothing below
  // may assign to them.
  const char* S = name.c_str();
  const char* A = article.c_str();
  const char* W = wav.c_str();
  const bool fact = wording == 1;
  const char selector = t1.empty() ? '\0' : t1[0];
  const int code = issue->code;
  // Code 0 passes as "no issue". The check comes before the first write to the issue, so 49999 or
  // 50018 gives result 1223 without altering severity or text.
  if (code != 0 && (code < 50000 || code > 50017))
    return MakeResult(1223, 'F',
                      Format("Impossible to assign the correct validation description due to wrong validation "
                             "identifier (%d)",
                             code));
  // Every code other than the missing WAV file gets 'E', code 0 included, so the severity alone
  // does not show that there is an issue.
  issue->severity = code == kIssueMissingWavFile ? 'W' : 'E';
  std::string& text = issue->text;
  const IssueWords words{S, A, W, fact, selector, t1, t2, t3, t4};
  // Zero has to be tested first, since it would also satisfy code <= 50005. The final branch takes
  // what is left: 50008 to 50012 and 50014 to 50016. A new code needs the range check above, a
  // branch here and a case in the chosen writer, or the old text stays.
  if (code == 0)
    text.clear();
  else if (code == 50006)
    KeyAreaIssueText(ctx, code, samplerType, info, words, text);
  else if (code <= 50005 || code == 50007 || code == 50013 || code == 50017)
    BankLimitIssueText(code, words, text);
  else
    PresetIssueText(code, words, text);
  return r;
}

// Side 0 and the other side read the same mode differently: mode 1 gives 1 and 1, mode 2 gives 2
// and 1, and mode 0 gives 0 and 0.
int GetConstructionModePart(CallContext&, int side, int mode) {
  // Modes other than 1 and 2 fall back to 0 on this side, so mode 3 gives 0 here but 1 on the
  // other.
  if (side == 0) return mode == 1 ? 1 : mode == 2 ? 2 : 0;
  return mode == 0 ? 0 : 1;
}

} // namespace qorv
