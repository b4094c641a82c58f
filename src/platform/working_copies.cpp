#include "platform/working_copies.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/paths.h"

namespace qorv::plat {

namespace {

struct WorkingCopy {
  std::string target, working, workingHost;
};

struct WorkingCopies {
  std::mutex lock;
  std::atomic<bool> any{false}; // every file call asks; without a set that is all it costs
  std::vector<WorkingCopy> copies;
};

WorkingCopies& Table() {
  static WorkingCopies table;
  return table;
}

// Windows names are the same in either case.
bool SamePath(const std::string& a, const std::string& b) {
  return CompareHostNamesIgnoringCase(a, b) == 0;
}

} // namespace

void AddWorkingCopy(const std::string& targetFullPath, const std::string& workingFullPath,
                    const std::string& workingHostPath) {
  WorkingCopies& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  t.copies.push_back({targetFullPath, workingFullPath, workingHostPath});
  t.any = true;
}

void DropWorkingCopy(const std::string& targetFullPath) {
  WorkingCopies& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  std::erase_if(t.copies, [&](const WorkingCopy& c) { return SamePath(c.target, targetFullPath); });
  t.any = !t.copies.empty();
}

bool WorkingCopyOf(const std::string& fullPath, std::string& workingFullPath) {
  WorkingCopies& t = Table();
  if (!t.any) return false;
  std::lock_guard<std::mutex> guard(t.lock);
  for (const WorkingCopy& c : t.copies)
    if (SamePath(c.target, fullPath)) {
      workingFullPath = c.working;
      return true;
    }
  return false;
}

bool AnyWorkingCopies() { return Table().any; }

bool IsWorkingCopyPath(const std::string& fullPath) {
  WorkingCopies& t = Table();
  if (!t.any) return false;
  std::lock_guard<std::mutex> guard(t.lock);
  for (const WorkingCopy& c : t.copies)
    if (SamePath(c.working, fullPath)) return true;
  return false;
}

bool IsWorkingCopyHostPath(const std::string& hostPath) {
  WorkingCopies& t = Table();
  if (!t.any) return false;
  std::lock_guard<std::mutex> guard(t.lock);
  for (const WorkingCopy& c : t.copies)
    if (c.workingHost == hostPath) return true;
  return false;
}

} // namespace qorv::plat
