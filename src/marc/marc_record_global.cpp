/*
 * Keeps one record object in a function-local static holder: the getter fills it when empty, the
 * reset destroys the object, leaving earlier references dangling.
 */
#include "marc/marc_record_global.h"

#include <memory>

namespace vellory {

namespace {
std::unique_ptr<Utf8MarcRecordClass>& Holder() {
  static std::unique_ptr<Utf8MarcRecordClass> instance;
  return instance;
}
}  // namespace

Utf8MarcRecordClass& gMarcRecord() {
  auto& holder = Holder();
  if (!holder) holder = std::make_unique<Utf8MarcRecordClass>();
  return *holder;
}

void ResetMarcRecord() { Holder().reset(); }

}  // namespace vellory
