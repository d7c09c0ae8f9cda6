/*
 * Refuses a run whose estimated work exceeds kWorkBudget by throwing a FileError for `file`. The
 * message gives the estimate and the limit, and names the field with the smallest workAtUsualSize.
 */
#include "engines/work_budget.h"

#include <cstdio>
#include <string>

#include "engines/engine_error.h"

namespace engines {

void CheckWorkBudget(std::string_view file, double work, std::initializer_list<WorkField> fields) {
  // A NaN work also returns here, because the comparison is false.
  if (!(work > kWorkBudget)) return;
  const WorkField* named = fields.begin();
  for (const WorkField& field : fields) {
    if (field.workAtUsualSize < named->workAtUsualSize) named = &field;
  }
  char text[120];
  std::snprintf(text, sizeof text, "the run would take about %.2g steps, more than the %.0e an engine takes on", work,
                kWorkBudget);
  std::string problem(text);
  // With no fields, named stays at begin(), which equals end(), so nothing is named.
  if (named != fields.end()) problem += "; reduce " + std::string(named->name);
  throw FileError(file, problem);
}

}  // namespace engines
