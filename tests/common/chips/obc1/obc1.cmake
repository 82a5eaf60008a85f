# Tests of common/chips/obc1/.
target_sources(common-tests PRIVATE
  tests/common/chips/obc1/obc1_test.cpp
)
