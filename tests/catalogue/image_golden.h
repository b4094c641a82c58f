// The image-type tables as the catalogue states them, row by row, in the
// same notation: a star after a sampler type marks multi-disk banks, an
// exchange entry "t (h, s)" carries its half and step flags.
#pragma once

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace qorv::golden {

// A line without a leading bar names a section, and the rows below it belong to it until the next
// name. The first cell holds the image type; in LAYOUT it can list several that share a layout.
// The sections depend on each other: a B in the last cell of MAIN goes with a row in BANKFLAGS and
// BANKLISTS, an O with a row in OSFLAGS and OSLISTS, and a size other than 0 is repeated as the
// first number in LAYOUT. A change to one of them has to be carried through to the others.
inline constexpr const char* kImageTypeTables = R"TABLES(
MAIN
| 0 | EMAX-I EMX | 7 | 0 | EM1 | Images | 552999 | 2 | B |
| 1 | EMAX-I bank | 0 | 0 | EB1 | Images | 0 | 0 | B |
| 2 | EMAX floppy disk | 3 | 0 | none | base | 819200 | 2 | B, O |
| 3 | EMAX-II hard disk | 4 | 1 | none | base | 0 | 2 | B, O |
| 4 | EMAX-II hard disk image | 2 | 1 | EZ2, ISO, IMG | Images | 0 | 2 | B, O |
| 5 | EMAX-I hard disk | 4 | 0 | none | base | 19915776 | 2 | B, O |
| 6 | EMAX-I hard disk image | 2 | 0 | EZ1, ISO, IMG | Images | 19915776 | 2 | B, O |
| 7 | WAV | 12 | -1 | WAV | Wav | 0 | 2 | none |
| 10 | EMAX operating system | 5 | 0 | EMX | Os | 266240 | 2 | O |
| 11 | AKAI S1000 floppy disk image | 1 | 7 | AKI, IMG | Akais1000 | 0 | 1 | B, O |
| 12 | AKAI S1000 floppy disk | 3 | 7 | none | base | 0 | 2 | B, O |
| 13 | AKAI S1000 program | 9 | 7 | P, AKP | Akais1000 | 0 | 2 | B |
| 14 | AKAI S1000 sample | 10 | 7 | S, AKS | Akais1000 | 0 | 2 | B |
| 15 | AKAI S1000 hard disk | 4 | 7 | none | base | 0 | 2 | none |
| 16 | AKAI S1000 operating system | 5 | 7 | AKO | Akais1000 | 0 | 2 | O |
| 17 | AKAI S1000 drums | 11 | 7 | AKD | Akais1000 | 0 | 2 | B |
| 18 | AKAI S1000 (any Akai file) | 999 | 7 | P, S, AKD, AKP, AKS | Akais1000 | 0 | 2 | B |
| 19 | EMULATOR-III/X/ESI hard disk | 4 | 3 | none | Images | 0 | 2 | B, O |
| 20 | EMULATOR-III/X/ESI hard disk image | 2 | 3 | EZ3, ISO, IMG | Images | 0 | 2 | B, O |
| 21 | EMULATOR-III bank | 0 | 3 | EB3, E3B | Images | 0 | 0 | B |
| 22 | EMULATOR-II bank | 0 | 2 | EII | Images | 485887 | 0 | B |
| 23 | SOUNDFONT2 bank | 0 | 5 | SF2 | Images | 0 | 0 | B |
| 24 | EMAX-I sounddesigner | 6 | 0 | EMS | Images | 553080 | 2 | B |
| 25 | MIRAGE floppy disk image | 1 | 8 | none | Images | 0 | 1 | none |
| 26 | MIRAGE hard disk | 4 | 8 | none | base | 0 | 2 | none |
| 27 | EMULATOR-I bank | 0 | 6 | E1B | Images | 118272 | 0 | B |
| 28 | EMULATOR-I lower/upper | 8 | 6 | E1H | Images | 57344 | 1 | B |
| 29 | EMULATOR-I floppy disk image | 1 | 6 | EMUFD, IMG | Images | 125440 | 2 or 4 | B, O |
| 30 | EMULATOR-I operating system | 5 | 6 | E1O | Os | 7168 | 2 | O |
| 31 | QORV CONSTRUCTION | 999 | 999 | QORV | Images | 0 | 0 | B |
| 32 | EMULATOR-II floppy disk image | 1 | 2 | EMUIIFD, IMG | Images | 573440 | 1 | B, O |
| 33 | EMULATOR-II operating system | 5 | 2 | E2O | Os | 72704 | 2 | O |
| 34 | report (text) | 13 | -2 | TXT | Logs | 0 | 2 | none |
| 35 | report (comma-separated) | 13 | -2 | CSV | Logs | 0 | 2 | none |
| 36 | report (either form) | 13 | -2 | TXT, CSV | Logs | 0 | 2 | none |
| 37 | EMAX-II EMX | 7 | 1 | EM2 | Images | 552999 | 2 | B |
| 38 | EMAX-II bank | 0 | 1 | EB2 | Images | 0 | 0 | B |
| 39 | EMULATOR-IIIX bank | 0 | 4 | E3X, EB3, ESI | Images | 0 | 0 | B |
| 40 | SP-12 sound bank | 18 | 9 | SP12 | Images | 0 | 0 | B |
| 41 | SP-12 sequences | 17 | 9 | SQ12 | Images | 0 | 2 | B |
| 42 | EMAX-I floppy disk image | 1 | 0 | EM1FD, IMG | Images | 819200 | 1 | B, O |
| 43 | EMAX-II floppy disk image | 1 | 1 | EM2FD, IMG | Images | 819200 | 1 | B, O |
| 44 | EMULATOR-I HxC floppy image | 19 | 6 | HFE | Images | 125440 | 2 or 4 | B, O |
| 45 | EMULATOR-II HxC floppy image | 19 | 2 | HFE | Images | 573440 | 1 | B, O |
| 46 | EMAX-I HxC floppy image | 19 | 0 | HFE | Images | 819200 | 1 | B, O |
| 47 | EMAX-II HxC floppy image | 19 | 1 | HFE | Images | 819200 | 1 | B, O |
| 48 | AKAI S1000 HxC floppy image | 19 | 7 | HFE | Akais1000 | 0 | 1 | B, O |
| 49 | PARTITIONED hard disk image | 2 | -2 | ISO, IMG | Images | 0 | 2 | none |
| 50 | PARTITIONED hard disk | 4 | -2 | none | Images | 0 | 2 | none |
| 51 | EMULATOR-III/X operating system | 5 | 3 | E3O | Os | 0 | 2 | O |
| 52 | EMULATOR-III/X OS floppy disk | 3 | 3 | none | base | 819200 | 2 | B, O |
| 53 | EMULATOR-III/X OS floppy image | 1 | 3 | E3OFD, IMG | Os | 819200 | 1 | B, O |
| 54 | EMULATOR-III/X OS HxC floppy image | 19 | 3 | HFE | Os | 819200 | 1 | B, O |
| 55 | EMULATOR-II hard disk | 4 | 2 | none | Images | 0 | 2 | B, O |
| 56 | EMULATOR-II hard disk image | 2 | 2 | DSK, EMUIIHD, ISO, IMG | Images | 0 | 2 | B, O |
| 57 | EMULATOR-II DREM config | 20 | 2 | CFG | Images | 0 | 2 | none |
| 58 | ESI-V3 bank | 0 | 10 | ESI, E3X | Images | 0 | 0 | B |
| 1000 | software | 16 | -2 | none | base | 0 | none | none |
| 1001 | temporary | 14 | -2 | TMP | Temp | 0 | none | none |
| 1002 | log | 15 | -2 | TXT, CSV | Logs | 0 | none | none |
BANKFLAGS
| 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 1 | 0 | 0 | 0 | 1 | 0 |
| 1 | 0 | 1 | 0 | 0 | 0 | 0 | 0 | 0 | 1 | 0 | 0 | 1 | 0 | 1 | 0 |
| 2 | 0, 1* | 0 | 1 | 1 | 0 | 0 | 0 | 1 | 0 | -1 | 0 | 0 | 1 | 1 | 1 |
| 3 | 1 | 0 | 1 | 0 | 0 | 0 | 0 | 0 | 1 | -1 | 1 | 1 | 1 | 1 | 0 |
| 4 | 1 | 0 | 1 | 0 | 0 | 0 | 0 | 0 | 1 | -1 | 1 | 1 | 1 | 1 | 0 |
| 5 | 0 | 0 | 1 | 0 | 0 | 0 | 0 | 0 | 1 | -1 | 1 | 1 | 1 | 1 | 0 |
| 6 | 0 | 0 | 1 | 0 | 0 | 0 | 0 | 0 | 1 | -1 | 1 | 1 | 1 | 1 | 0 |
| 11 | 7 | 1 | 1 | 1 | 0 | 0 | 0 | 0 | 1 | 0 | 0 | 3 | 1 | 1 | 0 |
| 12 | 7 | 0 | 1 | 1 | 0 | 0 | 0 | 0 | 1 | -1 | 0 | 3 | 1 | 1 | 0 |
| 13 | 7 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | -1 | 0 | 0 | 0 | 1 | 0 |
| 14 | 7 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | -1 | 0 | 1 | 0 | 1 | 0 |
| 17 | 7 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | -1 | 0 | 0 | 0 | 1 | 0 |
| 18 | 7 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | -1 | 0 | 2 | 0 | 1 | 0 |
| 19 | 3, 4, 10 | 0 | 1 | 0 | 0 | 0 | 0 | 1 | 1 | -1 | 1 | 1 | 2 | 1 | 1 |
| 20 | 3, 4, 10 | 0 | 1 | 0 | 0 | 0 | 0 | 1 | 1 | -1 | 1 | 1 | 2 | 1 | 1 |
| 21 | 3 | 1 | 0 | 0 | 0 | 0 | 0 | 0 | 1 | 0 | 0 | 1 | 0 | 1 | 0 |
| 22 | 2 | 1 | 0 | 0 | 0 | 0 | 0 | 0 | 1 | 0 | 0 | 1 | 0 | 1 | 0 |
| 23 | 5 | 1 | 0 | 0 | 0 | 0 | 0 | 0 | 1 | 0 | 0 | 1 | 0 | 1 | 0 |
| 24 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 1 | 2 | 0 | 0 | 0 | 1 | 0 |
| 27 | 6 | 1 | 0 | 0 | 0 | 1 | 1 | 0 | 1 | 0 | 0 | 1 | 0 | 1 | 0 |
| 28 | 6 | 0 | 0 | 0 | 0 | 1 | 0 | 0 | 1 | -1 | 0 | 1 | 0 | 1 | 0 |
| 29 | 6 | 0 | 1 | 1 | 0 | 1 | 1 | 0 | 1 | -1 | 0 | 1 | 1 | 1 | 0 |
| 31 | 999 | 1 | 0 | 0 | 0 | 0 | 0 | 0 | 1 | 0 | 0 | 0 | 0 | 1 | 0 |
| 32 | 2 | 0 | 1 | 1 | 0 | 0 | 0 | 0 | 1 | -1 | 0 | 1 | 1 | 1 | 0 |
| 37 | 1* | 0 | 0 | 0 | 1 | 0 | 0 | 0 | 0 | 1 | 0 | 0 | 0 | 1 | 0 |
| 38 | 1 | 1 | 0 | 0 | 0 | 0 | 0 | 0 | 1 | 0 | 0 | 1 | 0 | 1 | 0 |
| 39 | 4 | 1 | 0 | 0 | 0 | 0 | 0 | 0 | 1 | 0 | 0 | 1 | 0 | 1 | 0 |
| 40 | 9 | 1 | 0 | 0 | 0 | 0 | 0 | 0 | 1 | 0 | 0 | 1 | 0 | 1 | 0 |
| 41 | 9 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | -1 | 0 | 0 | 0 | 1 | 0 |
| 42 | 0 | 0 | 1 | 1 | 0 | 0 | 0 | 0 | 0 | 2 | 0 | 0 | 1 | 1 | 0 |
| 43 | 1* | 0 | 1 | 1 | 1 | 0 | 0 | 0 | 0 | 2 | 0 | 0 | 1 | 1 | 0 |
| 44 | 6 | 0 | 1 | 1 | 0 | 1 | 1 | 0 | 1 | -1 | 0 | 1 | 1 | 1 | 0 |
| 45 | 2 | 0 | 1 | 1 | 0 | 0 | 0 | 0 | 1 | -1 | 0 | 1 | 1 | 1 | 0 |
| 46 | 0 | 0 | 1 | 1 | 0 | 0 | 0 | 0 | 0 | 2 | 0 | 0 | 1 | 1 | 0 |
| 47 | 1* | 0 | 1 | 1 | 1 | 0 | 0 | 0 | 0 | 2 | 0 | 0 | 1 | 1 | 0 |
| 48 | 7 | 1 | 1 | 1 | 0 | 0 | 0 | 0 | 1 | 0 | 0 | 3 | 1 | 1 | 0 |
| 52 | 3, 4 | 0 | 1 | 1 | 0 | 0 | 0 | 1 | 0 | -1 | 0 | 0 | 1 | 0 | 2 |
| 53 | 3, 4 | 0 | 1 | 1 | 0 | 0 | 0 | 1 | 0 | -1 | 0 | 0 | 1 | 0 | 2 |
| 54 | 3, 4 | 0 | 1 | 1 | 0 | 0 | 0 | 1 | 0 | -1 | 0 | 0 | 1 | 0 | 2 |
| 55 | 2 | 0 | 1 | 0 | 0 | 0 | 0 | 0 | 1 | -1 | 1 | 1 | 1 | 1 | 0 |
| 56 | 2 | 0 | 1 | 0 | 0 | 0 | 0 | 0 | 1 | -1 | 1 | 1 | 1 | 1 | 0 |
| 58 | 10 | 1 | 0 | 0 | 0 | 0 | 0 | 0 | 1 | 0 | 0 | 1 | 0 | 1 | 0 |
BANKLISTS
| 0 | 0, 1 | 0, 1, 2, 24, 42, 46 | 69 |
| 1 | 0, 1 | 0, 1, 5, 6 | 66 |
| 2 | 0, 1 | 0, 37 | 75, 221 |
| 3 | 0, 1 | 38 | 222 |
| 4 | 0, 1 | 38 | 223 |
| 5 | 0, 1 | 1 | 65 |
| 6 | 0, 1 | 1 | 67 |
| 11 | 7 | 11, 12, 48 | 2 |
| 12 | 7 | 11, 12, 48 | 8 |
| 13 | 7 | 13 | 9 |
| 14 | 7 | 14 | 10 |
| 17 | 7 | 17 | 22 |
| 18 | 7 | none | 23 |
| 19 | 3, 4, 10 | 21, 39, 58 | 18 |
| 20 | 3, 4, 10 | 21, 39, 58 | 19 |
| 21 | 3, 4, 10 | 19, 20, 21 | 26 |
| 22 | 2 | 22, 32, 45, 55, 56 | 31 |
| 23 | 5 | 23 | 132 |
| 24 | 0, 1 | 0 | 137 |
| 27 | 6 | 27, 28 (0, 1), 29, 27 (1, 1), 29 (1, 1), 44, 44 (1, 1) | 167 |
| 28 | 6 | 27, 28, 29, 27 (1, 0), 29 (1, 0), 44, 44 (1, 0) | 168, 171, 172 |
| 29 | 6 | 27, 28 (0, 1), 29, 27 (1, 1), 29 (1, 1), 44, 44 (1, 1) | 169 |
| 31 | 999 | none | 188 |
| 32 | 2 | 22 | 189 |
| 37 | 0, 1 | 37, 38, 2, 43, 47 | 220 |
| 38 | 0, 1 | 37, 38, 3, 4 | 218 |
| 39 | 3, 4, 10 | 19, 20, 39 | 229 |
| 40 | 9 | 40 | 246 |
| 41 | 9 | 41 | 247 |
| 42 | 0, 1 | 0 | 273 |
| 43 | 0, 1 | 37 | 274 |
| 44 | 6 | 27, 28 (0, 1), 29, 27 (1, 1), 29 (1, 1), 44, 44 (1, 1) | 280 |
| 45 | 2 | 22 | 281 |
| 46 | 0, 1 | 0 | 282 |
| 47 | 0, 1 | 37 | 283 |
| 48 | 7 | 11, 12, 48 | 284 |
| 52 | 3, 4 | none | 316 |
| 53 | 3, 4 | none | 317, 321 |
| 54 | 3, 4 | none | 318, 322 |
| 55 | 2 | 22 | 332 |
| 56 | 2 | 22 | 333 |
| 58 | 3, 4, 10 | 19, 20, 58 | 340 |
OSFLAGS
| 2 | 0, 1 | 0 | 1 | 1 | 0 | 0 | 0 | 1 | 0 | -1 | 0 | 0 | 1 | 1 | 1 |
| 3 | 1 | 0 | 1 | 0 | 0 | 0 | 0 | 0 | 1 | -1 | 1 | 1 | 1 | 1 | 0 |
| 4 | 1 | 0 | 1 | 0 | 0 | 0 | 0 | 0 | 1 | -1 | 1 | 1 | 1 | 1 | 0 |
| 5 | 0 | 0 | 1 | 0 | 0 | 0 | 0 | 0 | 1 | -1 | 1 | 1 | 1 | 1 | 0 |
| 6 | 0 | 0 | 1 | 0 | 0 | 0 | 0 | 0 | 1 | -1 | 1 | 1 | 1 | 1 | 0 |
| 10 | 0, 1 | 0 | 1 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 1 | 0 | 1 |
| 11 | 7 | 1 | 1 | 1 | 0 | 0 | 0 | 0 | 1 | 0 | 0 | 3 | 1 | 1 | 0 |
| 12 | 7 | 0 | 1 | 1 | 0 | 0 | 0 | 0 | 1 | -1 | 0 | 3 | 1 | 1 | 0 |
| 16 | 7 | 0 | 1 | 0 | 0 | 0 | 0 | 0 | 0 | -1 | 0 | 0 | 1 | 0 | 0 |
| 19 | 3, 4 | 0 | 1 | 0 | 0 | 0 | 0 | 1 | 1 | -1 | 1 | 1 | 2 | 1 | 2 |
| 20 | 3, 4 | 0 | 1 | 0 | 0 | 0 | 0 | 1 | 1 | -1 | 1 | 1 | 2 | 1 | 2 |
| 29 | 6 | 0 | 1 | 1 | 0 | 1 | 1 | 0 | 1 | -1 | 0 | 1 | 1 | 1 | 0 |
| 30 | 6 | 0 | 1 | 1 | 0 | 0 | 0 | 0 | 1 | 0 | 0 | 0 | 0 | 0 | 0 |
| 32 | 2 | 0 | 1 | 1 | 0 | 0 | 0 | 0 | 1 | -1 | 0 | 1 | 1 | 1 | 0 |
| 33 | 2 | 0 | 1 | 1 | 0 | 0 | 0 | 0 | 1 | -1 | 0 | 0 | 1 | 0 | 0 |
| 42 | 0, 1 | 0 | 1 | 1 | 0 | 0 | 0 | 1 | 0 | 2 | 0 | 0 | 1 | 1 | 1 |
| 43 | 1* | 0 | 1 | 1 | 1 | 0 | 0 | 0 | 0 | 2 | 0 | 0 | 1 | 1 | 0 |
| 44 | 6 | 0 | 1 | 1 | 0 | 1 | 1 | 0 | 1 | -1 | 0 | 1 | 1 | 1 | 0 |
| 45 | 2 | 0 | 1 | 1 | 0 | 0 | 0 | 0 | 1 | -1 | 0 | 1 | 1 | 1 | 0 |
| 46 | 0, 1 | 0 | 1 | 1 | 0 | 0 | 0 | 1 | 0 | 2 | 0 | 0 | 1 | 1 | 1 |
| 47 | 1* | 0 | 1 | 1 | 1 | 0 | 0 | 0 | 0 | 2 | 0 | 0 | 1 | 1 | 0 |
| 48 | 7 | 1 | 1 | 1 | 0 | 0 | 0 | 0 | 1 | 0 | 0 | 3 | 1 | 1 | 0 |
| 51 | 3, 4 | 0 | 1 | 0 | 0 | 0 | 0 | 0 | 0 | -1 | 0 | 0 | 1 | 0 | 2 |
| 52 | 3, 4 | 0 | 1 | 1 | 0 | 0 | 0 | 0 | 0 | -1 | 0 | 0 | 1 | 0 | 2 |
| 53 | 3, 4 | 0 | 1 | 1 | 0 | 0 | 0 | 0 | 0 | -1 | 0 | 0 | 1 | 0 | 2 |
| 54 | 3, 4 | 0 | 1 | 1 | 0 | 0 | 0 | 0 | 0 | -1 | 0 | 0 | 1 | 0 | 2 |
| 55 | 2 | 0 | 1 | 0 | 0 | 0 | 0 | 0 | 1 | -1 | 1 | 1 | 1 | 1 | 0 |
| 56 | 2 | 0 | 1 | 0 | 0 | 0 | 0 | 0 | 1 | -1 | 1 | 1 | 1 | 1 | 0 |
OSLISTS
| 2 | 0, 1 | 10 | 68, 237 |
| 3 | 0, 1 | 10 | 237 |
| 4 | 0, 1 | 10 | 237 |
| 5 | 0, 1 | 10 | 68 |
| 6 | 0, 1 | 10 | 68 |
| 10 | 0, 1 | 10, 2, 3, 4, 5, 6, 42, 43, 46, 47 | 79, 236 |
| 11 | 7 | 11, 12, 16, 48 | 2 |
| 12 | 7 | 11, 12, 16, 48 | 8 |
| 16 | 7 | 11, 12, 16, 48 | 11 |
| 19 | 3, 4 | 51 | 314, 315 |
| 20 | 3, 4 | 51 | 314, 315 |
| 29 | 6 | 30 | 169 |
| 30 | 6 | 30, 29, 44 | 170 |
| 32 | 2 | 33 | 189 |
| 33 | 2 | 33, 32, 45 | 190 |
| 42 | 0, 1 | 10 | 68 |
| 43 | 0, 1 | 10 | 237 |
| 44 | 6 | 30 | 280 |
| 45 | 2 | 33 | 189 |
| 46 | 0, 1 | 10 | 68 |
| 47 | 0, 1 | 10 | 237 |
| 48 | 7 | 11, 12, 16, 48 | 284 |
| 51 | 3, 4 | 51, 19, 20, 52, 53, 54 | 312, 313 |
| 52 | 3, 4 | 51 | 314, 315 |
| 53 | 3, 4 | 51 | 317, 321 |
| 54 | 3, 4 | 51 | 318, 322 |
| 55 | 2 | 33 | 192 |
| 56 | 2 | 33 | 192 |
LAYOUT
| 0, 37 | 552999 | 552960 | 0 | 39 | -1 | 0 |
| 2, 42, 43, 46, 47 | 819200 | 552960 | 266240 | 188416 | 0 | 0 |
| 5, 6 | 19915776 | 552960 | 266240 | -1 | -1 | 0 |
| 10 | 266240 | 0 | 266240 | -1 | -1 | 0 |
| 22 | 485887 | 485887 | 0 | 0 | -1 | 0 |
| 24 | 553080 | 552960 | 0 | 0 | -1 | 0 |
| 27 | 118272 | 118272 | 0 | 0 | -1 | 0 |
| 28 | 57344 | 57344 | 0 | 0 | -1 | 0 |
| 29, 44 | 125440 | 118272 | 7168 | 7168 | 2 | 0 |
| 30 | 7168 | 0 | 7168 | -1 | -1 | 0 |
| 32, 45 | 573440 | 485887 | 72704 | 78848 | 0 | 0 |
| 33 | 72704 | 0 | 72704 | -1 | -1 | 0 |
| 52, 53, 54 | 819200 | 0 | 819200 | -1 | 0 | 1 |
)TABLES";

using Row = std::vector<std::string>;

// Removes spaces at both ends and keeps those inside: " EMAX-I EMX " becomes "EMAX-I EMX". Tabs
// are not removed.
inline std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  // An empty or blank cell has no first character to start from, and substr would throw for a
  // start of npos.
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The rows of one section of the tables, each cut into its cells.
inline std::vector<Row> Section(const std::string& name) {
  // Each call reads the whole text again from the top and returns its own copies, so callers may
  // keep or change the rows freely.
  std::istringstream in(kImageTypeTables);
  std::vector<Row> rows;
  std::string line;
  // Stays false until the wanted name has been read, so rows of earlier sections are passed over.
  bool inside = false;
  while (std::getline(in, line)) {
    // The raw string starts with a line break, so its first line is empty. Skipping blank lines
    // here also means that one inside a section does not end it.
    if (line.empty()) continue;
    if (line[0] != '|') {
      // One comparison both opens and closes a section: the wanted name sets the flag and any
      // other name clears it. The name must match exactly, including case. An unknown name gives
      // no rows, and a test that only loops over them would then pass without checking anything.
      inside = line == name;
      continue;
    }
    if (!inside) continue;
    Row row;
    std::string cell;
    // Dropping the first bar keeps an empty cell from coming first, so row[0] is the image type.
    // The last bar adds no cell, because getline finds nothing after it: "| 7 | WAV | 12 |" gives
    // "7", "WAV" and "12".
    std::istringstream cells(line.substr(1));
    while (std::getline(cells, cell, '|')) row.push_back(Trim(cell));
    // Rows keep the order of the text, and their length differs from section to section, so an
    // index into a row is only valid for the section it was written for.
    rows.push_back(row);
  }
  return rows;
}

// "3, 4, 10" -> {3, 4, 10}; "none" -> {}. Stars are dropped.
inline std::vector<int> Ints(const std::string& cell) {
  // The numbers come out in the order of the cell, duplicates included. An empty cell gives an
  // empty list, like "none".
  std::vector<int> v;
  // The word has to fill the whole cell without spaces around it, which holds for cells that come
  // from Section. With a space in front it would be read as a number and give 0.
  if (cell == "none") return v;
  // Each part is trimmed and read up to the first character that is not part of a number. That is
  // how the star in "1*" is dropped, and it also means that "2 or 4" gives just 2.
  std::istringstream in(cell);
  std::string part;
  while (std::getline(in, part, ',')) v.push_back(std::atoi(Trim(part).c_str()));
  return v;
}

// 1 for each entry marked with a star, 0 for the others.
inline std::vector<int> Stars(const std::string& cell) {
  // Runs parallel to Ints: for a list of numbers, entry i here tells about entry i there. The cell
  // "0, 1*" gives {0, 1} from Ints and {0, 1} from here, where the second 1 means that sampler
  // type 1 carries a star.
  std::vector<int> v;
  std::istringstream in(cell);
  std::string part;
  while (std::getline(in, part, ',')) v.push_back(part.find('*') != std::string::npos ? 1 : 0);
  // The parts are not trimmed, since the star is looked for anywhere in them.
  return v;
}

// Texts separated by commas, trimmed; "none" -> {}.
inline std::vector<std::string> Texts(const std::string& cell) {
  // The order matters to callers: the extension tests take the position of a text in this list as
  // its variant number, so "EZ2, ISO, IMG" makes IMG variant 2.
  std::vector<std::string> v;
  // Without this check a type that has no extensions would seem to have one called "none".
  if (cell == "none") return v;
  std::istringstream in(cell);
  std::string part;
  while (std::getline(in, part, ',')) v.push_back(Trim(part));
  return v;
}

// One image type of an exchange list with its two flags. Both flags are 0 when the entry has no
// brackets, so "29" and "29 (0, 0)" would read the same.
struct ExchangeEntry {
  int type, half, step;
};

// "27, 28 (0, 1), 29" -> {27,0,0}, {28,0,1}, {29,0,0}.
inline std::vector<ExchangeEntry> Exchanges(const std::string& cell) {
  // A type can occur more than once with different flags, as 27 and 27 (1, 0) do in the row of
  // type 28. The entries are therefore kept in order and not merged by type.
  std::vector<ExchangeEntry> v;
  if (cell == "none") return v;
  // Position of the next unread character. Commas also stand inside the brackets, so the cell
  // cannot simply be split at them as in the functions above and is read from left to right
  // instead.
  std::size_t i = 0;
  while (i < cell.size()) {
    // Set by strtol to the first character it did not use, which is how the position moves on
    // after each number.
    char* end = nullptr;
    // In "27, 28 (0, 1), 29" the first round reads 27 and stops at position 2, the second starts
    // at 4 and reads 28. An entry has to begin with a number, because the position advances only
    // by what is read here.
    ExchangeEntry e{static_cast<int>(std::strtol(cell.c_str() + i, &end, 10)), 0, 0};
    i = static_cast<std::size_t>(end - cell.c_str());
    // The length test comes first because an entry without brackets can end the cell, as 29 does
    // in the example, and then there are no two characters left to look at.
    if (i + 1 < cell.size() && cell[i] == ' ' && cell[i + 1] == '(') {
      // Skips the space and the opening bracket: in the example the position is 6, so the first
      // flag is read from 8.
      e.half = static_cast<int>(std::strtol(cell.c_str() + i + 2, &end, 10));
      // Steps over the comma between the flags, while strtol skips the space after it by itself.
      // The start is worked out before the call gives end its new value. An entry with brackets
      // needs both flags.
      e.step = static_cast<int>(std::strtol(end + 1, &end, 10));
      // The extra 1 passes the closing bracket, moving from 12 to 13 in the example. The loop
      // after the push skips only commas and spaces and would stop at the bracket, where no number
      // can be read.
      i = static_cast<std::size_t>(end - cell.c_str()) + 1;
    }
    v.push_back(e);
    while (i < cell.size() && (cell[i] == ',' || cell[i] == ' ')) ++i;
  }
  return v;
}

} // namespace qorv::golden
