/*
 * Builds the one Configuration the platform layer works from, in layers: built-in defaults, the
 * file, QORV_DRIVES, QORV_WAVE and last a default wave output. File lines and variable entries end
 * in the same two functions, ApplyDrive and ApplyPort, so both sources share one grammar and a
 * later entry replaces an earlier one with the same letter or key. Input that cannot be used
 * becomes a text in cfg.problems and parsing goes on. LoadConfiguration fills a local object and
 * moves it into g_config at the end; GetConfiguration does this on first use, and the lookups and
 * testing functions go through it.
 */
#include "platform/config.h"

#include <charconv>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/format.h"
#include "platform/host_fs.h"

namespace qorv::plat {

namespace {

// GetConfiguration returns a reference to this object and FindDriveMapping a pointer into its
// drives, so installing another configuration or adding a drive can leave such a pointer dangling.
Configuration g_config;
// Set by LoadConfiguration and by testing::SetConfiguration; while it is true GetConfiguration
// reads neither the file nor the environment.
bool g_loaded = false;

// Moves both ends inwards until they meet a non-blank: " a b " gives b=1, e=4 and so "a b".
// All-blank text ends with b == e and gives "". The casts are needed because isspace is undefined
// for negative char values.
std::string Trim(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b])) != 0) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])) != 0) --e;
  return std::string(s.substr(b, e - b));
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Decimal digits only: no blanks, signs or hexadecimal, as the file and the
// variable are written by hand and a stray character must not pass.
bool ParseInt(const std::string& text, long lo, long hi, long& out) {
  long v = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  // from_chars takes a leading minus sign by itself, so the first character must be tested for a
  // digit here.
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
  const auto [end, error] = std::from_chars(first, last, v);
  // `end` must reach `last`, so "12x" fails; a number too large for long fails through `error`.
  // `out` is written only on success, so callers keep their old value otherwise.
  if (error != std::errc() || end != last || v < lo || v > hi) return false;
  out = v;
  return true;
}


// "~" and "~/x" become the home folder; relative paths are taken from `base`.
std::string ExpandHostPath(const std::string& path, const std::string& base) {
  std::string p = path;
  // Only a bare "~" or "~/" counts as home: with HOME=/home/u, "~/fd/a.img" becomes
  // "/home/u/fd/a.img", while "~bob/x" is an ordinary relative path.
  if (p == "~" || p.rfind("~/", 0) == 0) {
    const char* home = std::getenv("HOME");
    p = std::string(home != nullptr ? home : "/") + p.substr(1);
  }
  if (p.empty() || p[0] != '/') p = base + "/" + p;
  return NormaliseHostPath(p);
}

// The result has at least one element, since "" gives {""}; ParseDriveValue reads parts[0] relying
// on this. Empty pieces are kept ("a,,b" gives three), and the callers skip them.
std::vector<std::string> SplitList(const std::string& text, char sep) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (true) {
    const std::size_t j = text.find(sep, i);
    out.push_back(Trim(text.substr(i, j == std::string::npos ? std::string::npos : j - i)));
    if (j == std::string::npos) break;
    i = j + 1;
  }
  return out;
}

// A [wave] value: commas inside double quotes do not split, the quotes go.
std::vector<std::string> SplitQuotedList(const std::string& text) {
  // `"alsa:plughw:1,0", name=x` gives alsa:plughw:1,0 and name=x. A quote that is never closed
  // makes the rest of the text one part. Trimming comes after the quotes are gone, so blanks just
  // inside them are lost too.
  std::vector<std::string> out;
  std::string part;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    else if (c == ',' && !quoted) {
      out.push_back(Trim(part));
      part.clear();
    } else part += c;
  }
  out.push_back(Trim(part));
  return out;
}

// Only the first '=' splits, so a value may hold further ones. The name is lowered because it is
// compared with lower-case literals; the value keeps its case, as it may be a host path. hasValue
// tells "name=" from a bare "name".
ConfigOption ParseOption(const std::string& text) {
  ConfigOption o;
  const std::size_t eq = text.find('=');
  if (eq == std::string::npos) {
    o.name = Lower(Trim(text));
  } else {
    o.name = Lower(Trim(text.substr(0, eq)));
    o.value = Trim(text.substr(eq + 1));
    o.hasValue = true;
  }
  return o;
}

// Storage bus types by the names a user would write, numbered as the devices report them.
int BusTypeFromName(const std::string& name) {
  // The position in this table is the number returned, so the order must not change. The loop
  // bound 16, the range 0..15 below and the literal 7 for usb in ParseDriveValue all depend on it.
  static const char* const kNames[] = {"unknown", "scsi", "atapi",   "ata",  "firewire", "ssa",
                                       "fibre",   "usb",  "raid",    "iscsi", "sas",     "sata",
                                       "sd",      "mmc",  "virtual", "filebackedvirtual"};
  const std::string n = Lower(name);
  for (int i = 0; i < 16; ++i) {
    if (n == kNames[i]) return i;
  }
  // A number is taken as well: "7" and "usb" both give 7, "16" gives -1. That -1 is also the
  // DriveMapping default for a bus type not given.
  long v = 0;
  if (ParseInt(n, 0, 15, v)) return static_cast<int>(v);
  return -1;
}

bool ParseDriveKind(const std::string& text, DriveKind& kind) {
  const std::string k = Lower(Trim(text));
  if (k == "folder") kind = DriveKind::Folder;
  else if (k == "floppy") kind = DriveKind::Floppy;
  else if (k == "disk") kind = DriveKind::Disk;
  else if (k == "cdrom") kind = DriveKind::Cdrom;
  else if (k == "remote") kind = DriveKind::Remote;
  else return false;
  return true;
}

void AddProblem(Configuration& cfg, const std::string& origin, int line, const std::string& what) {
  if (line > 0) cfg.problems.push_back(Format("%s line %d: %s", origin.c_str(), line, what.c_str()));
  else cfg.problems.push_back(Format("%s: %s", origin.c_str(), what.c_str()));
}

// A second entry for a letter replaces the whole mapping; options of the earlier one are not
// merged in. Sorting after each change keeps the letter order that config.h promises for `drives`.
void PutDrive(Configuration& cfg, const DriveMapping& d) {
  auto it = std::find_if(cfg.drives.begin(), cfg.drives.end(),
                         [&](const DriveMapping& m) { return m.letter == d.letter; });
  if (it != cfg.drives.end()) *it = d;
  else cfg.drives.push_back(d);
  std::sort(cfg.drives.begin(), cfg.drives.end(),
            [](const DriveMapping& a, const DriveMapping& b) { return a.letter < b.letter; });
}

void RemoveDrive(Configuration& cfg, char letter) {
  cfg.drives.erase(std::remove_if(cfg.drives.begin(), cfg.drives.end(),
                                  [&](const DriveMapping& m) { return m.letter == letter; }),
                   cfg.drives.end());
}

// "A", "a" or "A:" gives 'A'; anything else 0.
char DriveLetterKey(const std::string& key) {
  std::string k = Trim(key);
  if (k.size() == 2 && k[1] == ':') k.resize(1);
  if (k.size() != 1 || std::isalpha(static_cast<unsigned char>(k[0])) == 0) return 0;
  return static_cast<char>(std::toupper(static_cast<unsigned char>(k[0])));
}

void ApplyDrive(Configuration& cfg, const std::string& key, const std::string& value,
                const std::string& base, const std::string& origin, int line) {
  const char letter = DriveLetterKey(key);
  if (letter == 0) {
    AddProblem(cfg, origin, line, Format("\"%s\" is no drive letter", Trim(key).c_str()));
    return;
  }
  // "none" takes away a mapping made by an earlier layer, even the built-in Z:. It must be the
  // entire value; "none, ro" goes on to ParseDriveValue and is reported there.
  if (Lower(Trim(value)) == "none") {
    RemoveDrive(cfg, letter);
    return;
  }
  DriveMapping d;
  std::vector<std::string> problems;
  // When the value is refused, the mapping an earlier layer gave this letter stays. The problems
  // are passed on in both cases, because a usable drive can still have had options rejected.
  if (ParseDriveValue(letter, value, base, d, problems)) PutDrive(cfg, d);
  for (const std::string& p : problems) AddProblem(cfg, origin, line, p);
}

// "COM3", "in0", "out1": the number and the direction, or false.
bool ParsePortKey(const std::string& section, const std::string& key, PortMapping& p) {
  // Upper case makes "com3" and "COM3" the same key, which ApplyPort needs to find an entry it has
  // to replace.
  const std::string k = Upper(Trim(key));
  std::string digits;
  // IN and OUT numbers run from 0 to 255, COM numbers from 1 to 256, so "out0" is accepted and
  // "COM0" is not.
  long lo = 0;
  long hi = 255;
  if (section == "com") {
    if (k.rfind("COM", 0) != 0) return false;
    digits = k.substr(3);
    lo = 1;
    hi = 256;
  } else if (k.rfind("IN", 0) == 0) {
    digits = k.substr(2);
    p.input = true;
  } else if (k.rfind("OUT", 0) == 0) {
    digits = k.substr(3);
  } else {
    return false;
  }
  long n = 0;
  if (!ParseInt(digits, lo, hi, n)) return false;
  p.key = k;
  p.number = static_cast<int>(n);
  return true;
}

// The entry is completed in `p` before `list` is touched, so a false return leaves the list as it
// was. `problem` gets a text on each false return and is left alone on success; ParseWaveVariable
// depends on that.
bool ApplyPort(std::vector<PortMapping>& list, const std::string& section, const std::string& key,
               const std::string& value, const std::string& base, std::string& problem) {
  PortMapping p;
  if (!ParsePortKey(section, key, p)) {
    problem = Format("\"%s\" is no %s entry", Trim(key).c_str(), section.c_str());
    return false;
  }
  const bool wave = section == "wave";
  // Wave devices have their own splitter because ALSA PCM names may contain commas, as in
  // plughw:1,0.
  const std::vector<std::string> parts = wave ? SplitQuotedList(value) : SplitList(value, ',');
  if (parts.empty() || parts[0].empty()) {
    problem = Format("%s has no device", p.key.c_str());
    return false;
  }
  // The prefix is matched in either case and stored in lower case, while the PCM name keeps its
  // case: "ALSA:Default" becomes "alsa:Default". The 5 is the length of "alsa:".
  if (Lower(parts[0]) == "null") p.device = "null";
  else if (wave && Lower(parts[0]).rfind("alsa:", 0) == 0) p.device = "alsa:" + parts[0].substr(5); // an ALSA PCM name, no path
  else if (wave) {
    problem = Format("%s must be null or alsa:PCM, not \"%s\"", p.key.c_str(), parts[0].c_str());
    return false;
  } else p.device = ExpandHostPath(parts[0], base);
  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (parts[i].empty()) continue;
    // Option names are not checked here; whoever uses the port asks for those it knows with
    // FindOption.
    p.options.push_back(ParseOption(parts[i]));
  }
  // A replaced entry keeps its place in the list and a new one goes to the end, so the list order
  // is that of first mention.
  auto it = std::find_if(list.begin(), list.end(), [&](const PortMapping& m) { return m.key == p.key; });
  if (it != list.end()) *it = p;
  else list.push_back(p);
  return true;
}

// SplitEnvLine finds settings by these names and ApplyEnv acts on them, so a new setting needs an
// entry here and a branch there. They must be lower case, since they are compared with lowered
// text.
const char* const kEnvKeys[] = {"windows_folder", "wine_version", "module", "codepage"};

// `key` comes from kEnvKeys and is therefore lower case already. windows_folder and wine_version
// accept an empty value; a rejected module or codepage leaves the earlier setting in force.
bool ApplyEnv(Configuration& cfg, const std::string& key, const std::string& value,
              std::string& problem) {
  if (key == "windows_folder") {
    cfg.windowsFolder = value;
  } else if (key == "wine_version") {
    cfg.wineVersion = value;
  } else if (key == "module") {
    const std::string v = Lower(value);
    if (v == "cwd") cfg.module = ModuleNameMode::CurrentFolder;
    else if (v == "exe") cfg.module = ModuleNameMode::Executable;
    else {
      problem = Format("module must be cwd or exe, not \"%s\"", value.c_str());
      return false;
    }
  } else if (key == "codepage") {
    long cp = 0;
    if (!ParseInt(value, 1, 65535, cp)) {
      problem = Format("codepage \"%s\" is no number", value.c_str());
      return false;
    }
    cfg.codepage = static_cast<int>(cp);
  } else {
    problem = Format("unknown setting \"%s\"", key.c_str());
    return false;
  }
  return true;
}

// An [env] line may hold several settings ("module = cwd   codepage = 437"):
// it is cut wherever a known setting name is followed by '='.
std::vector<std::pair<std::string, std::string>> SplitEnvLine(const std::string& line) {
  std::vector<std::pair<std::size_t, std::size_t>> starts; // name start, value start
  std::vector<std::string> names;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // A name counts only at the start or after a blank, so "xmodule=" does not match "module".
    if (i > 0 && std::isspace(static_cast<unsigned char>(line[i - 1])) == 0) continue;
    for (const char* key : kEnvKeys) {
      const std::size_t n = std::char_traits<char>::length(key);
      if (Lower(line.substr(i, n)) != key) continue;
      std::size_t j = i + n;
      while (j < line.size() && (line[j] == ' ' || line[j] == '\t')) ++j;
      // Without '=' after it the word belongs to the value before it. In "module = cwd   codepage
      // = 437" the starts become {0, 8} and {15, 25}.
      if (j < line.size() && line[j] == '=') {
        starts.push_back({i, j + 1});
        names.push_back(key);
      }
    }
  }
  std::vector<std::pair<std::string, std::string>> out;
  for (std::size_t k = 0; k < starts.size(); ++k) {
    // A value reaches up to the next setting's name. For the line above, the first is the text
    // from 8 to 15, trimmed to "cwd"; "wine_version =   module = cwd" gives wine_version an empty
    // value.
    const std::size_t end = k + 1 < starts.size() ? starts[k + 1].first : line.size();
    out.push_back({names[k], Trim(line.substr(starts[k].second, end - starts[k].second))});
  }
  return out;
}

// Cuts a comment: ';' at the start or after a blank, '#' at the start.
std::string StripComment(const std::string& line) {
  const std::string t = Trim(line);
  if (!t.empty() && t[0] == '#') return "";
  // A ';' directly after other text stays part of the line: "a;b" is kept whole, "a ;b" is cut to
  // "a ".
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == ';' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])) != 0))
      return line.substr(0, i);
  }
  return line;
}

} // namespace

std::string CurrentHostFolder() {
  char buf[4096];
  if (getcwd(buf, sizeof buf) == nullptr) return "";
  return buf;
}

// Works on the text alone and does not resolve symbolic links: "/a/./b//../c" gives "/a/c". A ".."
// at the root is dropped, so "/../x" gives "/x". The result starts with '/' and has no trailing
// slash unless it is "/" itself.
std::string NormaliseHostPath(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  // The bound is inclusive so that the last part is handled as well; j is then the size and i
  // moves past it, which ends the loop.
  while (i <= path.size()) {
    std::size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    std::string part = path.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string out;
  for (const std::string& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

std::string DriveFileRoot(const DriveMapping& drive) {
  if (drive.kind == DriveKind::Folder || drive.kind == DriveKind::Remote) return drive.hostPath;
  return drive.mount;
}

// The name must match exactly, and the first of several options with one name wins. The pointer
// refers into `options` and lasts only while that vector is unchanged.
const ConfigOption* PortMapping::FindOption(std::string_view name) const {
  for (const ConfigOption& o : options) {
    if (o.name == name) return &o;
  }
  return nullptr;
}

Configuration DefaultConfiguration() {
  Configuration cfg;
  DriveMapping z;
  z.letter = 'Z';
  z.kind = DriveKind::Folder;
  z.hostPath = "/";
  cfg.drives.push_back(z);
  return cfg;
}

bool ParseDriveValue(char letter, const std::string& value, const std::string& baseFolder,
                     DriveMapping& out, std::vector<std::string>& problems) {
  // `out` is reset before anything is checked, so a caller must not count on its old contents
  // after a false return.
  out = DriveMapping{};
  out.letter = letter;
  const std::vector<std::string> parts = SplitList(value, ',');
  const std::string& first = parts[0];
  // Only the first colon separates the kind, so a host path may contain more: "folder:/a:b" maps
  // "/a:b".
  const std::size_t colon = first.find(':');
  if (colon == std::string::npos || !ParseDriveKind(first.substr(0, colon), out.kind)) {
    problems.push_back(Format(
        "drive %c: \"%s\" does not start with folder:, floppy:, disk:, cdrom: or remote:", letter,
        first.c_str()));
    return false;
  }
  const std::string path = Trim(first.substr(colon + 1));
  if (path.empty()) {
    problems.push_back(Format("drive %c has no host path", letter));
    return false;
  }
  out.hostPath = ExpandHostPath(path, baseFolder);
  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (parts[i].empty()) continue;
    ConfigOption o = ParseOption(parts[i]);
    // Stored before the option is judged, so `options` also holds those that are unknown or have
    // no usable value.
    out.options.push_back(o);
    const std::string& n = o.name;
    bool good = true;
    if (n == "ro") out.readOnly = true;
    else if (n == "rw") out.writable = true;
    else if (n == "usb") out.usb = true;
    else if (n == "removable") out.removable = true;
    else if (n == "driver") out.driver = true;
    else if (n == "noex") out.noex = true;
    else if (n == "dvd") out.dvd = true;
    else if (n == "mount") {
      good = o.hasValue && !o.value.empty();
      if (good) out.mount = ExpandHostPath(o.value, baseFolder);
    } else if (n == "bus") {
      out.busType = BusTypeFromName(o.value);
      good = out.busType >= 0;
    } else if (n == "vendor") out.vendor = o.value;
    else if (n == "product") out.product = o.value;
    else if (n == "format") {
      out.format = Lower(o.value);
      good = !out.format.empty();
    } else if (n == "geometry") {
      // For "1024x16x63" the three parts become cylinders, heads and sectors; lowering first lets
      // "1024X16X63" pass too. The numbers go into locals, so a geometry with one bad part changes
      // nothing in `out`.
      const std::vector<std::string> dims = SplitList(Lower(o.value), 'x');
      long c = 0, h = 0, sec = 0;
      good = out.kind == DriveKind::Disk && dims.size() == 3 && ParseInt(dims[0], 1, 16777215, c) &&
             ParseInt(dims[1], 1, 255, h) && ParseInt(dims[2], 1, 255, sec);
      if (good) {
        out.geometryCylinders = static_cast<DWORD>(c);
        out.geometryHeads = static_cast<DWORD>(h);
        out.geometrySectors = static_cast<DWORD>(sec);
      }
    } else if (n == "sector") {
      long s = 0;
      // A power of two has a single bit set, so s & (s - 1) is 0: 512 & 511 is 0 and passes, 520 &
      // 519 is 512 and fails.
      good = ParseInt(o.value, 128, 65536, s) && (s & (s - 1)) == 0;
      if (good) out.sectorSize = static_cast<DWORD>(s);
    } else {
      problems.push_back(Format("drive %c: unknown option \"%s\"", letter, parts[i].c_str()));
      continue;
    }
    if (!good) {
      problems.push_back(Format("drive %c: option \"%s\" has no usable value", letter, parts[i].c_str()));
    }
  }
  // Done after the loop so that the order of the options does not matter: "usb, bus=sata" and
  // "bus=sata, usb" both keep 11, and usb without a usable bus gives 7.
  if (out.usb && out.busType < 0) out.busType = 7;
  return true;
}

void ParseConfigurationText(const std::string& text, const std::string& baseFolder,
                            const std::string& origin, Configuration& cfg) {
  std::istringstream in(text);
  std::string raw;
  std::string section;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string line = Trim(StripComment(raw));
    if (line.empty()) continue;
    if (line[0] == '[') {
      const std::size_t close = line.find(']');
      if (close == std::string::npos) {
        AddProblem(cfg, origin, lineNo, "section header without ]");
        // Forgetting the section makes the settings that follow a broken header fail as "before
        // any section" instead of landing in the previous one.
        section = "";
        continue;
      }
      section = Lower(Trim(line.substr(1, close - 1)));
      if (section != "drives" && section != "com" && section != "midi" && section != "wave" &&
          section != "env") {
        AddProblem(cfg, origin, lineNo, Format("unknown section [%s]", section.c_str()));
      }
      // Settings may follow the header on its own line, as in "[com] COM3 = /dev/ttyUSB0"; the
      // rest goes through the code below like any other line.
      line = Trim(line.substr(close + 1));
      if (line.empty()) continue;
    }
    std::string problem;
    if (section == "env") {
      const auto settings = SplitEnvLine(line);
      // The line must begin with a known name. Otherwise "foo module = cwd" would apply module and
      // silently lose "foo"; here the whole line is reported.
      if (settings.empty() || Lower(line).rfind(settings[0].first, 0) != 0) {
        AddProblem(cfg, origin, lineNo, Format("unknown setting in \"%s\"", line.c_str()));
        continue;
      }
      for (const auto& [key, value] : settings) {
        // Each setting stands alone: "module = x codepage = 850" reports the first and still
        // applies the second.
        if (!ApplyEnv(cfg, key, value, problem)) AddProblem(cfg, origin, lineNo, problem);
      }
      continue;
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) {
      AddProblem(cfg, origin, lineNo, Format("\"%s\" is no setting", line.c_str()));
      continue;
    }
    const std::string key = Trim(line.substr(0, eq));
    const std::string value = Trim(line.substr(eq + 1));
    bool ok = true;
    // ApplyDrive records its own problems, possibly several, so `ok` stays true. ApplyPort hands
    // back one text, which is recorded below.
    if (section == "drives") ApplyDrive(cfg, key, value, baseFolder, origin, lineNo);
    else if (section == "com") ok = ApplyPort(cfg.comPorts, section, key, value, baseFolder, problem);
    else if (section == "midi") ok = ApplyPort(cfg.midiPorts, section, key, value, baseFolder, problem);
    else if (section == "wave") ok = ApplyPort(cfg.waveDevices, section, key, value, baseFolder, problem);
    else if (section.empty()) {
      ok = false;
      problem = "setting before any section";
    } // lines of an unknown section were reported with its header
    if (!ok) AddProblem(cfg, origin, lineNo, problem);
  }
}

void ParseDrivesVariable(const std::string& value, const std::string& baseFolder,
                         Configuration& cfg) {
  // A ';' ends an entry wherever it stands, and the empty piece after a trailing one is skipped.
  // Only the first '=' separates the letter, so options such as mount=/x remain in the value.
  for (const std::string& entry : SplitList(value, ';')) {
    if (entry.empty()) continue;
    const std::size_t eq = entry.find('=');
    if (eq == std::string::npos) {
      AddProblem(cfg, "QORV_DRIVES", 0, Format("\"%s\" is no drive entry", entry.c_str()));
    } else {
      ApplyDrive(cfg, entry.substr(0, eq), entry.substr(eq + 1), baseFolder, "QORV_DRIVES", 0);
    }
  }
}

void ParseWaveVariable(const std::string& value, const std::string& baseFolder, Configuration& cfg) {
  // Entries split at ';' outside double quotes.
  std::vector<std::string> entries;
  std::string part;
  bool quoted = false;
  for (char c : value) {
    // The quotes are kept in `part`, because ApplyPort splits the value again and needs them to
    // protect its commas.
    if (c == '"') quoted = !quoted;
    if (c == ';' && !quoted) {
      entries.push_back(part);
      part.clear();
    } else part += c;
  }
  entries.push_back(part);
  for (const std::string& entry : entries) {
    if (Trim(entry).empty()) continue;
    const std::size_t eq = entry.find('=');
    std::string problem;
    if (eq == std::string::npos) problem = Format("\"%s\" is no wave entry", entry.c_str());
    else ApplyPort(cfg.waveDevices, "wave", entry.substr(0, eq), entry.substr(eq + 1), baseFolder, problem);
    // ApplyPort's result is not needed: `problem` is new for each entry and still empty when the
    // entry was accepted.
    if (!problem.empty()) AddProblem(cfg, "QORV_WAVE", 0, problem);
  }
}

// Has to run after the file and the variable were applied. Any output entry suppresses the
// default, even "out1=null"; input entries do not.
void AddDefaultWaveOut(Configuration& cfg) {
  for (const PortMapping& m : cfg.waveDevices)
    if (!m.input) return;
  PortMapping out;
  out.key = "OUT0";
  out.number = 0;
  out.device = "alsa:default";
  cfg.waveDevices.push_back(out);
}

void LoadConfiguration() {
  Configuration cfg = DefaultConfiguration();
  std::string cwd = CurrentHostFolder();
  // Relative paths need an absolute base, so an unreadable current folder falls back to the root.
  if (cwd.empty()) cwd = "/";
  const char* named = std::getenv("QORV_CONFIG");
  // An empty QORV_CONFIG counts as not set. The distinction matters below: a named file that
  // cannot be opened is reported, a missing qorv.cfg is not.
  const bool explicitFile = named != nullptr && named[0] != '\0';
  const std::string file = ExpandHostPath(explicitFile ? named : "qorv.cfg", cwd);
  std::ifstream in(file, std::ios::binary);
  if (in) {
    std::ostringstream text;
    text << in.rdbuf();
    // Relative paths in the file start from the file's own folder, those in the variables from the
    // current one. "/etc/q.cfg" gives "/etc"; for "/q.cfg" the slash is at 0 and the minimum of 1
    // keeps "/".
    const std::string folder = file.substr(0, std::max<std::size_t>(file.rfind('/'), 1));
    ParseConfigurationText(text.str(), folder, file, cfg);
  } else if (explicitFile) {
    AddProblem(cfg, file, 0, "cannot be read");
  }
  const char* drives = std::getenv("QORV_DRIVES");
  if (drives != nullptr && drives[0] != '\0') ParseDrivesVariable(drives, cwd, cfg);
  const char* wave = std::getenv("QORV_WAVE");
  if (wave != nullptr && wave[0] != '\0') ParseWaveVariable(wave, cwd, cfg);
  AddDefaultWaveOut(cfg);
  g_config = std::move(cfg);
  g_loaded = true;
}

const Configuration& GetConfiguration() {
  if (!g_loaded) LoadConfiguration();
  return g_config;
}

// May trigger the first load. The pointer is good only until the configuration in use changes.
const DriveMapping* FindDriveMapping(char letter) {
  const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (const DriveMapping& d : GetConfiguration().drives) {
    if (d.letter == up) return &d;
  }
  return nullptr;
}

std::vector<DriveMapping> DrivesWithoutHostPath() {
  std::vector<DriveMapping> missing;
  for (const DriveMapping& d : GetConfiguration().drives) {
    if (d.kind == DriveKind::Cdrom) continue;
    struct stat st{};
    // Any nonzero result counts as missing. Copies are returned, so the list stays valid when the
    // configuration changes later.
    if (host::Stat(d.hostPath.c_str(), &st) != 0) missing.push_back(d);
  }
  return missing;
}

namespace testing {

void SetConfiguration(const Configuration& cfg) {
  g_config = cfg;
  g_loaded = true;
}

void ResetConfiguration() { SetConfiguration(DefaultConfiguration()); }

void MapFolderDrive(char letter, const std::string& hostFolder, bool readOnly) {
  DriveMapping d;
  d.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  d.kind = DriveKind::Folder;
  // Only normalises: "~" is not expanded and no base is added, so "x/y" becomes "/x/y". Callers
  // pass an absolute path.
  d.hostPath = NormaliseHostPath(hostFolder);
  d.readOnly = readOnly;
  MapDrive(d);
}

void MapDrive(const DriveMapping& drive) {
  // Forces the load first. Without it a later first GetConfiguration would overwrite g_config and
  // the drive added here would be lost.
  GetConfiguration();
  PutDrive(g_config, drive);
}

} // namespace testing

} // namespace qorv::plat
