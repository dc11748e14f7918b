// Windows code-page text to record text (MsoftAscii2Marc) and the record
// pass that turns a record of set "L" into UTF-8.
#include <array>
#include <string>
#include <string_view>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"

namespace vellory {

namespace {

// What each Windows-1252 octet 0x80-0xFF becomes, in the three columns:
// UTF-8 mode, single-byte mode, and single-byte mode for the legacy set "V".
struct MsoftColumns {
  std::array<std::string, 128> Utf8, Marc8, SetV;
};

const MsoftColumns& MsoftTable() {
  static const MsoftColumns kTable = [] {
    MsoftColumns t;
    // The eight marks: UTF-8 combining mark and MARC-8 mark octet.
    enum Mark { kGrave, kAcute, kCircumflex, kTilde, kUmlaut, kHacek, kRing, kCedilla };
    static constexpr std::string_view kUtf8Mark[] = {"\xCC\x80", "\xCC\x81", "\xCC\x82", "\xCC\x83",
                                                     "\xCC\x88", "\xCC\x8C", "\xCC\x8A", "\xCC\xA7"};
    static constexpr std::string_view kMarc8Mark[] = {"\xE1", "\xE2", "\xE3", "\xE4", "\xE8", "\xE9", "\xEA", "\xF0"};
    const auto both = [&](unsigned octet, std::string_view utf8, std::string_view marc8) {
      t.Utf8[octet - 0x80] = utf8;
      t.Marc8[octet - 0x80] = marc8;
      t.SetV[octet - 0x80] = marc8;
    };
    const auto same = [&](unsigned octet, std::string_view text) { both(octet, text, text); };
    const auto letter = [&](unsigned octet, char base, Mark m) {
      both(octet, std::string(1, base) + std::string(kUtf8Mark[m]), std::string(kMarc8Mark[m]) + base);
    };
    const auto markAlone = [&](unsigned octet, Mark m) { both(octet, kUtf8Mark[m], kMarc8Mark[m]); };
    // The removed octets keep the empty text every entry starts with.
    same(0x80, "euro");
    // The low and typographic quotes are quotation marks in every mode:
    // read as letters or marks they would change the words around them.
    same(0x82, "'");
    same(0x84, "\"");
    same(0x85, "...");
    markAlone(0x88, kCircumflex);
    same(0x89, "0/00");
    letter(0x8A, 'S', kHacek);
    same(0x8B, "<");
    both(0x8C, "\xC5\x92", "\xA6");
    letter(0x8E, 'Z', kHacek);
    same(0x91, "'");
    same(0x92, "'");
    same(0x93, "\"");
    same(0x94, "\"");
    same(0x96, "-");
    same(0x97, "--");
    markAlone(0x98, kTilde);
    same(0x99, "(TM)");
    letter(0x9A, 's', kHacek);
    same(0x9B, ">");
    both(0x9C, "\xC5\x93", "\xB6");
    letter(0x9E, 'z', kHacek);
    letter(0x9F, 'Y', kUmlaut);
    same(0xA0, " ");  // the no-break space: a blank
    both(0xA1, "\xC2\xA1", "\xC6");
    same(0xA2, "cent");
    both(0xA3, "\xC2\xA3", "\xB9");
    same(0xA5, "yen");
    markAlone(0xA8, kUmlaut);
    both(0xA9, "\xC2\xA9", "\xC3");
    same(0xAA, "a");
    same(0xAB, "\"");
    same(0xAD, "-");
    both(0xAE, "\xC2\xAE", "\xAA");
    both(0xB0, "\xC2\xB0", "\xC0");
    both(0xB1, "\xC2\xB1", "\xAB");
    both(0xB2, "\xC2\xB2", "\x1Bp2\x1Bs");
    both(0xB3, "\xC2\xB3", "\x1Bp3\x1Bs");
    markAlone(0xB4, kAcute);
    same(0xB5, "mu");
    same(0xB7, "*");
    both(0xB8, "\xCC\xA6", "\xF7");
    both(0xB9, "\xC2\xB9", "\x1Bp1\x1Bs");
    both(0xBA, "\xE2\x81\xB0", "\x1Bp0\x1Bs");
    same(0xBB, "\"");
    same(0xBC, "1/4");
    same(0xBD, "1/2");
    same(0xBE, "3/4");
    both(0xBF, "\xC2\xBF", "\xC5");
    // The legacy set "V" has its own octets for these.
    t.SetV[0xA1 - 0x80] = "\x96";
    t.SetV[0xA9 - 0x80] = "\x93";
    t.SetV[0xB0 - 0x80] = "\x90";
    t.SetV[0xB2 - 0x80] = "\xC2";
    t.SetV[0xB3 - 0x80] = "\xC3";
    t.SetV[0xB9 - 0x80] = "\xC1";
    t.SetV[0xBA - 0x80] = "\xC0";
    t.SetV[0xBF - 0x80] = "\x95";
    // Letters 0xC0-0xFF: the capitals, then the small letters the same way.
    struct Letter {
      char Base;
      int Diacritic;  // a Mark, or -1 for the letters of their own
    };
    static constexpr Letter kCapitals[32] = {{'A', kGrave},
                                             {'A', kAcute},
                                             {'A', kCircumflex},
                                             {'A', kTilde},
                                             {'A', kUmlaut},
                                             {'A', kRing},
                                             {0, -1},
                                             {'C', kCedilla},
                                             {'E', kGrave},
                                             {'E', kAcute},
                                             {'E', kCircumflex},
                                             {'E', kUmlaut},
                                             {'I', kGrave},
                                             {'I', kAcute},
                                             {'I', kCircumflex},
                                             {'I', kUmlaut},
                                             {0, -1},
                                             {'N', kTilde},
                                             {'O', kGrave},
                                             {'O', kAcute},
                                             {'O', kCircumflex},
                                             {'O', kTilde},
                                             {'O', kUmlaut},
                                             {0, -1},
                                             {0, -1},
                                             {'U', kGrave},
                                             {'U', kAcute},
                                             {'U', kCircumflex},
                                             {'U', kUmlaut},
                                             {'Y', kAcute},
                                             {0, -1},
                                             {0, -1}};
    for (unsigned i = 0; i < 32; ++i) {
      if (kCapitals[i].Base == 0) continue;
      letter(0xC0 + i, kCapitals[i].Base, static_cast<Mark>(kCapitals[i].Diacritic));
      letter(0xE0 + i, static_cast<char>(kCapitals[i].Base - 'A' + 'a'), static_cast<Mark>(kCapitals[i].Diacritic));
    }
    both(0xC6, "\xC3\x86", "\xA5");
    both(0xD0, "\xC4\x90", "\xA3");
    same(0xD7, "x");
    both(0xD8, "\xC3\x98", "\xA2");
    both(0xDE, "\xC3\x9E", "\xA4");
    same(0xDF, "ss");
    both(0xE6, "\xC3\xA6", "\xB5");
    both(0xF0, "\xC3\xB0", "\xBA");
    same(0xF7, "");
    both(0xF8, "\xC3\xB8", "\xB2");
    both(0xFE, "\xC3\xBE", "\xB4");
    letter(0xFF, 'y', kUmlaut);
    return t;
  }();
  return kTable;
}

const std::array<std::string, 128>& MsoftColumn(bool utf8Mode, std::string_view setOut) {
  const MsoftColumns& t = MsoftTable();
  if (utf8Mode) return t.Utf8;
  return setOut == "V" ? t.SetV : t.Marc8;
}

}  // namespace

std::string Utf8MarcRecordClass::MsoftAscii2Marc(std::string_view sIn) const {
  // Each octet is replaced on its own, so one pass from the front into one
  // buffer gives the same text as replacing from the back in place.
  const std::array<std::string, 128>& column = MsoftColumn(utf8Mode_, characterSetOut_);
  std::string out;
  out.reserve(sIn.size() + sIn.size() / 4);
  size_t run = 0;  // start of the stretch of ASCII not yet copied
  for (size_t i = 0; i < sIn.size(); ++i) {
    const auto o = static_cast<unsigned char>(sIn[i]);
    if (o < 0x80) continue;
    out.append(sIn.substr(run, i - run));
    out.append(column[o - 0x80]);
    run = i + 1;
  }
  out.append(sIn.substr(run));
  return out;
}

std::string_view Utf8MarcRecordClass::MsoftOctetToRecordText(unsigned char octet) const {
  if (octet < 0x80) return {};
  return MsoftColumn(utf8Mode_, characterSetOut_)[octet - 0x80];
}

bool Utf8MarcRecordClass::ConvertRecordMsoftAsciiToUtf8() {
  const bool mode = utf8Mode_;
  utf8Mode_ = true;
  const int64_t current = FldPointer();
  bool translated = false;
  for (bool found = FldMoveFirst(true); found; found = FldMoveNext(true)) {
    const std::string tag = FldTag();
    if (tag == "005" || tag == "006" || tag == "007" || tag == "008") continue;
    const std::string text = FldText();
    std::string converted = MsoftAscii2Marc(text);
    if (converted != text) {
      FldText(converted);
      translated = true;
    }
  }
  while (FldFindFirst("066", "")) FldDelete();
  if (leader_.size() > 9) leader_[9] = 'a';
  FldPointer(current);
  utf8Mode_ = mode;
  return translated;
}

}  // namespace vellory
