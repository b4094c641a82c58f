#include "catalogue/sample_rates.h"

namespace qorv {

int GetEmaxRate(CallContext&, int code) {
  switch (code) {
    case 0: return 10000;
    case 1: return 15625;
    case 2: return 20000;
    case 3: return 22050;
    case 5: return 31250;
    case 6: return 41667;
    case 7: return 44100;
    case 8: return 39063;
    default: return 27778; // code 4
  }
}

int GetEmaxRateCode(CallContext&, int rate) {
  switch (rate) {
    case 10000: return 0;
    case 15625: return 1;
    case 20000: return 2;
    case 22050: return 3;
    case 31250: return 5;
    case 41667: return 6;
    case 44100: return 7;
    case 39000: // older files round the rate down
    case 39063: return 8;
    default: return 4; // 27778
  }
}

int GetEiiiRate(CallContext&, int code) {
  switch (code) {
    case 0: return 7000;
    case 1: return 10000;
    case 2: return 12000;
    case 3: return 15250;
    case 4: return 18000;
    case 5: return 22050;
    case 6: return 25000;
    case 7: return 27778;
    case 8: return 31250;
    case 9: return 33333;
    case 10: return 39033;
    case 12: return 48000;
    case 13: return 50000;
    default: return 44100; // code 11
  }
}

int GetEiiiRateCode(CallContext&, int rate) {
  switch (rate) {
    case 7000: return 0;
    case 10000: return 1;
    case 12000: return 2;
    case 15250: return 3;
    case 18000: return 4;
    case 22050: return 5;
    case 25000: return 6;
    case 27778: return 7;
    case 31250: return 8;
    case 33333: return 9;
    case 39033: return 10;
    case 48000: return 12;
    case 50000: return 13;
    default: return 11; // 44100
  }
}

int GetAkaiRate(CallContext&, int code) {
  switch (code) {
    case 0: return 8000;
    case 1: return 10000;
    case 2: return 12000;
    case 3: return 15250;
    case 4: return 18000;
    case 5: return 22050;
    case 6: return 25000;
    case 7: return 27778;
    case 8: return 31250;
    case 9: return 33333;
    case 10: return 39033;
    case 12: return 48000;
    case 13: return 50000;
    case 14: return 53000;
    case 15: return 57000;
    case 16: return 60000;
    case 17: return 65540;
    default: return 44100; // code 11
  }
}

int GetAkaiRateCode(CallContext&, int rate) {
  switch (rate) {
    case 8000: return 0;
    case 10000: return 1;
    case 12000: return 2;
    case 15250: return 3;
    case 18000: return 4;
    case 22050: return 5;
    case 25000: return 6;
    case 27778: return 7;
    case 31250: return 8;
    case 33333: return 9;
    case 39033: return 10;
    case 48000: return 12;
    case 50000: return 13;
    case 53000: return 14;
    case 57000: return 15;
    case 60000: return 16;
    case 65540: return 17;
    default: return 11; // 44100
  }
}

int GetEiiRate(CallContext&, int) { return 27778; }
int GetEiiRateCode(CallContext&, int) { return 0; }
int GetEiRate(CallContext&, int) { return 27778; }
int GetEiRateCode(CallContext&, int) { return 0; }

int GetSf2Rate(CallContext&, int) { return -1; }
int GetSf2RateCode(CallContext&, int) { return -1; }

int GetSp12RateOfCode(CallContext&, int) { return 26040; }
int GetSp12CodeOfRate(CallContext&, int) { return 0; }

} // namespace qorv
