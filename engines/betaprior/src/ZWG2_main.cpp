/*
 * Starts the Beta-prior engine with the ZWG2 file names, whose input also carries the table flag.
 */
#include "betaprior/beta_prior_engine.h"

int main() { return engines::betaprior::BetaPriorMain(engines::betaprior::kZwg2Files); }
