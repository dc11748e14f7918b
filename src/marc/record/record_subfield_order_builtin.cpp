// The built-in subfield orders of the four format groups.
#include <string_view>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"

namespace vellory {

namespace {
struct BuiltInSfdOrder {
  std::string_view Tag;
  std::string_view Instruction;
};
#include "marc/record/record_subfield_order_builtin.inc"

constexpr std::string_view kAnyOrder = "{#abcdefghijklmnopqrstuvwxyz0123456789}";
}  // namespace

void Utf8MarcRecordClass::SetDefaultSfdOrders() {
  // Each group's rules are parsed when its table is first used: most
  // objects (those that only compare or normalize text) never use one.
  sfdDefaultsPending_ = 0xF;
}

void Utf8MarcRecordClass::FillBuiltInSfdOrders(size_t which, SfdOrderTable& table) {
  switch (which) {
    case 0:
      for (const BuiltInSfdOrder& r : kBuiltInAuthoritySfdOrders) ParseSfdOrderInstruction(table, r.Tag, r.Instruction);
      break;
    case 1:
      for (const BuiltInSfdOrder& r : kBuiltInBibliographicSfdOrders)
        ParseSfdOrderInstruction(table, r.Tag, r.Instruction);
      break;
    default: ParseSfdOrderInstruction(table, "999", kAnyOrder); break;
  }
}

void Utf8MarcRecordClass::SetDefaultSfdOrderAuth() {
  ClearSfdOrder("A");
  for (const BuiltInSfdOrder& r : kBuiltInAuthoritySfdOrders) SetSfdOrder("A", r.Tag, r.Instruction);
}

void Utf8MarcRecordClass::SetDefaultSfdOrderBib() {
  ClearSfdOrder("B");
  for (const BuiltInSfdOrder& r : kBuiltInBibliographicSfdOrders) SetSfdOrder("B", r.Tag, r.Instruction);
}

void Utf8MarcRecordClass::SetDefaultSfdOrderHold() {
  ClearSfdOrder("H");
  SetSfdOrder("H", "999", kAnyOrder);
}

void Utf8MarcRecordClass::SetDefaultSfdOrderOther() {
  ClearSfdOrder("O");
  SetSfdOrder("O", "999", kAnyOrder);
}

}  // namespace vellory
