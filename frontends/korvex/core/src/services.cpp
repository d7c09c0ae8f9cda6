#include "korvex/services.h"

#include "korvex/fields.h"

namespace korvex {

bool RunJob(Services& services, const frontends::EngineJob& job,
            const frontends::OutputRead& read) {
    const std::optional<std::string> problem = frontends::RunEngineJob(job, read, services.run);
    if (problem) Say(services.ui, *problem);
    return !problem;
}

}  // namespace korvex
