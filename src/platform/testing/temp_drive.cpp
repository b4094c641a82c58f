#include "platform/testing/temp_drive.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/config.h"

namespace qorv::plat::testing {

namespace {
std::string& Base() {
  static std::string base = "/tmp";
  return base;
}
} // namespace

const std::string& TempDriveBase() { return Base(); }
void SetTempDriveBase(std::string folder) { Base() = std::move(folder); }

TempDrive::TempDrive(char letter, bool readOnly) : letter_(letter) {
  std::string tmpl = Base() + "/qorv-XXXXXX";
  if (mkdtemp(tmpl.data()) == nullptr) std::abort();
  root_ = tmpl;
  MapFolderDrive(letter, root_, readOnly);
}

TempDrive::~TempDrive() { RemoveHostTree(root_); }

std::string TempDrive::Host(const std::string& relative) const {
  return relative.empty() ? root_ : root_ + "/" + relative;
}

std::string TempDrive::Win(const std::string& relative) const {
  std::string out = std::string(1, letter_) + ":\\";
  for (char c : relative) out += c == '/' ? '\\' : c;
  return out;
}

bool TempDrive::MakeHostFolder(const std::string& relative) const {
  std::string path = root_;
  std::stringstream parts(relative);
  std::string part;
  while (std::getline(parts, part, '/')) {
    if (part.empty()) continue;
    path += "/" + part;
    struct stat st{};
    if (stat(path.c_str(), &st) != 0 && mkdir(path.c_str(), 0777) != 0) return false;
  }
  return true;
}

bool TempDrive::WriteHostFile(const std::string& relative, const std::string& contents) const {
  const std::size_t slash = relative.rfind('/');
  if (slash != std::string::npos && !MakeHostFolder(relative.substr(0, slash))) return false;
  std::ofstream out(Host(relative), std::ios::binary | std::ios::trunc);
  out << contents;
  return static_cast<bool>(out);
}

std::string TempDrive::ReadHostFile(const std::string& relative) const {
  // Read in one piece at the file's size: streamed into a growing string,
  // an image of megabytes was copied many times over.
  std::ifstream in(Host(relative), std::ios::binary | std::ios::ate);
  if (!in) return {};
  const std::streamoff size = in.tellg();
  if (size <= 0) return {};
  std::string text(static_cast<std::size_t>(size), '\0');
  in.seekg(0);
  in.read(text.data(), size);
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

void RemoveHostTree(const std::string& hostPath) {
  struct stat st{};
  if (lstat(hostPath.c_str(), &st) != 0) return;
  if (!S_ISDIR(st.st_mode)) {
    unlink(hostPath.c_str());
    return;
  }
  chmod(hostPath.c_str(), 0700);
  std::vector<std::string> names;
  if (DIR* dir = opendir(hostPath.c_str())) {
    while (dirent* e = readdir(dir)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(dir);
  }
  for (const std::string& n : names) RemoveHostTree(hostPath + "/" + n);
  rmdir(hostPath.c_str());
}

} // namespace qorv::plat::testing
