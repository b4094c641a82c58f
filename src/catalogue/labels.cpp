/*
 * Builds the wording for image types, object kinds and sampler types, cuts text into lines and
 * keeps name display settings within their bounds. An image type label is put together from an
 * object-kind word out of a fixed table and, where asked for, a family name found through the
 * sampler type. Sampler names come in two styles: calls that return a ResultRecord and pass a
 * failure on, and upper-case wrappers that turn a failure into "UNKNOWN" with a flag of 0. No
 * changing state is kept here between calls.
 */
#include "catalogue/labels.h"

#include <array>
#include <cstdint>

#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"

namespace qorv {
namespace {

// Stops at the end of the string, so a count longer than the text is harmless. The count must not
// be negative: the cast would make it huge and the whole string would be raised.
void UpperLeading(std::string& s, int count) {
  for (std::size_t i = 0; i < s.size() && i < static_cast<std::size_t>(count); ++i) s[i] = UpperCaseChar(s[i]);
}

// Each mark becomes one space, so the length stays the same and "lower/upper" turns into "lower
// upper".
void BlankPunctuation(std::string& s) {
  for (char& c : s)
    if (c == '-' || c == '/') c = ' ';
}

// One form of an object-kind name with the number of acronym letters.
struct KindName {
  const char* text;
  // Counts characters from the start, spaces included: 6 for "OS HxC img" covers "OS HxC" and
  // gives "OS HXC img". 0 leaves the text as stored.
  int acronym;
};

struct KindNames {
  // The order is fixed by GetObjectKindName, which uses form 0 and 1 as the index and sends every
  // other form to index 2.
  KindName form[3]; // medium, long, short
};

// Returns false and leaves n untouched for a kind without a name.
bool KindNamesOf(int kind, int osMedium, KindNames& n) {
  // Only kinds 1, 3 and 19 have special wording on an operating-system medium; the others leave
  // this switch and take their names from the general table below.
  if (osMedium == 1) {
    switch (kind) {
      case 1: n = {{{"OS image", 2}, {"OS floppy image", 2}, {"OS image", 2}}}; return true;
      case 3: n = {{{"OS floppy", 2}, {"OS floppy disk", 2}, {"OS fd", 5}}}; return true;
      case 19: n = {{{"OS HxC img", 6}, {"OS HxC floppy image", 6}, {"OS HxC img", 6}}}; return true;
      default: break;
    }
  }
  switch (kind) {
    case 0: n = {{{"bank", 0}, {"bank", 0}, {"bank", 0}}}; return true;
    case 1: n = {{{"floppy img", 0}, {"floppy disk image", 0}, {"fd image", 2}}}; return true;
    case 2: n = {{{"hd image", 2}, {"hard disk image", 0}, {"hd image", 2}}}; return true;
    case 3: n = {{{"floppy", 0}, {"floppy disk", 0}, {"fd", 2}}}; return true;
    case 4: n = {{{"hard disk", 0}, {"hard disk", 0}, {"hd", 2}}}; return true;
    case 5: n = {{{"OS", 2}, {"operating system", 0}, {"OS", 2}}}; return true;
    case 6: n = {{{"sd4emax", 0}, {"sounddesigner", 0}, {"sd4emax", 0}}}; return true;
    case 7: n = {{{"EMX", 3}, {"EMX", 3}, {"EMX", 3}}}; return true;
    case 8: n = {{{"half", 0}, {"lower/upper", 0}, {"half", 0}}}; return true;
    case 9: n = {{{"program", 0}, {"program", 0}, {"prog", 0}}}; return true;
    case 10: n = {{{"sample", 0}, {"sample", 0}, {"smpl", 0}}}; return true;
    case 11: n = {{{"drums", 0}, {"drums", 0}, {"drum", 0}}}; return true;
    case 13: n = {{{"report", 0}, {"report", 0}, {"report", 0}}}; return true;
    case 14: n = {{{"temporary", 0}, {"temporary", 0}, {"temp", 0}}}; return true;
    case 15: n = {{{"log", 0}, {"log", 0}, {"log", 0}}}; return true;
    case 16: n = {{{"software", 0}, {"software", 0}, {"softw", 0}}}; return true;
    case 17: n = {{{"sequences", 0}, {"sequences", 0}, {"seq", 0}}}; return true;
    case 18: n = {{{"sound bank", 0}, {"sound bank", 0}, {"snd bank", 0}}}; return true;
    case 19: n = {{{"HxC image", 3}, {"HxC floppy image", 3}, {"HxC image", 3}}}; return true;
    case 20: n = {{{"DREM CFG", 4}, {"DREM config", 4}, {"DREM CFG", 4}}}; return true;
    default: return false; // WAV, groups and unknown kinds have no name
  }
}

// The reason tells the callers' cases apart: 1 for a variant outside the sampler type's range, 2
// for a name that came back empty.
ResultRecord UnsupportedSampler(int reason, SamplerType samplerType, int variant) {
  return MakeResult(2278, 'F',
                    Format("Internal error. Sampler type not supported. Reasoncode is %d/%d/%d. QORV can not continue",
                           reason, samplerType.value(), variant));
}

// The ResultRecord is dropped here, so ok is the one way for a caller to tell a real name from the
// "UNKNOWN" fallback. Both out and ok may be null.
void UpperName(CallContext& ctx, SamplerType samplerType, int esiVariant, int familyVariant, int form, std::string* out,
               int* ok) {
  std::string name;
  const ResultRecord r =
      GetSamplerTypeNameEx(ctx, samplerType, esiVariant, -1, 0, 1,
                           {.form = form, .caseMode = 1, .keepPunctuation = 1, .familyVariant = familyVariant}, nullptr,
                           &name, nullptr);
  if (!r.ok()) name = "UNKNOWN";
  if (out != nullptr) *out = name;
  if (ok != nullptr) *ok = r.ok() ? 1 : 0;
}

// Does for display names what UpperName does for type names. The difference shows for variant 1 of
// the Emulator II, which comes out as "DPX-1" and not as the sampler type's own name.
void DisplayNameUpper(CallContext& ctx, SamplerType samplerType, int variant, int familyVariant, int form, std::string* out,
                      int* ok) {
  std::string display;
  const ResultRecord r =
      GetSamplerTypeDisplayName(ctx, samplerType, variant, 1, form, 1, 1, familyVariant, nullptr, &display);
  if (!r.ok()) display = "UNKNOWN";
  if (out != nullptr) *out = display;
  if (ok != nullptr) *ok = r.ok() ? 1 : 0;
}

} // namespace

// Succeeds even for a kind without a name; out is then empty, and callers such as
// GetImageTypeLabel have to allow for that.
ResultRecord GetObjectKindName(CallContext&, int kind, int form, int caseMode, int keepPunctuation, int folderFlag,
                               int osMedium, std::string& out) {
  const int f = form == 0 ? 0 : form == 1 ? 1 : 2;
  KindName name{"", 0};
  const bool medium = kind == 1 || kind == 2 || kind == 3 || kind == 4 || kind == 19;
  KindNames names{};
  // The folder flag replaces the name of any kind that is not a medium, even of a kind missing
  // from the table. Floppies, hard disks and their images keep their own names.
  if (folderFlag != 0 && !medium) name = {"folder", 0};
  else if (KindNamesOf(kind, osMedium, names)) name = names.form[f];
  out = name.text;
  switch (caseMode) {
    case 1: out = UpperCaseCopy(out); break;
    case 2: out = UpperCaseFirst(out); break;
    // Raises just the acronym at the front: "hd image" becomes "HD image", while "hard disk image"
    // has a count of 0 and stays as it is.
    case 3: UpperLeading(out, name.acronym); break;
    default: break;
  }
  if (keepPunctuation == 0) BlankPunctuation(out);
  return InitResultRecord();
}

// Passes 0 for osMedium, so kind 1 in form 0 reads "floppy img" here and never "OS image".
ResultRecord GetObjectKindNameEx(CallContext& ctx, int kind, int form, int caseMode, int keepPunctuation,
                                 int folderFlag, std::string& out) {
  return GetObjectKindName(ctx, kind, form, caseMode, keepPunctuation, folderFlag, 0, out);
}

// On a failure the record of the failing call is returned and out keeps its old value, since both
// parts are built in local strings first.
ResultRecord GetImageTypeLabel(CallContext& ctx, ImageType imageType, int form, int caseMode, int familyCaseMode,
                               int keepPunctuation, int withFamily, int familyVariant, std::string& out) {
  // Relies on the order of the image type values: kImageTypeSoftware and everything after it is
  // labelled without a family. A new type that needs one must be placed before it.
  if (imageType >= kImageTypeSoftware) withFamily = 0;
  std::string family;
  if (withFamily != 0) {
    // Partitioned media get a fixed word in place of a sampler family, so no sampler type is
    // looked up for them. Of the family case modes only 1 has an effect on this word.
    if (IsPartitionedType(imageType)) {
      family = form == 1 ? "partitioned" : "part";
      if (familyCaseMode == 1) family = UpperCaseCopy(family);
    } else {
      SamplerType samplerType = kSamplerNone;
      ResultRecord r = GetImageTypeSamplerType(ctx, imageType, form, familyCaseMode, keepPunctuation,
                                               familyVariant, samplerType, &family);
      if (!r.ok()) return r;
    }
  }
  int kind = -2, osMedium = 0;
  ResultRecord r = GetImageTypeObjectKindEx(ctx, imageType, kind, &osMedium);
  if (!r.ok()) return r;
  std::string kindText;
  // Asks for the text as stored, with case mode 0 and punctuation kept, because the case modes
  // below differ from those of GetObjectKindName: mode 2 depends on the family and mode 3 raises
  // words, not acronyms.
  r = GetObjectKindName(ctx, kind, form, 0, 1, 0, osMedium, kindText);
  if (!r.ok()) return r;

  switch (caseMode) {
    case 1:
      kindText = UpperCaseCopy(kindText);
      break;
    case 2:
      // Behind a family the kind word is not the start of the label, so it keeps its small letter.
      if (family.empty()) kindText = UpperCaseFirst(kindText);
      break;
    case 3: {
      const std::size_t hd = kindText.find("hd");
      const std::size_t cd = kindText.find("cd");
      // npos is the largest value, so the smaller one is the earlier match, and it is npos only if
      // neither pair occurs. A match is two characters long, which keeps at + 1 inside the string.
      const std::size_t at = hd < cd ? hd : cd;
      if (at != std::string::npos) {
        kindText[at] = UpperCaseChar(kindText[at]);
        kindText[at + 1] = UpperCaseChar(kindText[at + 1]);
      }
      kindText = UpperCaseWords(kindText);
      break;
    }
    default:
      break;
  }
  if (keepPunctuation == 0) BlankPunctuation(kindText);

  if (withFamily == 0) out = kindText;
  else if (kindText.empty()) out = family;
  else out = family + " " + kindText;
  return InitResultRecord();
}

// Every other type gives an empty string.
std::string GetFileGroupLabel(CallContext&, ImageType imageType) {
  // A bank becomes one program and the sample files it plays.
  if (imageType == kImageTypeAkaiAnyFile) return "Program and Sample";
  return std::string();
}

// Mode 1 means "disk image" for most of the listed samplers but "lower/upper" for the Emulator I,
// whose disk image is mode 2. Sampler types and modes not listed keep "bank". Any case mode other
// than 0 and 1 raises the first letter.
ResultRecord GetBankUnitNoun(CallContext&, SamplerType samplerType, int mode, int caseMode, int keepPunctuation,
                             std::string& out) {
  out = "bank";
  switch (samplerType) {
    case kSamplerEmaxI: case kSamplerEmaxII: case kSamplerEmulatorII: case kSamplerEmulatorIII:
    case kSamplerEmulatorIIIX: case kSamplerSoundFont: case kSamplerEsi:
      if (mode == 1) out = "disk image";
      break;
    case kSamplerEmulatorI:
      if (mode == 1) out = "lower/upper";
      else if (mode == 2) out = "disk image";
      break;
    default:
      break;
  }
  if (caseMode == 1) out = UpperCaseCopy(out);
  else if (caseMode != 0) out = UpperCaseFirst(out);
  if (keepPunctuation == 0)
    for (char& c : out)
      if (c == '/') c = ' ';
  return InitResultRecord();
}

// Valid variants run from 0 to one below this count. A type with a count of 0 is therefore refused
// by GetSamplerTypeDisplayName whatever the variant.
int GetSamplerVariantCount(CallContext&, SamplerType samplerType) {
  switch (samplerType) {
    case kSamplerEmulatorII: return 2;
    case kSamplerWav: case kSamplerEmaxI: case kSamplerEmaxII: case kSamplerEmulatorIII:
    case kSamplerEmulatorIIIX: case kSamplerSoundFont: case kSamplerEmulatorI: case kSamplerAkai:
    case kSamplerSp12: return 1;
    default: return 0;
  }
}

// With wantName other than 1 this only checks the variant and hands back empty strings. For
// variant 1, name still gets the sampler type's own name while display gets the variant's. On
// failure neither target is written.
ResultRecord GetSamplerTypeDisplayName(CallContext& ctx, SamplerType samplerType, int variant, int wantName, int form,
                                       int caseMode, int keepPunctuation, int familyVariant, std::string* name,
                                       std::string* display) {
  // -1 stands for the default variant and must be replaced before the range check, which refuses
  // negative values.
  if (variant == -1) variant = 0;
  if (variant < 0 || variant >= GetSamplerVariantCount(ctx, samplerType))
    return UnsupportedSampler(1, samplerType, variant);
  std::string n, d;
  if (wantName == 1) {
    ResultRecord r = GetSamplerTypeName(ctx, samplerType,
                                        {.wording = {.form = form, .caseMode = caseMode,
                                                     .keepPunctuation = keepPunctuation, .familyVariant = familyVariant}},
                                        nullptr, &n, nullptr);
    if (!r.ok()) return r;
    if (variant == 0) {
      d = n;
    } else {
      d = "dpx-1";
      if (caseMode == 1) d = UpperCaseCopy(d);
      else if (caseMode == 2) d = UpperCaseFirst(d);
      else if (caseMode == 3) d = UpperCaseWords(d);
      // Punctuation is removed here, not blanked as in BlankPunctuation: "dpx-1" becomes "dpx1".
      if (keepPunctuation == 0) {
        std::string kept;
        for (char c : d)
          if (c != '-' && c != ' ') kept += c == '/' ? '_' : c;
        d = kept;
      }
    }
    if (d.empty()) return UnsupportedSampler(2, samplerType, variant);
  }
  if (name != nullptr) *name = n;
  if (display != nullptr) *display = d;
  return InitResultRecord();
}

// Differs from GetSamplerLinkName only in the form, 1 here and 0 there.
void GetSamplerTypeLabel(CallContext& ctx, SamplerType samplerType, int variant, int familyVariant, std::string* out,
                         int* ok) {
  DisplayNameUpper(ctx, samplerType, variant, familyVariant, 1, out, ok);
}

void GetSamplerLinkName(CallContext& ctx, SamplerType samplerType, int variant, int familyVariant, std::string* out,
                        int* ok) {
  DisplayNameUpper(ctx, samplerType, variant, familyVariant, 0, out, ok);
}

// Fixes the sampler variant at 0; callers that know the variant use the Ex function.
void GetSamplerTypeNameUpper(CallContext& ctx, SamplerType samplerType, int familyVariant, std::string* out, int* ok) {
  GetSamplerTypeNameUpperEx(ctx, samplerType, 0, familyVariant, out, ok);
}

void GetSamplerTypeShortNameUpper(CallContext& ctx, SamplerType samplerType, int familyVariant, std::string* out,
                                  int* ok) {
  GetSamplerTypeShortNameUpperEx(ctx, samplerType, 0, familyVariant, out, ok);
}

void GetSamplerTypeNameUpperEx(CallContext& ctx, SamplerType samplerType, int samplerVariant, int familyVariant,
                               std::string* out, int* ok) {
  UpperName(ctx, samplerType, samplerVariant, familyVariant, 1, out, ok);
}

void GetSamplerTypeShortNameUpperEx(CallContext& ctx, SamplerType samplerType, int samplerVariant, int familyVariant,
                                    std::string* out, int* ok) {
  UpperName(ctx, samplerType, samplerVariant, familyVariant, 0, out, ok);
}

// Lines count from 1. The text must not be a view into out, because out is cleared before the text
// is read.
void GetWrappedTextLine(CallContext&, int lineNumber, int maxLines, int width, int bracket, int ellipsis,
                        std::string_view text, std::string& out, int* linesUsed) {
  out.clear();
  const int length = static_cast<int>(text.size());
  // Rounds up: 25 characters at width 10 give 34 / 10 = 3 lines. With maxLines 2, used is then 2.
  const int needed = width > 0 ? (length + width - 1) / width : 0;
  const int used = needed < maxLines ? needed : (maxLines > 0 ? maxLines : 0);
  if (linesUsed != nullptr) *linesUsed = used;
  if (length == 0) {
    if (bracket == 1) out = "[";
    return;
  }
  // linesUsed is already set at this point, so a caller can ask for a line out of range just to
  // learn the count.
  if (width <= 0 || lineNumber < 1 || lineNumber > needed) return;
  const std::size_t start = static_cast<std::size_t>(lineNumber - 1) * static_cast<std::size_t>(width);
  std::string piece(text.substr(start, static_cast<std::size_t>(width)));
  if (lineNumber > used) {
    out = piece;
    return;
  }
  // More text follows this line, so the piece is exactly width long and the subtraction below
  // stays in range. At width 10 it keeps 7 characters and adds three dots.
  if (lineNumber == used && needed > used && ellipsis == 1) {
    // The dots replace the piece's end and never make it longer.
    const std::size_t dots = width < 3 ? static_cast<std::size_t>(width) : 3;
    piece = piece.substr(0, static_cast<std::size_t>(width) - dots) + std::string(dots, '.');
  }
  // Brackets come on top of the width, so a text that fits on one line can grow to width + 2.
  if (bracket == 1 && lineNumber == 1) piece = "[" + piece;
  if (bracket == 1 && lineNumber == used) piece += "]";
  out = piece;
}

namespace {

// The eleven fields in their order, so that bounds can be walked.
std::array<std::int32_t*, 11> Fields(NameDisplaySettings& s) {
  // This order must match the rows of the tables in GetNameDisplayBound, which are paired with the
  // fields by index alone. The pointers lead into s and are valid only as long as it lives.
  return {&s.MaxSize,   &s.LeadPercent,   &s.PlaceholderLength, &s.PlaceholderAtEnd,
          &s.PlaceholderCharacter, &s.Alignment, &s.CaseSensitive, &s.UpperCase,
          &s.IgnoreExtension, &s.ShowExtension, &s.UniqueNames};
}

} // namespace

void GetNameDisplayBound(CallContext&, int which, int mode, NameDisplaySettings& out) {
  // lowest, default, highest of each field, for files and for folders
  static constexpr std::int32_t kFiles[11][3] = {{30, 30, 30}, {20, 45, 80}, {1, 3, 3}, {0, 1, 1},
                                                 {0, 0, 1},    {0, 1, 2},    {0, 0, 1}, {0, 0, 1},
                                                 {0, 1, 1},    {0, 0, 1},    {0, 1, 1}};
  static constexpr std::int32_t kFolders[11][3] = {{60, 60, 60}, {20, 50, 80}, {1, 3, 3}, {0, 1, 1},
                                                   {0, 0, 1},    {0, 1, 2},    {0, 0, 1}, {0, 0, 1},
                                                   {0, 0, 0},    {1, 1, 1},    {0, 1, 1}};
  const auto& table = mode == 1 ? kFolders : kFiles;
  // 0 picks the lowest value and 2 the highest; any other value of which picks the default.
  const int column = which == 0 || which == 2 ? which : 1;
  std::array<std::int32_t*, 11> fields = Fields(out);
  for (std::size_t i = 0; i < fields.size(); ++i) *fields[i] = table[i][column];
}

// A value out of range is replaced by the default, not by the nearest bound: a PlaceholderLength
// of 0 becomes 3, not 1.
void ClampNameDisplaySettings(CallContext& ctx, int mode, NameDisplaySettings& settings) {
  NameDisplaySettings low, def, high;
  GetNameDisplayBound(ctx, 0, mode, low);
  GetNameDisplayBound(ctx, 1, mode, def);
  GetNameDisplayBound(ctx, 2, mode, high);
  // A bad size or lead percentage discards all the settings, even the valid ones. The size has
  // equal bounds, so for files any MaxSize other than 30 leads here.
  if (settings.MaxSize < low.MaxSize || settings.MaxSize > high.MaxSize || settings.LeadPercent < low.LeadPercent ||
      settings.LeadPercent > high.LeadPercent) {
    settings = def;
    return;
  }
  std::array<std::int32_t*, 11> s = Fields(settings), l = Fields(low), d = Fields(def), h = Fields(high);
  for (std::size_t i = 0; i < s.size(); ++i)
    if (*s[i] < *l[i] || *s[i] > *h[i]) *s[i] = *d[i];
}

} // namespace qorv
