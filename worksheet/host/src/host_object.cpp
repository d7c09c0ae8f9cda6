/*
 * Free functions that turn a host value holding an object into late-bound calls: each checks that
 * the value holds an object, then hands the member name and arguments to the object's Get or Put.
 * Calls by dispatch identifier are first mapped to a member name, so both paths end in the same
 * name-based dispatch. CollectionCount chains two gets: the collection, then its Count.
 */
#include "quorbit/host_object.h"

#include <string>
#include <vector>

namespace quorbit {

namespace {
HostObject& ObjectOf(const HostValue& v, std::string_view name) {
  if (!v.IsObject()) throw HostError("Member " + std::string(name) + " called on a value that is not an object");
  return *v.AsObject();
}
}  // namespace

HostValue GetMember(const HostValue& object, std::string_view name, std::initializer_list<HostValue> args) {
  // The initializer list is copied into a vector so the object receives a contiguous span; no
  // arguments give an empty span.
  const std::vector<HostValue> a(args);
  return ObjectOf(object, name).Get(name, a);
}

void PutMember(const HostValue& object, std::string_view name, const HostValue& value) {
  ObjectOf(object, name).Put(name, value);
}

std::string_view MemberOfDispatchId(std::int32_t id) {
  switch (id) {
    case dispid::kValue: return member::kValue;
    case dispid::kCount: return member::kCount;
    case dispid::kParent: return member::kParent;
    case dispid::kItem: return member::kItem;
    case dispid::kCells: return member::kCells;
    case dispid::kColumns: return member::kColumns;
    case dispid::kRows: return member::kRows;
    case dispid::kHasFormula: return member::kHasFormula;
    default: throw HostError("Unknown dispatch identifier " + std::to_string(id));
  }
}

HostValue GetMemberById(const HostValue& object, std::int32_t id, std::initializer_list<HostValue> args) {
  return GetMember(object, MemberOfDispatchId(id), args);
}

void PutMemberById(const HostValue& object, std::int32_t id, const HostValue& value) {
  PutMember(object, MemberOfDispatchId(id), value);
}

std::int32_t CollectionCount(const HostValue& range, std::string_view collection) {
  const HostValue count = GetMember(GetMember(range, collection), member::kCount);
  // A Count of any other kind, even a 16-bit integer or a double holding a whole number, is
  // rejected rather than converted.
  if (count.Type() != kVarInteger) throw HostError("Count is not a 32-bit integer");
  return count.AsInteger();
}

std::int32_t CollectionCount(const HostValue& range, std::int32_t collectionId) {
  return CollectionCount(range, MemberOfDispatchId(collectionId));
}

}  // namespace quorbit
