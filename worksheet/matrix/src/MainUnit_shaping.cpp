// Array shaping exports.
#include "quorbit/Globals.h"
