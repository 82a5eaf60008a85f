# Tests of common/chips/.
target_sources(common-tests PRIVATE
  tests/common/chips/chips_test.cpp
)
