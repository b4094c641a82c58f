/*
 * Turns the name text of an operating system into a revision code, a version text and a model
 * name. The Emax path looks the name up in a table of whole names, then falls back to keywords and
 * the parsed number. The other path confirms two releases by a date text in the data before it
 * takes a similar fallback. MapOsRevisionToOsType turns a code into an OS type and needs the
 * sampler type as well, because both families use codes 0 and 1.
 */
#include "os/os_identify.h"

#include <array>
#include <cstring>

#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "records/location.h"

namespace qorv {

namespace {

// One name that is matched as a whole. It must be upper case and at most 16 characters long, since
// it is compared with an upper-cased prefix of that length.
struct KnownEmaxName {
  const char* name;
  int revision;
  const char* version;
};

// Codes 2, 3 and 4 occur twice with different versions, so a code alone does not fix the version
// text.
constexpr std::array<KnownEmaxName, 11> kKnownEmaxNames{{
    {"SOFTWARE REV.3.2", 0, "3.2"},
    {"EMAX HD REV. 1.1", 1, "1.1"},
    {"EMAX SE  REV 1.1", 2, "1.1"},
    {"EMAXSE HD REV1.1", 3, "1.1"},
    {"EMAX PLUS REV1.0", 4, "1.0"},
    {"EMAX II REV 2.14", 5, "2.14"},
    {"EMAX SE  REV 4.0", 2, "4.0"},
    {"EMAXSE HD REV4.0", 3, "4.0"},
    {"EMAX PLUS REV4.0", 4, "4.0"},
    {"EMAXPLUS10/16/89", 7, "10.16.89"},
    {"EMAX II REV 2.00", 6, "2.00"},
}};

// Where the later date text ends: 32668 plus its 20 characters. The date at 16484 ends at 16504,
// but shorter data are not searched for that one either.
constexpr std::size_t kEiiiDateDataLength = 32688;

// The working texts are upper-cased already: the search keeps to case.
bool Contains(CallContext& ctx, std::string_view text, std::string_view part) {
  return FindText(ctx, text, part, 1) != -1;
}

// The number of the name ("%d.%d"), or "N/A" when it has none or is too long.
std::string RevisionVersionText(int ok, int integer, int fraction) {
  if (ok != 1) return "N/A";
  std::string text = Format("%d.%d", integer, fraction);
  return text.size() <= 16 ? text : "N/A";
}

bool DateMatches(std::span<const std::uint8_t> data, std::size_t at, const char* date) {
  const std::size_t n = std::strlen(date);
  return at + n <= data.size() && std::memcmp(data.data() + at, date, n) == 0;
}

} // namespace

ResultRecord IdentifyOsRevision(CallContext& ctx, int family, std::string_view name,
                                std::span<const std::uint8_t> data, OsRevision* out) {
  // The revision starts at -1 and the version at "N/A"; an unrecognised name returns just these.
  OsRevision found;
  found.recognised = 1;
  found.modelName = std::string(name);
  DecimalNumber number;
  if (family == 0 || family == 1) {
    const std::string text = UpperCaseCopy(name.substr(0, std::min<std::size_t>(16, name.size())));
    // Whole names go first: they also hold EMAX or SOFTWARE, so the fallback would give them a
    // code below 0.
    for (const KnownEmaxName& known : kKnownEmaxNames)
      if (text == known.name) {
        found.revision = known.revision;
        found.version = known.version;
        if (out != nullptr) *out = found;
        return InitResultRecord();
      }
    if (!Contains(ctx, text, "EMAX") && !Contains(ctx, text, "SOFTWARE")) {
      found.recognised = 0;
    } else {
      ParseDecimalText(ctx, text, 1, number);
      if (!Contains(ctx, text, "II ")) {
        // For a basic name 3.0 gives -2 and 3.1 gives -3; with SE, HD or PLUS in the name 3.0
        // gives -3 too.
        const bool earlier = number.integer < 3 || (number.integer == 3 && number.fraction < 1);
        const bool variant = Contains(ctx, text, "SE") || Contains(ctx, text, "HD") || Contains(ctx, text, "PLUS");
        found.revision = number.ok == 1 && earlier && !variant ? -2 : -3;
      } else {
        found.revision = number.ok == 1 && number.integer < 2 ? -4 : -5;
      }
      found.version = RevisionVersionText(number.ok, number.integer, number.fraction);
    }
  } else {
    const std::string text = UpperCaseCopy(name.substr(0, std::min<std::size_t>(11, name.size())));
    int model = 0; // 0 not set, 5 Emulator III, 6 Emulator IIIX
    bool complete = false;
    if (data.size() >= kEiiiDateDataLength) {
      if (text == "      V2.42") {
        model = 5;
        if (DateMatches(data, 32668, "Feb 11, 1993   v2.42")) {
          found.revision = 0;
          found.version = "2.42";
          complete = true;
        }
      } else if (text == "EIIIX  2.10") {
        model = 6;
        if (DateMatches(data, 16484, "April 4,1994  v2.10 ")) {
          found.revision = 1;
          found.version = "2.10";
          complete = true;
        }
      }
    }
    if (!complete) {
      if (!Contains(ctx, text, "EIII") && !Contains(ctx, text, "      ")) {
        found.recognised = 0;
      } else {
        ParseDecimalText(ctx, text, 1, number);
        if (!Contains(ctx, text, "IIIX")) {
          model = 5;
          // The fraction is compared as a whole number, so 2.9 is earlier than 2.42. A 2.42 whose
          // date text was not found gives -3.
          const bool earlier = number.integer < 2 || (number.integer == 2 && number.fraction < 42);
          found.revision = number.ok == 1 && earlier ? -2 : -3;
        } else {
          model = 6;
          // Here the limit itself counts as earlier: 2.10 without its date text gives -4.
          const bool earlier = number.integer < 2 || (number.integer == 2 && number.fraction <= 10);
          found.revision = number.ok == 1 && earlier ? -4 : -5;
        }
        found.version = RevisionVersionText(number.ok, number.integer, number.fraction);
      }
    }
    if (model == 5) {
      // Six blanks and "V2.42" become "EIII", two blanks and "V2.42"; the rest of the name stays
      // as given.
      found.modelName.resize(std::max<std::size_t>(found.modelName.size(), 4), ' ');
      found.modelName.replace(0, 4, "EIII");
    }
  }
  if (out != nullptr) *out = found;
  return InitResultRecord();
}

int MapOsRevisionToOsType(CallContext&, SamplerType samplerType, int revision) {
  if (samplerType == kSamplerEmulatorIII || samplerType == kSamplerEmulatorIIIX)
    return revision == 0 ? 10 : revision == 1 ? 11 : -1;
  switch (revision) {
  case 0: return 0;
  case 1: return 1;
  case 2: return 2;
  case 3: return 3;
  case 4:
  case 7: return 4;
  case 5:
  case 6: return 5;
  default: return -1;
  }
}

} // namespace qorv
