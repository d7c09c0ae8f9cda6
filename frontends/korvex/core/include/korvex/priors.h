#pragma once
// Prior rows shared by the herd-posterior and the sample-size form, and
// "Set Priors": fitting each row's Beta prior from a statement such as
// "95 % sure that se is greater than 0.8, with mode 0.9" by running ZWG2.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "korvex/fields.h"

namespace korvex {

// List positions of a statement's relation (`cboper`).
enum Relation { kNoRelation = -1, kGreaterThan = 0, kLessThan = 1, kSingleton = 2 };
// List positions of a row's density (`cboDensity`).
enum Density { kNoDensity = -1, kBeta = 0, kSingletonDensity = 1 };

enum class PriorForm { HerdPosterior, SampleSize };

// The descriptions of one prior row's fields and the captions of its two
// frames: the statement (priors tab) and the Beta parameters it fills
// (input / options tab).
struct PriorRowSpecs {
  std::string_view statementFrame;
  std::string_view priorFrame;
  FieldSpec percentSure, percentile, mode, shapeA, shapeB;
  // A "singleton" statement's value and a "Singleton" density's value (the
  // sample-size form's true prevalence); the other rows never use them.
  FieldSpec singletonValue, singletonShape;
};

const PriorRowSpecs& RowSpecs(PriorForm form, std::size_t row);

// One prior row: the statement (priors tab) and the Beta parameters it fills
// (input / options tab).
struct PriorRow {
  TextField percentSure;
  int relation = kNoRelation;
  bool hasSingleton = false;  // the relation list also offers "singleton"
  TextField percentile;       // the value the statement bounds
  TextField mode;
  int density = kBeta;
  bool hasSingletonDensity = false;  // the density list also offers "Singleton"
  TextField shapeA;                  // Beta parameter a, or a singleton's value
  TextField shapeB;                  // Beta parameter b
  bool shapeBLabelVisible = true;
};

// Empties the rows and points each field at its description.
void ResetRows(std::span<PriorRow> rows, PriorForm form);

// The density rule of the sample-size form's true-prevalence row: its second
// parameter is hidden while the row shows "Singleton".
void ApplyDensityRule(PriorRow& row);

// The priors of sensitivity, specificity and prevalence as one working form
// leaves them to the next: the statements and the Beta parameters.
struct SharedPriors {
  std::array<PriorRow, 3> rows;  // sensitivity, specificity, prevalence
  bool set = false;              // a working form has left its priors here
};

// Copies a row's statement (percent sure, relation, percentile, mode) and
// Beta parameters, the texts and the relation only.
void CopyPrior(const PriorRow& from, PriorRow& to);

// The "Set Priors" handler of either form (three rows for the herd-posterior
// form, four for the sample-size form, whose row 2 may be a singleton); a
// field that fails its check goes to `fieldInError`. A statement with its
// mode at 0 or 1 that such a prior cannot hold is refused before any row is
// fitted. A statement no Beta prior fits is said so, with what would fit;
// the row keeps its parameters and the rows after it are not fitted.
void SetPriors(Services& services, std::span<PriorRow> rows, PriorForm form, TextField*& fieldInError,
               UnitQuestions* questions = nullptr);

}  // namespace korvex
