// Generated call numbers and standard numbers shared by the tests and the
// benchmark of the call-number and standard-number members. Not part of
// the library's interface.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace vellory::number_samples {

// LC call numbers: one to three class letters, class numbers with and
// without decimals, one or two cutters (with and without a blank before
// the point). Each such stem comes with several tails (nothing, a date, a
// volume with and without a blank after "v.", a date and a volume, a date
// range), so that the tails meet in the shelf order.
inline std::vector<std::string> LcCallNumbers(size_t count, uint32_t stream) {
  std::mt19937 rng(stream);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto letter = [&] { return static_cast<char>('A' + pick(0, 25)); };
  std::vector<std::string> out;
  out.reserve(count);
  while (out.size() < count) {
    std::string stem;
    const int letters = pick(1, 3);
    for (int i = 0; i < letters; ++i) stem.push_back(letter());
    stem += std::to_string(pick(1, 9999));
    if (pick(0, 1) == 1) stem += "." + std::to_string(pick(1, 999));
    stem += pick(0, 1) == 1 ? " ." : ".";
    stem.push_back(letter());
    stem += std::to_string(pick(1, 999));
    if (pick(0, 1) == 1) {
      stem.push_back(' ');
      stem.push_back(letter());
      stem += std::to_string(pick(1, 99));
    }
    for (int variant = pick(1, 8); variant > 0 && out.size() < count; --variant) {
      std::string s = stem;
      switch (pick(0, 5)) {
        case 1: s += " " + std::to_string(pick(1800, 2025)); break;
        case 2: s += " v." + std::to_string(pick(1, 40)); break;
        case 3: s += " v. " + std::to_string(pick(1, 40)); break;
        case 4: s += " " + std::to_string(pick(1800, 2025)) + " v." + std::to_string(pick(1, 40)); break;
        case 5: s += " " + std::to_string(pick(1800, 1900)) + "-" + std::to_string(pick(1901, 2025)); break;
        default: break;
      }
      out.push_back(s);
    }
  }
  return out;
}

inline int Ean13Check(const std::string& twelve) {
  int sum = 0;
  for (size_t i = 0; i < 12; ++i) sum += (twelve[i] - '0') * (i % 2 == 0 ? 1 : 3);
  return (10 - sum % 10) % 10;
}

inline char Mod11Check(const std::string& digits) {
  int sum = 0;
  const int n = static_cast<int>(digits.size());
  for (int k = 0; k < n; ++k) sum += (digits[static_cast<size_t>(k)] - '0') * (n + 1 - k);
  const int c = (11 - sum % 11) % 11;
  return c == 10 ? 'X' : static_cast<char>('0' + c);
}

struct StandardNumber {
  std::string Kind;  // "isbn", "issn" or "ismn": the validator that judges it
  std::string Number;
  bool Variant = false;  // a corruption of a valid number
};

// Valid ISBN-10, ISBN-13 (978 and 979), ISSN, ISMN (M form) and 979-0
// numbers, each also with hyphens and with blanks after every fourth
// character, and every single-digit corruption and adjacent transposition
// of it.
inline std::vector<StandardNumber> StandardNumberSweep(int perKind, uint32_t stream) {
  std::mt19937 rng(stream);
  auto digits = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>('0' + rng() % 10));
    return s;
  };
  std::vector<std::pair<std::string, std::string>> valid;
  for (int i = 0; i < perKind; ++i) {
    std::string isbn10 = digits(9);
    isbn10.push_back(Mod11Check(isbn10));
    valid.emplace_back("isbn", isbn10);
    for (const char* prefix : {"978", "979"}) {
      std::string isbn13 = prefix + digits(9);
      if (isbn13[3] == '0') isbn13[3] = '1';  // 979-0 is an ISMN
      isbn13.push_back(static_cast<char>('0' + Ean13Check(isbn13)));
      valid.emplace_back("isbn", isbn13);
    }
    std::string issn = digits(7);
    issn.push_back(Mod11Check(issn));
    valid.emplace_back("issn", issn);
    std::string ismn13 = "9790" + digits(8);
    ismn13.push_back(static_cast<char>('0' + Ean13Check(ismn13)));
    valid.emplace_back("ismn", ismn13);
    valid.emplace_back("ismn", "M" + ismn13.substr(4));
  }
  std::vector<StandardNumber> out;
  for (const auto& [kind, n] : valid) {
    out.push_back({kind, n, false});
    std::string hyphens, blanks;
    for (size_t i = 0; i < n.size(); ++i) {
      if (i > 0 && i % 4 == 0) {
        hyphens.push_back('-');
        blanks.push_back(' ');
      }
      hyphens.push_back(n[i]);
      blanks.push_back(n[i]);
    }
    out.push_back({kind, hyphens, false});
    out.push_back({kind, blanks, false});
    for (size_t i = 0; i < n.size(); ++i) {
      if (n[i] < '0' || n[i] > '9') continue;
      for (char d = '0'; d <= '9'; ++d) {
        if (d == n[i]) continue;
        std::string v = n;
        v[i] = d;
        out.push_back({kind, v, true});
      }
    }
    for (size_t i = 0; i + 1 < n.size(); ++i) {
      if (n[i] == n[i + 1]) continue;
      std::string v = n;
      std::swap(v[i], v[i + 1]);
      out.push_back({kind, v, true});
    }
  }
  return out;
}

}  // namespace vellory::number_samples
