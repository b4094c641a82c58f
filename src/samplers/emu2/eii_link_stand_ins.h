// Services of the Emulator II link transfer engine that the sampler link
// calls before that engine is built.
#pragma once

#include "samplers/emu2/eii_link.h"
