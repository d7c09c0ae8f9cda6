/*
 * Entry point that runs wendo1's Main and returns its exit status.
 */
#include "wendo1/wendo1.h"

int main() { return engines::wendo1::Main(); }
