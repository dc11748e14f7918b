// Replay driver for the fuzz targets in the ordinary (gcc, sanitized) build.
//
// It feeds LLVMFuzzerTestOneInput every file of the corpus folder given on the
// command line (when there is one), then a fixed, reproducible series of
// mutations of those inputs: bit flips, truncations, duplicated and inserted
// runs, and random bytes. A crash or a sanitizer report fails the test; each
// input is written to "<target>.last-input" in the working folder before it is
// tried, so the one that failed can be replayed under a debugger.
//
// Usage: <target> [corpus-folder] [--runs N]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

std::vector<Bytes> LoadCorpus(const std::filesystem::path& dir) {
  std::vector<Bytes> out;
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return out;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return out;
}

Bytes Mutate(const Bytes& src, std::mt19937_64& rng) {
  Bytes b = src;
  auto pick = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(rng() % n); };
  int steps = 1 + static_cast<int>(rng() % 4);
  for (int s = 0; s < steps; ++s) {
    switch (rng() % 7) {
      case 0:  // flip a bit
        if (!b.empty()) b[pick(b.size())] ^= static_cast<uint8_t>(1u << (rng() % 8));
        break;
      case 1:  // truncate
        b.resize(pick(b.size() + 1));
        break;
      case 2: {  // insert random bytes
        size_t at = pick(b.size() + 1), n = 1 + pick(16);
        Bytes ins(n);
        for (auto& c : ins) c = static_cast<uint8_t>(rng());
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), ins.begin(), ins.end());
        break;
      }
      case 3: {  // duplicate a run
        if (b.empty()) break;
        size_t from = pick(b.size()), n = 1 + pick(std::min<size_t>(64, b.size() - from));
        Bytes run(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(from + n));
        size_t at = pick(b.size() + 1);
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), run.begin(), run.end());
        break;
      }
      case 4: {  // set a byte to an interesting value
        static const uint8_t kInteresting[] = {0x00, 0x01, 0x09, 0x0A, 0x0D, 0x1B, 0x1D, 0x1E, 0x1F, 0x22, 0x25, 0x26,
                                               0x2C, 0x3B, 0x5C, 0x7B, 0x7D, 0x7F, 0x80, 0xBF, 0xC0, 0xE0, 0xF0, 0xFF};
        if (!b.empty()) b[pick(b.size())] = kInteresting[pick(sizeof kInteresting)];
        break;
      }
      case 5: {  // erase a run
        if (b.empty()) break;
        size_t from = pick(b.size()), n = 1 + pick(std::min<size_t>(32, b.size() - from));
        b.erase(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(from + n));
        break;
      }
      default: {  // overwrite with random bytes
        for (size_t i = 0, n = pick(8) + 1; i < n && !b.empty(); ++i) b[pick(b.size())] = static_cast<uint8_t>(rng());
        break;
      }
    }
  }
  return b;
}

std::string g_last_input = "fuzz.last-input";

void Run(const Bytes& b) {
  {
    std::ofstream crash(g_last_input, std::ios::binary | std::ios::trunc);
    crash.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  // Copy into an exactly-sized heap block so out-of-bounds reads are caught.
  auto* p = static_cast<uint8_t*>(std::malloc(b.empty() ? 1 : b.size()));
  if (!b.empty()) std::memcpy(p, b.data(), b.size());
  LLVMFuzzerTestOneInput(p, b.size());
  std::free(p);
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path corpus_dir;
  long runs = 3000;
  g_last_input = std::filesystem::path(argv[0]).filename().string() + ".last-input";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
      runs = std::atol(argv[++i]);
    else
      corpus_dir = argv[i];
  }
  std::vector<Bytes> corpus = LoadCorpus(corpus_dir);
  corpus.push_back({});
  for (const auto& c : corpus) Run(c);
  std::mt19937_64 rng(0x5EED1234ABCDULL);
  for (long i = 0; i < runs; ++i) {
    const Bytes& base = corpus[static_cast<size_t>(rng() % corpus.size())];
    Run(Mutate(base, rng));
  }
  std::remove(g_last_input.c_str());
  std::printf("%zu corpus inputs and %ld mutations: no failure\n", corpus.size(), runs);
  return 0;
}
