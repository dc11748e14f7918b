// Fuzz target: BreakLongLinesForPrinter on arbitrary octets against a
// fixed-pitch page whose width the first octet chooses (0 to 255 units);
// the second octet chooses UTF-8 mode or MARC-8. The breaker comes to an
// end, and every octet other than blanks, break characters and line ends
// comes out once, in order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "marc/display/printer_page.h"
#include "marc/utf8_marc_record_class.h"

namespace {

class FixedPitchPage : public vellory::PrinterPage {
 public:
  explicit FixedPitchPage(int64_t width) : width_(width) {}
  int64_t PageWidth() override { return width_; }
  void PrefixWidths(std::string_view text, bool utf8, std::vector<double>& prefix) override {
    prefix.assign(text.size() + 1, 0.0);
    double w = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      if (!utf8 || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) w += 1;
      prefix[i + 1] = w;
    }
  }

 private:
  int64_t width_;
};

std::string Kept(std::string_view s) {
  std::string out;
  for (const char c : s)
    if (c != ' ' && c != '-' && c != '|' && c != '\x1F' && c != '\r' && c != '\n') out.push_back(c);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static vellory::Utf8MarcRecordClass u;
  static vellory::Utf8MarcRecordClass m;
  static bool ready = false;
  if (!ready) {
    m.CharacterSetOut("M");
    ready = true;
  }
  FixedPitchPage page(data[0]);
  vellory::Utf8MarcRecordClass& r = (data[1] & 1) != 0 ? u : m;
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string lines = r.BreakLongLinesForPrinter(text, page);
  if (Kept(lines) != Kept(text)) std::abort();
  return 0;
}
