// The barcodes of the top containers housed at one location that begin with
// the item barcode prefix, one a line. The location, the prefix and the
// file are settings; the prefix reaches the statement bound, as a LIKE
// pattern whose "%", "_" and escape characters stand for themselves.
#include <string>

#include "archivesspace/special_routines.h"
#include "odbc/vger_reader_dll_class6.h"
#include "platform/yield_hook.h"

namespace vellory {

namespace {

// `prefix` as the start of a LIKE pattern with "!" as its escape character.
std::string LikePrefix(std::string_view prefix) {
  std::string pattern;
  for (char c : prefix) {
    if (c == '%' || c == '_' || c == '!') pattern += '!';
    pattern += c;
  }
  return pattern + "%";
}

}  // namespace

void SpecialRoutines::YYY_OutputTobbBarcodes() {
  AtomicOutputStream out;
  std::string path = settings_.BarcodeListPath;
  if (path.empty()) {
    out = OpenDump("TobbBarcodes.txt");
  } else {
    out = OpenOutput(path, false);
  }
  ForEachRow(kFourth,
             "SELECT T1.barcode FROM top_container T1 JOIN top_container_housed_at_rlshp T2 "
             "ON T2.top_container_id = T1.id WHERE T2.location_id = ? AND T1.barcode LIKE ? ESCAPE '!' "
             "ORDER BY T2.id",
             {settings_.BarcodeLocationId, LikePrefix(settings_.ItemBarcodePrefix)}, {},
             [&](int64_t) { out << Col(kFourth, 1) << "\r\n"; });
  if (sets_[kFourth] > 0) reader_.ReleaseResultSet(sets_[kFourth]);
  out.close();
  if (!out) throw SpecialRoutineError("The barcode list could not be written whole.");
}

}  // namespace vellory
