// A host object (a range, its row and column collections, a worksheet, ...)
// reached by late binding: every member is called by its name. An unknown
// member, wrong arguments or any failure inside the host throws HostError.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "quorbit/host_value.h"

namespace quorbit {

// The members the library calls, by name. The host's dispatch identifiers of
// the same members: Value 6, Count 118, Rows 258, Columns 241, HasFormula 267,
// Item 170, Parent 150, Cells 238.
namespace member {
inline constexpr std::string_view kValue = "Value";      // range: get and put
inline constexpr std::string_view kRows = "Rows";        // range: a collection object
inline constexpr std::string_view kColumns = "Columns";  // range: a collection object
inline constexpr std::string_view kCount = "Count";      // collection or range: a 32-bit count
inline constexpr std::string_view kFormula = "Formula";  // cell: get and put, text
inline constexpr std::string_view kHasFormula = "HasFormula";
inline constexpr std::string_view kItem = "Item";  // range (row, column): a one-cell range
inline constexpr std::string_view kCells = "Cells";
inline constexpr std::string_view kParent = "Parent";        // range -> worksheet -> workbook -> application
inline constexpr std::string_view kCalculate = "Calculate";  // application: full recalculation
// range: where its block lies, a 1 x 5 array {sheet, first row, first column,
// last row, last column}; the sheet is a text equal for two ranges exactly
// when they lie on the same sheet of the same open document.
inline constexpr std::string_view kArea = "Area";
// range: 1 when it was given as whole columns (A:A), 2 as whole rows (3:3), 0
// otherwise (as a range without the member); a leading row (column) of texts
// in such a range is a heading.
inline constexpr std::string_view kWholeReference = "WholeReference";
}  // namespace member

class HostObject {
 public:
  virtual ~HostObject() = default;
  // Property get or method call.
  virtual HostValue Get(std::string_view name, std::span<const HostValue> args) = 0;
  // Property put.
  virtual void Put(std::string_view name, const HostValue& value) = 0;
};

// The host's dispatch identifiers of the members called by identifier, and
// the member each stands for (HostError for an identifier not listed).
namespace dispid {
inline constexpr std::int32_t kValue = 6;
inline constexpr std::int32_t kCount = 118;
inline constexpr std::int32_t kParent = 150;
inline constexpr std::int32_t kItem = 170;
inline constexpr std::int32_t kCells = 238;
inline constexpr std::int32_t kColumns = 241;
inline constexpr std::int32_t kRows = 258;
inline constexpr std::int32_t kHasFormula = 267;
}  // namespace dispid
std::string_view MemberOfDispatchId(std::int32_t id);

// Late-bound calls on a host value that holds an object (HostError otherwise).
HostValue GetMember(const HostValue& object, std::string_view name, std::initializer_list<HostValue> args = {});
void PutMember(const HostValue& object, std::string_view name, const HostValue& value);
// The same calls by dispatch identifier.
HostValue GetMemberById(const HostValue& object, std::int32_t id, std::initializer_list<HostValue> args = {});
void PutMemberById(const HostValue& object, std::int32_t id, const HostValue& value);
// Rows.Count or Columns.Count of a range, as a 32-bit integer.
std::int32_t CollectionCount(const HostValue& range, std::string_view collection);
// The same by dispatch identifiers (dispid::Rows or dispid::Columns, then Count).
std::int32_t CollectionCount(const HostValue& range, std::int32_t collectionId);

}  // namespace quorbit
