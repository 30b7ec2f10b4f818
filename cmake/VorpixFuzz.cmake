# The fuzz targets of fuzz/ inside the main build: a clang build of their own in
# <build>/fuzz (the program itself stays with the main compiler), built with the rest,
# and one ctest test per target under the label "fuzz": its seed corpus plus a bounded
# run of VORPIX_FUZZ_RUNS executions from a fixed seed.
#
# On by default when a clang with libFuzzer and the sanitizer runtimes, and LLVM's
# linker, are found (Debian: clang-16, libclang-rt-16-dev and lld-16, installed by
# scripts/setup.sh).

set(_fuzz_cxx "")
foreach(_name clang++-16 clang++)
  find_program(_fuzz_candidate NAMES ${_name} NO_CACHE)
  if(_fuzz_candidate)
    set(_probe_dir "${CMAKE_BINARY_DIR}/CMakeFiles/fuzz-probe")
    file(WRITE "${_probe_dir}/probe.cpp"
      "#include <cstdint>\n#include <cstddef>\n"
      "extern \"C\" int LLVMFuzzerTestOneInput(const uint8_t *, size_t) { return 0; }\n")
    execute_process(
      COMMAND ${_fuzz_candidate} -fsanitize=fuzzer,address,undefined probe.cpp -o probe
      WORKING_DIRECTORY "${_probe_dir}" RESULT_VARIABLE _probe_rc OUTPUT_QUIET ERROR_QUIET)
    if(_probe_rc EQUAL 0)
      set(_fuzz_cxx "${_fuzz_candidate}")
      break()
    endif()
  endif()
  unset(_fuzz_candidate)
endforeach()

find_program(_fuzz_lld NAMES ld.lld-16 ld.lld HINTS /usr/lib/llvm-16/bin NO_CACHE)
if(NOT _fuzz_lld)
  set(_fuzz_cxx "")
endif()
if(_fuzz_cxx)
  set(_fuzz_default ON)
else()
  set(_fuzz_default OFF)
endif()
option(VORPIX_FUZZ "Build the fuzz targets with clang and run them under ctest's \"fuzz\" label" ${_fuzz_default})
set(VORPIX_FUZZ_RUNS 20000 CACHE STRING "Executions of each fuzz target after its seed corpus in a ctest run")
set(VORPIX_FUZZ_JOBS 2 CACHE STRING "Parallel compile jobs of the clang build of the fuzz targets")

if(NOT VORPIX_FUZZ)
  if(_fuzz_cxx)
    message(STATUS "Fuzz targets: off (VORPIX_FUZZ=OFF)")
  else()
    message(STATUS "Fuzz targets: off (no clang with libFuzzer and the sanitizers, or no ld.lld, found)")
  endif()
  return()
endif()
if(NOT _fuzz_cxx)
  message(FATAL_ERROR "VORPIX_FUZZ is on but no clang with libFuzzer and the sanitizer runtimes, or no ld.lld, "
                      "was found (install clang-16, libclang-rt-16-dev and lld-16: scripts/setup.sh)")
endif()
string(REGEX REPLACE "\\+\\+" "" _fuzz_cc "${_fuzz_cxx}")
message(STATUS "Fuzz targets: on, built with ${_fuzz_cxx}")

include(ExternalProject)
set(_fuzz_args
  -DCMAKE_CXX_COMPILER=${_fuzz_cxx}
  -DCMAKE_C_COMPILER=${_fuzz_cc}
  -DVORPIX_SOURCE_ROOT=${PROJECT_SOURCE_DIR}
  -DVORPIX_VERSION=${VORPIX_VERSION}
  -DVORPIX_PACKAGE_PLATFORM=${VORPIX_PACKAGE_PLATFORM})
if(CCACHE_PROGRAM)
  list(APPEND _fuzz_args -DCMAKE_CXX_COMPILER_LAUNCHER=${CCACHE_PROGRAM} -DCMAKE_C_COMPILER_LAUNCHER=${CCACHE_PROGRAM})
endif()
ExternalProject_Add(vorpix_fuzz
  SOURCE_DIR "${PROJECT_SOURCE_DIR}/fuzz"
  BINARY_DIR "${CMAKE_BINARY_DIR}/fuzz"
  CMAKE_GENERATOR "${CMAKE_GENERATOR}"
  CMAKE_ARGS ${_fuzz_args}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> -j ${VORPIX_FUZZ_JOBS}
  # The sources are the program's own: the clang build looks for changes every time.
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  STEP_TARGETS build)

if(VORPIX_BUILD_TESTS)
  include("${PROJECT_SOURCE_DIR}/fuzz/targets.cmake")
  foreach(_target IN LISTS VORPIX_FUZZ_TARGETS)
    add_test(NAME fuzz_${_target}
      COMMAND ${PROJECT_SOURCE_DIR}/scripts/fuzz.sh --build ${CMAKE_BINARY_DIR} --runs ${VORPIX_FUZZ_RUNS} ${_target})
    set_tests_properties(fuzz_${_target} PROPERTIES LABELS fuzz TIMEOUT 600)
  endforeach()
endif()
