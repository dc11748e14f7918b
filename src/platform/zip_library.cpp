// The zip functions the workbook code calls, loaded from libzip the first
// time one of them is called. Loading libzip at start-up (it brings libcrypto
// and the compression libraries with it) took about 3 ms of every start of
// the program, also of every label run from a text file, which never opens a
// workbook. These definitions take the place of libzip's at link time; each
// looks up libzip's own function once and calls it.
//
// When libzip cannot be loaded, the functions fail as libzip reports a
// failure (a null result or -1, the error "Internal error"), so opening a
// workbook fails with its usual message.
#include "platform/zip_library.h"

#include <dlfcn.h>
#include <zip.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace vellory {
namespace {

// The library's file name as the dynamic linker knows it (its soname).
constexpr const char* kLibraryNames[] = {"libzip.so.4", "libzip.so"};

std::atomic<bool> gLoaded{false};

void* Library() {
  static void* handle = [] {
    void* h = nullptr;
    for (const char* name : kLibraryNames)
      if ((h = ::dlopen(name, RTLD_NOW | RTLD_LOCAL)) != nullptr) break;
    gLoaded.store(h != nullptr);
    return h;
  }();
  return handle;
}

template <typename F>
F Function(const char* name) {
  void* h = Library();
  return h == nullptr ? nullptr : reinterpret_cast<F>(::dlsym(h, name));
}

void ClearStat(zip_stat_t* st) { std::memset(st, 0, sizeof *st); }

void SetInternalError(zip_error_t* error) {
  if (error == nullptr) return;
  error->zip_err = ZIP_ER_INTERNAL;
  error->sys_err = 0;
  error->str = nullptr;
}

}  // namespace

bool ZipLibraryLoaded() { return gLoaded.load(); }

}  // namespace vellory

using vellory::Function;

// One function of libzip, looked up on its first call; `failed` is returned
// when libzip is missing.
#define VELLORY_ZIP_FORWARD(result, name, params, args, failed) \
  extern "C" result name params {                               \
    using F = result(*) params;                                 \
    static const F real = Function<F>(#name);                   \
    if (real == nullptr) return failed;                         \
    return real args;                                           \
  }

VELLORY_ZIP_FORWARD(int, zip_close, (zip_t * z), (z), -1)
VELLORY_ZIP_FORWARD(void, zip_discard, (zip_t * z), (z), void())
VELLORY_ZIP_FORWARD(int, zip_error_code_zip, (const zip_error_t* e), (e), e->zip_err)
VELLORY_ZIP_FORWARD(const char*, zip_error_strerror, (zip_error_t * e), (e), "Internal error")
VELLORY_ZIP_FORWARD(int, zip_fclose, (zip_file_t * f), (f), -1)
VELLORY_ZIP_FORWARD(zip_int64_t, zip_file_add, (zip_t * z, const char* name, zip_source_t* s, zip_flags_t flags),
                    (z, name, s, flags), -1)
VELLORY_ZIP_FORWARD(int, zip_file_set_encryption,
                    (zip_t * z, zip_uint64_t index, zip_uint16_t method, const char* password),
                    (z, index, method, password), -1)
VELLORY_ZIP_FORWARD(const char*, zip_file_strerror, (zip_file_t * f), (f), "Internal error")
VELLORY_ZIP_FORWARD(zip_file_t*, zip_fopen, (zip_t * z, const char* name, zip_flags_t flags), (z, name, flags), nullptr)
VELLORY_ZIP_FORWARD(zip_file_t*, zip_fopen_index, (zip_t * z, zip_uint64_t index, zip_flags_t flags), (z, index, flags),
                    nullptr)
VELLORY_ZIP_FORWARD(zip_int64_t, zip_fread, (zip_file_t * f, void* buffer, zip_uint64_t n), (f, buffer, n), -1)
VELLORY_ZIP_FORWARD(zip_error_t*, zip_get_error, (zip_t * z), (z), nullptr)
VELLORY_ZIP_FORWARD(const char*, zip_get_name, (zip_t * z, zip_uint64_t index, zip_flags_t flags), (z, index, flags),
                    nullptr)
VELLORY_ZIP_FORWARD(zip_int64_t, zip_get_num_entries, (zip_t * z, zip_flags_t flags), (z, flags), -1)
VELLORY_ZIP_FORWARD(zip_int64_t, zip_name_locate, (zip_t * z, const char* name, zip_flags_t flags), (z, name, flags),
                    -1)
VELLORY_ZIP_FORWARD(int, zip_set_file_compression,
                    (zip_t * z, zip_uint64_t index, zip_int32_t method, zip_uint32_t level), (z, index, method, level),
                    -1)
VELLORY_ZIP_FORWARD(zip_source_t*, zip_source_buffer, (zip_t * z, const void* data, zip_uint64_t n, int freep),
                    (z, data, n, freep), nullptr)
VELLORY_ZIP_FORWARD(int, zip_source_close, (zip_source_t * s), (s), -1)
VELLORY_ZIP_FORWARD(void, zip_source_free, (zip_source_t * s), (s), void())
VELLORY_ZIP_FORWARD(void, zip_source_keep, (zip_source_t * s), (s), void())
VELLORY_ZIP_FORWARD(int, zip_source_open, (zip_source_t * s), (s), -1)
VELLORY_ZIP_FORWARD(zip_int64_t, zip_source_read, (zip_source_t * s, void* buffer, zip_uint64_t n), (s, buffer, n), -1)
VELLORY_ZIP_FORWARD(int, zip_source_stat, (zip_source_t * s, zip_stat_t* st), (s, st), -1)
VELLORY_ZIP_FORWARD(zip_source_t*, zip_source_zip,
                    (zip_t * z, zip_t* from, zip_uint64_t index, zip_flags_t flags, zip_uint64_t start,
                     zip_int64_t length),
                    (z, from, index, flags, start, length), nullptr)
VELLORY_ZIP_FORWARD(int, zip_stat, (zip_t * z, const char* name, zip_flags_t flags, zip_stat_t* st),
                    (z, name, flags, st), -1)
VELLORY_ZIP_FORWARD(int, zip_stat_index, (zip_t * z, zip_uint64_t index, zip_flags_t flags, zip_stat_t* st),
                    (z, index, flags, st), -1)
VELLORY_ZIP_FORWARD(const char*, zip_strerror, (zip_t * z), (z), "Internal error")

// The calls that may come before any other, or report why no other worked.
VELLORY_ZIP_FORWARD(void, zip_error_init, (zip_error_t * e), (e), vellory::SetInternalError(e))
VELLORY_ZIP_FORWARD(void, zip_error_fini, (zip_error_t * e), (e), void())
VELLORY_ZIP_FORWARD(void, zip_stat_init, (zip_stat_t * st), (st), vellory::ClearStat(st))

extern "C" zip_t* zip_open(const char* path, int flags, int* error) {
  using F = zip_t* (*)(const char*, int, int*);
  static const F f = Function<F>("zip_open");
  if (f == nullptr) {
    if (error != nullptr) *error = ZIP_ER_INTERNAL;
    return nullptr;
  }
  return f(path, flags, error);
}

extern "C" zip_t* zip_open_from_source(zip_source_t* s, int flags, zip_error_t* error) {
  using F = zip_t* (*)(zip_source_t*, int, zip_error_t*);
  static const F f = Function<F>("zip_open_from_source");
  if (f == nullptr) {
    vellory::SetInternalError(error);
    return nullptr;
  }
  return f(s, flags, error);
}

extern "C" zip_source_t* zip_source_buffer_create(const void* data, zip_uint64_t n, int freep, zip_error_t* error) {
  using F = zip_source_t* (*)(const void*, zip_uint64_t, int, zip_error_t*);
  static const F f = Function<F>("zip_source_buffer_create");
  if (f == nullptr) {
    vellory::SetInternalError(error);
    return nullptr;
  }
  return f(data, n, freep, error);
}
