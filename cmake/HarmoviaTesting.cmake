# Helpers that give every subsystem's tests the same shape.
find_package(GTest)
find_package(benchmark QUIET)

# hv_add_gtest(NAME test_x SOURCES a.cpp ... LIBS hv_x ... LABELS unit|gui|midi|sound [FIXTURES fixture])
# GUI tests run on Qt's offscreen platform; every test gets its own temporary HOME so that
# nothing touches the developer's real settings file.
function(hv_add_gtest)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS;FIXTURES" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(NOT T_LIBS MATCHES "hv_test_main")
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest_main)
  endif()
  # One CTest test an executable: the environment list reaches it whole (gtest_discover_tests
  # keeps only the first entry of a list-valued ENVIRONMENT), and fixtures are honoured.
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}"
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HV_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output;JACK_NO_START_SERVER=1;ASAN_OPTIONS=detect_leaks=0")
  if(T_FIXTURES)
    set_tests_properties(${T_NAME} PROPERTIES FIXTURES_REQUIRED "${T_FIXTURES}")
  endif()
endfunction()

# hv_add_benchmark(NAME bench_x SOURCES ... LIBS ...): reports, never fails the build; run with `make bench`.
function(hv_add_benchmark)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT benchmark_FOUND)
    return()
  endif()
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
  set_property(GLOBAL APPEND PROPERTY HV_BENCHMARKS ${B_NAME})
endfunction()
