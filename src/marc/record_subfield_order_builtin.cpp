// The built-in subfield orders of the four format groups.
#include <string_view>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"

namespace vellory {

namespace {
struct BuiltInSfdOrder {
  std::string_view tag;
  std::string_view instruction;
};
#include "marc/record_subfield_order_builtin.inc"

// A single instruction, used for the two groups that have no table of orders by tag.
constexpr std::string_view kAnyOrder = "{#abcdefghijklmnopqrstuvwxyz0123456789}";
}  // namespace

// Each of the four calls clears its own group before filling it, so the built-in orders replace
// what was set before and calling this again adds no duplicates.
void Utf8MarcRecordClass::SetDefaultSfdOrders() {
  SetDefaultSfdOrderAuth();
  SetDefaultSfdOrderBib();
  SetDefaultSfdOrderHold();
  SetDefaultSfdOrderOther();
}

void Utf8MarcRecordClass::SetDefaultSfdOrderAuth() {
  ClearSfdOrder("A");
  for (const BuiltInSfdOrder& r : kBuiltInAuthoritySfdOrders) SetSfdOrder("A", r.tag, r.instruction);
}

void Utf8MarcRecordClass::SetDefaultSfdOrderBib() {
  ClearSfdOrder("B");
  for (const BuiltInSfdOrder& r : kBuiltInBibliographicSfdOrders) SetSfdOrder("B", r.tag, r.instruction);
}

void Utf8MarcRecordClass::SetDefaultSfdOrderHold() {
  ClearSfdOrder("H");
  // This one rule, under 999, is the group's whole default; the group for other formats gets the
  // same.
  SetSfdOrder("H", "999", kAnyOrder);
}

void Utf8MarcRecordClass::SetDefaultSfdOrderOther() {
  ClearSfdOrder("O");
  SetSfdOrder("O", "999", kAnyOrder);
}

}  // namespace vellory
