/*
 * Entry point that runs mastik1a's single-row approximate search and returns its result as the
 * process exit status.
 */
#include "mastik1/mastik1.h"

int main() { return engines::mastik1::Mastik1aMain(); }
