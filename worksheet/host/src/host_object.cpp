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
  const std::vector<HostValue> a(args);
  return ObjectOf(object, name).Get(name, a);
}

void PutMember(const HostValue& object, std::string_view name, const HostValue& value) {
  ObjectOf(object, name).Put(name, value);
}

std::int32_t CollectionCount(const HostValue& range, std::string_view collection) {
  const HostValue count = GetMember(GetMember(range, collection), member::Count);
  if (count.Type() != varInteger) throw HostError("Count is not a 32-bit integer");
  return count.AsInteger();
}

}  // namespace quorbit
