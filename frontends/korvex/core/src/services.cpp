/*
 * Hands a Korvex engine job and its output reader to the shared front-end runner, with the
 * services' UI and run function.
 */
#include "korvex/services.h"

#include "frontends/front_end_ui.h"

namespace korvex {

bool RunJob(Services& services, const frontends::EngineJob& job, const frontends::OutputRead& read) {
  return frontends::RunEngineJobOrTell(services.ui, frontends::kKorvex, job, read, services.run);
}

}  // namespace korvex
