# Shared build helpers. Sources are globbed per folder so that adding a file
# never means editing a CMakeLists.

function(ld_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# Test code: the same warnings, but GCC's object-bounds and overlap checks
# after inlining (-O2 and up) report string moves in test helpers as overflows
# or overlapping copies that cannot happen, with or without the precompiled
# header; those stay warnings there, so every optimised configuration builds.
function(ld_test_warnings target)
  ld_warnings(${target})
  target_compile_options(${target} PRIVATE
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<NOT:$<CONFIG:Debug>>>:-Wno-error=array-bounds;-Wno-error=stringop-overread;-Wno-error=stringop-overflow;-Wno-error=restrict>)
endfunction()

# ld_subsystem(<folder> [DEPS libs...] [RECURSE])
# Makes static library ld_<folder> from <folder>/*.cpp (and *.c).
function(ld_subsystem folder)
  cmake_parse_arguments(ARG "RECURSE" "" "DEPS" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  endif()
  set(lib ld_${folder})
  if(srcs)
    add_library(${lib} STATIC ${srcs})
    target_include_directories(${lib} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${lib} PUBLIC ${ARG_DEPS})
    ld_warnings(${lib})
  else()
    add_library(${lib} INTERFACE)
    target_include_directories(${lib} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${lib} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# ld_fuzz_target(<name> <source> LIBS...)
# With LD_LIBFUZZER (clang) a real libFuzzer binary; otherwise a replay
# driver. Either way CTest replays fuzz/corpus/<name>/. Every target joins
# the fuzz_targets target and the list scripts/fuzz reads (fuzz-targets.txt).
function(ld_fuzz_target name source)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARGN})
  ld_warnings(${name})
  if(LD_LIBFUZZER)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/ReplayMain.cpp)
  endif()
  if(NOT TARGET fuzz_targets)
    add_custom_target(fuzz_targets)
  endif()
  add_dependencies(fuzz_targets ${name})
  set_property(GLOBAL APPEND PROPERTY LD_FUZZ_TARGETS ${name})
  set(corpus ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
  if(EXISTS ${corpus})
    if(LD_LIBFUZZER)
      add_test(NAME fuzz_replay_${name} COMMAND ${name} -runs=0 ${corpus})
    else()
      add_test(NAME fuzz_replay_${name} COMMAND ${name} ${corpus})
    endif()
    # Leaks inside outside libraries that our code cannot mend are named,
    # frame by frame, in fuzz/lsan.supp.
    set_tests_properties(fuzz_replay_${name} PROPERTIES
      ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/fuzz/lsan.supp:print_suppressions=0")
  endif()
endfunction()
