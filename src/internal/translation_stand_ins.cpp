#include "internal/translation_stand_ins.h"
