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
struct FileNameSpec;
struct UniqueNameRequest;

// folderChoice: 0 the request's folder, 1 its folderText when useFolderText
// is set, 2 the folder given here. checkWhere as for GenerateUniqueFileName
// (0 folder, 1 list, 2 list then folder). Fills the proposal, the proposal
// as composed before numbering and the longest name the user may type.
// 1580 'E' and 1618 'E' when no unique name or prefix is left, 1617 'F' for
// a unique set of whole names. A failure leaves the outputs untouched.
ResultRecord ProposeFileName(CallContext& ctx, const FileNameRequest& request, int folderChoice,
                             const std::string& folderText, int checkWhere, FileNameRecord* proposal,
                             FileNameRecord* composed, int* maxLength);

// The naming fields of a file name request taken from a composed name's
// parts: whole name (mode 0) or prefix (mode 1), folder, extension, base name
// and suffix, numbering reserve. The FileNameSpec's extra text has no field in the
// request and is not taken. A null request is left alone.
void SetNamingFieldsFromSpec(CallContext& ctx, FileNameSpec parts, FileNameRequest* request);

// The naming fields of a file name request taken from a unique-name request,
// the reverse of what ProposeFileName hands to GenerateUniqueFileName. A null
// request is left alone.
void GetNamingFields(CallContext& ctx, UniqueNameRequest unique, FileNameRequest* request);

} // namespace qorv
