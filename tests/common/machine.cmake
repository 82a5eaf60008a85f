# Tests of the machine as a whole.
target_sources(common-tests PRIVATE
  tests/common/reset_test.cpp
)
