# vellory_library(<name> DEPS <targets...> [FOLDERS <subfolders...>])
#
# Builds the library of the current folder (and of the FOLDERS below it, a
# library laid out in folders by concern) from every .cpp in them except
# *_test.cpp, *_bench.cpp, *_fuzz.cpp and main.cpp, and then, from the same
# folder:
#   *_test.cpp   one GoogleTest executable each, registered with CTest
#   *_bench.cpp  one Google Benchmark executable each (built, never run by CTest)
#   *_fuzz.cpp   one LLVMFuzzerTestOneInput target each; linked to libFuzzer in a
#                VELLORY_LIBFUZZER build, otherwise to the replay driver and run
#                by CTest over its corpus and a fixed set of mutations.
# Tests, benchmarks and fuzz targets link the test-support library
# (vellory_testing, src/testing) and any extra targets named in TEST_DEPS;
# the libraries themselves never do.
set(VELLORY_FUZZ_DRIVER ${CMAKE_SOURCE_DIR}/src/testing/fuzz_driver.cpp)

function(vellory_library name)
  cmake_parse_arguments(V "" "" "DEPS;TEST_DEPS;FOLDERS" ${ARGN})
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(folder ${V_FOLDERS})
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  endforeach()
  file(GLOB all CONFIGURE_DEPENDS ${patterns})
  set(lib_sources "")
  set(tests "")
  set(benches "")
  set(fuzzers "")
  foreach(f ${all})
    get_filename_component(base ${f} NAME)
    if(base MATCHES "_test\\.cpp$")
      list(APPEND tests ${f})
    elseif(base MATCHES "_bench\\.cpp$")
      list(APPEND benches ${f})
    elseif(base MATCHES "_fuzz\\.cpp$")
      list(APPEND fuzzers ${f})
    elseif(NOT base STREQUAL "main.cpp" AND NOT f STREQUAL VELLORY_FUZZ_DRIVER)
      list(APPEND lib_sources ${f})
    endif()
  endforeach()

  # The sanitized test build links its libraries as shared objects: a hundred
  # test executables each carrying its own static copy of the libraries would
  # take gigabytes. The release build stays static.
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    set(kind SHARED)
  else()
    set(kind STATIC)
  endif()
  add_library(${name} ${kind} ${lib_sources} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  if(kind STREQUAL "SHARED")
    # An installed test build finds them beside its programs.
    install(TARGETS ${name} LIBRARY DESTINATION lib/vellory)
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${V_DEPS})
  target_compile_definitions(${name} PUBLIC
    VELLORY_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

  vellory_test_programs(${name} TESTS ${tests} BENCHES ${benches} FUZZERS ${fuzzers} TEST_DEPS ${V_TEST_DEPS})
endfunction()

# vellory_test_programs(<library> [TESTS <files>] [BENCHES <files>] [FUZZERS <files>] [TEST_DEPS <targets>])
#
# The test, benchmark and fuzz programs of a library (vellory_library calls
# it for its own folders; a command-line host's folder calls it for the
# tests that run its program).
function(vellory_test_programs name)
  cmake_parse_arguments(V "" "" "TESTS;BENCHES;FUZZERS;TEST_DEPS" ${ARGN})
  set(tests ${V_TESTS})
  set(benches ${V_BENCHES})
  set(fuzzers ${V_FUZZERS})
  if(NOT VELLORY_TESTS)
    return()
  endif()
  set(common_defs VELLORY_TESTDATA_DIR="${CMAKE_SOURCE_DIR}/testdata"
                  VELLORY_BINARY_DIR="${CMAKE_BINARY_DIR}")
  foreach(t ${tests})
    get_filename_component(exe ${t} NAME_WE)
    add_executable(${exe} ${t})
    target_link_libraries(${exe} PRIVATE ${name} vellory_testing ${V_TEST_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${exe} PRIVATE ${common_defs})
    gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "VELLORY_TESTDATA_DIR=${CMAKE_SOURCE_DIR}/testdata")
  endforeach()
  foreach(b ${benches})
    get_filename_component(exe ${b} NAME_WE)
    add_executable(${exe} ${b})
    target_link_libraries(${exe} PRIVATE ${name} vellory_testing ${V_TEST_DEPS} benchmark::benchmark benchmark::benchmark_main)
    target_compile_definitions(${exe} PRIVATE ${common_defs})
  endforeach()
  foreach(fz ${fuzzers})
    get_filename_component(exe ${fz} NAME_WE)
    if(VELLORY_LIBFUZZER)
      add_executable(${exe} ${fz})
      target_link_options(${exe} PRIVATE -fsanitize=fuzzer)
    else()
      add_executable(${exe} ${fz} ${VELLORY_FUZZ_DRIVER})
      # Corpus folder testdata/fuzz/<target>/ (optional) plus generated mutations.
      add_test(NAME ${exe} COMMAND ${exe} ${CMAKE_SOURCE_DIR}/testdata/fuzz/${exe})
    endif()
    target_link_libraries(${exe} PRIVATE ${name} vellory_testing ${V_TEST_DEPS})
    target_compile_definitions(${exe} PRIVATE ${common_defs})
  endforeach()
endfunction()
