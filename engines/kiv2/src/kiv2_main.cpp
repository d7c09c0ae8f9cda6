/*
 * The program entry point, returning kiv2's Main exit status.
 */
#include "kiv2/kiv2.h"

int main() { return engines::kiv2::Main(); }
