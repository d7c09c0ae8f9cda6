// The field a failed check names (where the window puts the focus).
#pragma once

#include <gtest/gtest.h>

#include "calc/errors.h"

namespace calc {

// Runs `call`, which must fail with InvalidInput, and gives the field it names.
template <class Call>
Field FailedField(Call&& call) {
  try {
    call();
  } catch (const InvalidInput& e) {
    return e.FieldInError();
  }
  ADD_FAILURE() << "the check passed";
  return Field::None;
}

}  // namespace calc
