/*
 * Turns a password into decimal numbers and back. ScramblePassword pads a short password at the
 * front, shifts the octets alternately up and down by kOffset and puts the length in as the fifth
 * number. UnscramblePassword reverses this from the positions alone, so it need not know which
 * filler was used, and returns a text that fails one of its checks as it came. The call counter is
 * shared by all callers and just picks the filler.
 */
#include "text/password.h"

#include <array>
#include <atomic>
#include <vector>

#include "platform/ascii.h"
#include "text/module_utils.h"

namespace vellory {

namespace {

// Scrambler material. Changing any of it makes stored passwords unreadable.
constexpr int kOffset = 13;
constexpr int64_t kLengthBase = 41;
constexpr std::string_view kLongMarker = " Qv";
constexpr std::array<std::string_view, 7> kFillers = {
    "h4Tq9xLm2Wd", "Zr7kP3vN8cJ", "m5Bw2Yt6Qsx", "Kd9Lp4Hz7Ra", "u3Xe8Gn5Vfo", "Cj6Sy2Mb9Ti", "p8Fa4Rk7Eug",
};
constexpr size_t kRotation = 4;      // characters moved from the front to the end
constexpr int kCounterHighest = 14;  // 7 fillers, each plain and rotated

std::atomic<int> gCallCounter{0};

void AppendNumber(std::string& out, int64_t v) {
  if (!out.empty()) out.push_back(' ');
  out += std::to_string(v);
}

// Parses an optional "-" and one to six digits.
bool ParseNumber(std::string_view s, int64_t& v) {
  bool negative = !s.empty() && s.front() == '-';
  if (negative) s.remove_prefix(1);
  if (s.empty() || s.size() > 6) return false;
  v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (negative) v = -v;
  return true;
}

}  // namespace

void ResetPasswordScrambleCounter() { gCallCounter = 0; }

std::string ScramblePassword(std::string_view plain) {
  if (plain.empty()) return {};
  int counter = ++gCallCounter;
  if (counter >= kCounterHighest) gCallCounter = 0;
  // Counters run from 1 to 14. As 7 is odd, c and c + 7 choose the same filler with opposite
  // parity, once plain and once rotated. The modulo also keeps the index in range when concurrent
  // calls push the counter past 14.
  std::string filler(kFillers[static_cast<size_t>(counter) % kFillers.size()]);
  if (counter % 2 == 0) filler = filler.substr(kRotation) + filler.substr(0, kRotation);

  const int64_t n = static_cast<int64_t>(plain.size());
  std::string encoded;
  if (n <= 9) {
    std::string joined = filler + std::string(plain);
    // Filler plus password is cut to its last 10 characters: "secret" keeps 4 filler characters
    // before its own 6.
    encoded = joined.substr(joined.size() - 10);
  } else {
    encoded = std::string(plain);
  }

  std::string out;
  out.reserve(encoded.size() * 4 + 8);
  int64_t turn = 0;
  for (size_t i = 0; i < encoded.size(); ++i) {
    if (i == 4) {
      AppendNumber(out, n + kLengthBase);
      // The length takes a turn as well, which keeps turn equal to the position in the output, the
      // index the decoder tests for parity.
      ++turn;
    }
    int code = static_cast<unsigned char>(encoded[i]);
    AppendNumber(out, turn % 2 == 0 ? code + kOffset : code - kOffset);
    ++turn;
  }
  if (n > 10) out += kLongMarker;
  return out;
}

std::string UnscramblePassword(std::string_view stored) {
  std::string_view s = stored;
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  bool marked = false;
  if (s.size() > kLongMarker.size() && s.substr(s.size() - kLongMarker.size()) == kLongMarker) {
    s.remove_suffix(kLongMarker.size());
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    marked = true;
  }
  const std::string unchanged(stored);
  // The first number has kOffset added, so a scrambled form cannot begin with a minus.
  if (s.find(' ') == std::string_view::npos || !IsAsciiDigit(s.front()) || !IsAsciiDigit(s.back())) return unchanged;

  std::vector<int64_t> numbers;
  std::string_view rest = s;
  while (!rest.empty()) {
    int64_t v = 0;
    if (!ParseNumber(SplitOffHeadView(rest, " "), v)) return unchanged;
    numbers.push_back(v);
  }
  // Ten characters and the length number are the least a form holds; this also makes numbers[4]
  // valid.
  if (numbers.size() < 11) return unchanged;
  const int64_t n = numbers[4] - kLengthBase;
  if (n < 1 || static_cast<int64_t>(numbers.size()) != std::max<int64_t>(n, 10) + 1 || marked != (n > 10))
    return unchanged;

  std::string decoded;
  decoded.reserve(numbers.size());
  for (size_t j = 0; j < numbers.size(); ++j) {
    if (j == 4) continue;
    int64_t code = j % 2 == 0 ? numbers[j] - kOffset : numbers[j] + kOffset;
    if (code < 0 || code > 255) return unchanged;
    decoded.push_back(static_cast<char>(code));
  }
  if (n > 9) return decoded;
  // The filler stands in front, so the last n characters are the password.
  return decoded.substr(decoded.size() - static_cast<size_t>(n));
}

}  // namespace vellory
