# sorvane_library(<folder> DEPS ...): one static library per folder of src/, made of every .cpp in it
# (sub-folders included). Headers are included as "folder/file.h" from src/.
function(sorvane_library folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_library(${folder} STATIC ${sources})
  target_include_directories(${folder} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  set(links)
  foreach(dep IN LISTS ARG_DEPS)
    if(TARGET ${dep} OR dep MATCHES "::")
      list(APPEND links ${dep})
    endif()
  endforeach()
  target_link_libraries(${folder} PUBLIC ${links})
endfunction()

# sorvane_lighten_build(<target>): compiles a test or fuzz program's own units at -O1 in an optimised
# build. They are most of the build's units, and -O1 makes them noticeably cheaper while the game
# libraries they link (the code under test) stay at the build's own level.
function(sorvane_lighten_build target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
endfunction()

# sorvane_unity_build(<target>): compiles a test program's files a few to a unit. Each test file is
# small next to the standard and GoogleTest headers it includes, so joining them pays those headers
# once per batch rather than once per file. A file with its own compile definitions or options is
# compiled alone (CMake leaves it out of the batches).
function(sorvane_unity_build target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
endfunction()

# The processors a run of the game in an end-to-end test keeps busy at most, declared (CTest's
# PROCESSORS) so that CTest starts no more tests at once than the processors it was given hold: the
# drawing thread, which also rasterises (llvmpipe's LP_NUM_THREADS=0, set for the tests that draw:
# Mesa 22's rasterizer threads free a fence one of them still signals, which corrupts the heap now
# and then), and, while it waits for them, the skinning worker pool (one thread fewer than the
# machine's processors, at least two: two on the two-processor machines CI runs on).
set(SORVANE_E2E_PROCESSORS 2)

# sorvane_test(<folder> LABEL <label> [TIMEOUT <seconds>] LIBS ...): one test executable per folder of
# tests/; TIMEOUT is the time budget of each of its tests in the test runner.
function(sorvane_test folder)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  string(REPLACE "/" "_" name "test_${folder}")
  add_executable(${name} ${sources})
  sorvane_lighten_build(${name})
  sorvane_unity_build(${name})
  set(links)
  foreach(dep IN LISTS ARG_LIBS)
    if(TARGET ${dep} OR dep MATCHES "::")
      list(APPEND links ${dep})
    endif()
  endforeach()
  # test_paths names the source and build folders (SORVANE_SOURCE_DIR, SORVANE_BINARY_DIR).
  target_link_libraries(${name} PRIVATE ${links} test_paths GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  set(environment)
  if(ARG_LABEL MATCHES "^(render|e2e)$")
    # The software GL driver rasterises on the drawing thread (see SORVANE_E2E_PROCESSORS).
    list(APPEND environment "LP_NUM_THREADS=0")
  endif()
  if(SORVANE_SANITIZE AND ARG_LABEL MATCHES "^(render|e2e)$")
    # Mesa's GL driver keeps a few small blocks to process exit, which LeakSanitizer reports without
    # a usable stack; tests that make a GL context check memory errors but not leaks.
    list(APPEND environment "ASAN_OPTIONS=detect_leaks=0")
  endif()
  set(properties LABELS ${ARG_LABEL})
  if(ARG_LABEL STREQUAL "e2e")
    # Each end-to-end test plays the game for tens of seconds: a parallel run starts them first, so
    # that none is left running alone at the end (later runs order tests by their measured times).
    # It says how many processors it keeps busy (see SORVANE_E2E_PROCESSORS).
    #
    # The test's time limit is also given to the test (SORVANE_TEST_TIME_LIMIT), which keeps each
    # game run's deadline inside it (tests/e2e/game_run.h): a run that hangs is stopped and reported
    # by the test, not cut off with the test by CTest. Without TIMEOUT it is the test presets' limit.
    set(limit ${ARG_TIMEOUT})
    if(NOT limit)
      set(limit 300)
      if(SORVANE_SANITIZE OR SORVANE_THREAD_SANITIZE)
        set(limit 600)
      endif()
    endif()
    list(APPEND environment "SORVANE_TEST_TIME_LIMIT=${limit}")
    list(APPEND properties COST 1000 PROCESSORS ${SORVANE_E2E_PROCESSORS} TIMEOUT ${limit})
  elseif(ARG_TIMEOUT)
    list(APPEND properties TIMEOUT ${ARG_TIMEOUT})
  endif()
  gtest_discover_tests(${name} PROPERTIES ${properties} DISCOVERY_TIMEOUT 60)
  # gtest_discover_tests passes a property's first value only; the environment, a list, is set on
  # the discovered tests (the list named ${name}_TESTS) by a file CTest reads after them.
  if(environment)
    set(file "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
    file(WRITE "${file}" "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${environment}\")\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
  endif()
endfunction()

# sorvane_bench(<name> [GAME_CONTENT] LIBS ...): a Google Benchmark program from bench/<name>.cpp.
# GAME_CONTENT: it reads the built sample game, found through SORVANE_BINARY_DIR.
function(sorvane_bench name)
  cmake_parse_arguments(ARG "GAME_CONTENT" "" "LIBS" ${ARGN})
  if(NOT TARGET benchmark::benchmark)
    return()
  endif()
  add_executable(bench_${name} ${PROJECT_SOURCE_DIR}/bench/${name}.cpp)
  target_link_libraries(bench_${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  target_include_directories(bench_${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  if(ARG_GAME_CONTENT)
    add_dependencies(bench_${name} game_content)
    target_compile_definitions(bench_${name} PRIVATE SORVANE_BINARY_DIR="${PROJECT_BINARY_DIR}")
  endif()
endfunction()
