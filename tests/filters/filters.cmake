# Tests of the 2x display filters.
target_sources(filters-tests PRIVATE
  tests/filters/golden_test.cpp
  tests/filters/hq2x_test.cpp
  tests/filters/sai2x_test.cpp
  tests/filters/scaler_test.cpp
  tests/filters/tvmode_test.cpp
)
