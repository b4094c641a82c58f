#include "bank/sample_codec_tables.h"

namespace qorv {

// No codec reads the tables yet; the codecs fill them when they arrive.
void BuildDeltaTables() {}
void BuildDeltaTable51() {}
void BuildMuLawTable() {}

} // namespace qorv
