// The name the file name screen proposes for a file about to be created:
// placed on the requested partition, composed from its parts or taken as
// given, moved to the requested folder and made unique when asked.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/location.h"

namespace qorv {

struct FileNameRequest;

// folderChoice: 0 the request's folder, 1 its folderText when useFolderText
// is set, 2 the folder given here. checkWhere as for GenerateUniqueFileName
// (0 folder, 1 list, 2 list then folder). Fills the proposal, the proposal
// as composed before numbering and the longest name the user may type.
// 1580 'E' and 1618 'E' when no unique name or prefix is left, 1617 'F' for
// a unique set of whole names. A failure leaves the outputs untouched.
ResultRecord ProposeFileName(CallContext& ctx, const FileNameRequest& request, int folderChoice,
                             const std::string& folderText, int checkWhere, FileNameRecord* proposal,
                             FileNameRecord* composed, int* maxLength);

} // namespace qorv
