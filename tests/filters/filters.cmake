# Tests of the 2x display filters.
target_sources(filters-tests PRIVATE
  tests/filters/golden_test.cpp
  tests/filters/hq2x_test.cpp
  tests/filters/sai2x_test.cpp
  tests/filters/sai2x_resample_test.cpp
  tests/filters/scaler_test.cpp
  tests/filters/tvmode_test.cpp
)

# The same tests again on the filters built without their vector paths, so
# that the portable code that other processors run is checked here too.
add_executable(filters-portable-tests
  filters/hq2x.cpp
  filters/sai2x.cpp
  filters/sai2x_resample.cpp
  filters/scaler.cpp
  filters/tvmode.cpp
  tests/filters/golden_test.cpp
  tests/filters/hq2x_test.cpp
  tests/filters/sai2x_test.cpp
  tests/filters/sai2x_resample_test.cpp
)
target_compile_definitions(filters-portable-tests PRIVATE VELMOR_PORTABLE_FILTERS)
target_link_libraries(filters-portable-tests PRIVATE velmor_core GTest::gtest_main)
gtest_discover_tests(filters-portable-tests TEST_PREFIX portable. DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
