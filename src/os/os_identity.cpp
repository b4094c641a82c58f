/*
 * Sorts an operating system name into a revision code and fills whichever outputs the caller
 * passes. The name is cut to 16 characters for the Emax family and to 11 for the other, then
 * upper-cased for the comparisons, while the model name is built from the uncut text. A whole-name
 * match decides first, backed by a date text in the Emulator III family. Keywords and the parsed
 * number decide the rest, with codes below 0 that MapOsRevisionToOsType turns into -1.
 */
#include "os/os_identity.h"

#include <cctype>
#include <cstring>

#include "base/format.h"
#include "catalogue/text_utils.h"

namespace qorv {

namespace {

// Cuts at the first zero byte, so a padded name field can equal a table text; what follows the
// zero plays no part in the keyword search.
std::string UpperPrefix(std::string_view name, std::size_t count) {
  std::string text(name.substr(0, std::min(count, name.size())));
  if (const auto zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // bytes above 127 can be as plain char.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool Holds(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// A text over 16 characters becomes "N/A" rather than being cut to a wrong number.
std::string NumberText(int integer, int fraction) {
  const std::string t = Format("%d.%d", integer, fraction);
  return t.size() <= 16 ? t : std::string("N/A");
}

struct KnownEmaxName {
  const char* name;
  int revision;
  const char* version;
};
constexpr KnownEmaxName kKnownEmax[] = {
    {"SOFTWARE REV.3.2", 0, "3.2"},  {"EMAX HD REV. 1.1", 1, "1.1"}, {"EMAX SE  REV 1.1", 2, "1.1"},
    {"EMAXSE HD REV1.1", 3, "1.1"},  {"EMAX PLUS REV1.0", 4, "1.0"}, {"EMAX II REV 2.14", 5, "2.14"},
    {"EMAX SE  REV 4.0", 2, "4.0"},  {"EMAXSE HD REV4.0", 3, "4.0"}, {"EMAX PLUS REV4.0", 4, "4.0"},
    {"EMAXPLUS10/16/89", 7, "10.16.89"}, {"EMAX II REV 2.00", 6, "2.00"}};

} // namespace

ResultRecord IdentifyOsRevision(CallContext& ctx, int familySelector, std::string_view name,
                                std::span<const std::uint8_t> data, int* revision, std::string* version,
                                std::string* modelName, int* recognised) {
  int code = -1;
  std::string text = "N/A";
  int known = 1;
  std::string model(name);
  if (familySelector == 0 || familySelector == 1) {
    const std::string work = UpperPrefix(name, 16);
    bool found = false;
    for (const KnownEmaxName& k : kKnownEmax) {
      if (work == k.name) {
        code = k.revision;
        text = k.version;
        found = true;
        break;
      }
    }
    if (!found) {
      if (!Holds(work, "EMAX") && !Holds(work, "SOFTWARE")) {
        known = 0;
      } else {
        int ok = 0, integer = 0, fraction = 0;
        ParseDecimalText(ctx, work, 1, &ok, &integer, &fraction);
        if (!Holds(work, "II ")) {
          // Without a number nothing shows that the release is earlier, so it takes -3, as 3.1 and
          // above do.
          if (ok == 0) code = -3;
          else if ((integer < 3 || (integer == 3 && fraction < 1)) && !Holds(work, "SE") && !Holds(work, "HD") && !Holds(work, "PLUS"))
            code = -2;
          else code = -3;
        } else {
          code = ok == 0 ? -5 : (integer < 2 ? -4 : -5);
        }
        if (ok == 1) text = NumberText(integer, fraction);
      }
    }
  } else {
    const std::string work = UpperPrefix(name, 11);
    bool done = false;
    int modelKind = 0; // 1 Emulator III, 2 Emulator IIIX
    // The size test covers both dates: 32668 + 20 = 32688 and 16484 + 20 = 16504. The memcmp below
    // has no check of its own and relies on it.
    if ((work == "      V2.42" || work == "EIIIX  2.10") && data.size() >= 32688) {
      const bool three = work == "      V2.42";
      modelKind = three ? 1 : 2;
      const std::size_t offset = three ? 32668 : 16484;
      const char* date = three ? "Feb 11, 1993   v2.42" : "April 4,1994  v2.10 ";
      if (std::memcmp(data.data() + offset, date, 20) == 0) {
        code = three ? 0 : 1;
        text = three ? "2.42" : "2.10";
        done = true;
      }
    }
    // Also reached by the two names above when the data are too short or the date differs; they
    // are then judged by number alone.
    if (!done) {
      if (!Holds(work, "EIII") && !Holds(work, "      ")) {
        known = 0;
      } else {
        int ok = 0, integer = 0, fraction = 0;
        ParseDecimalText(ctx, work, 1, &ok, &integer, &fraction);
        if (!Holds(work, "IIIX")) {
          modelKind = 1;
          // With the fraction as a whole number, 2.41 gives -2, while 2.42 gives -3.
          code = ok == 0 ? -3 : ((integer < 2 || (integer == 2 && fraction < 42)) ? -2 : -3);
        } else {
          modelKind = 2;
          // The limit is included here, unlike above: 2.10 gives -4 and 2.11 gives -5.
          code = ok == 0 ? -5 : ((integer < 2 || (integer == 2 && fraction <= 10)) ? -4 : -5);
        }
        if (ok == 1) text = NumberText(integer, fraction);
      }
    }
    // Names shorter than four characters are replaced whole, so the model name then is just
    // "EIII".
    if (modelKind == 1) model.replace(0, std::min<std::size_t>(4, model.size()), "EIII");
  }
  if (revision) *revision = code;
  if (version) *version = text;
  if (modelName) *modelName = model;
  if (recognised) *recognised = known;
  return InitResultRecord();
}

// The same code means different systems per family: 0 is type 10 for sampler types 3 and 4, but
// type 0 for the others.
int MapOsRevisionToOsType(int samplerType, int revision) {
  if (samplerType == 3 || samplerType == 4) return revision == 0 ? 10 : revision == 1 ? 11 : -1;
  switch (revision) {
  case 0: return 0;
  case 1: return 1;
  case 2: return 2;
  case 3: return 3;
  case 4: case 7: return 4;
  case 5: case 6: return 5;
  default: return -1;
  }
}

} // namespace qorv
