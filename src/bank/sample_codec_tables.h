// The tables of the sample-data codecs, built once at program start and
// read-only afterwards.
#pragma once

namespace qorv {

void BuildDeltaTables();
void BuildDeltaTable51();
void BuildMuLawTable();

} // namespace qorv
