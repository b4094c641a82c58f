// The journal of a run that did not finish, as the next start reads it:
// whatever it holds, what the reading keeps comes from whole lines, each
// file named by a path of its own, each set with a target for every member.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "platform/pending_files.h"

QORV_FUZZ_TARGET(journal_reader) {
  using namespace qorv::plat;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const JournalContents contents = ReadJournal(text);
  const auto whole = [&](std::string_view part) { return part.find('\n') == std::string_view::npos && part.size() <= size; };
  QORV_FUZZ_CHECK(whole(contents.journalHost));
  for (const auto& [path, pending] : contents.pending) {
    QORV_FUZZ_CHECK(!path.empty() && whole(path));
    QORV_FUZZ_CHECK(pending.kind == PendingKind::Temporary || pending.kind == PendingKind::Scratch ||
                    pending.kind == PendingKind::Undo);
  }
  const auto setHolds = [&](const std::vector<PendingSetMember>& members) {
    QORV_FUZZ_CHECK(!members.empty());
    for (const PendingSetMember& m : members) {
      QORV_FUZZ_CHECK(!m.targetHost.empty() && whole(m.targetHost) && whole(m.workingHost));
      QORV_FUZZ_CHECK(m.targetHost.find('\x1f') == std::string::npos);
    }
  };
  for (const auto& [id, members] : contents.sets) setHolds(members);
  for (const auto& [id, write] : contents.diskWrites) QORV_FUZZ_CHECK(whole(write.what) && whole(write.target));
  // Each line alone, as a set's line.
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    int id = 0;
    std::vector<PendingSetMember> members;
    if (ParseSetLine(text.substr(at, end - at), id, members)) setHolds(members);
    at = end + 1;
  }
}
