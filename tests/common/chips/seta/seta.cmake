# Tests of common/chips/seta/.
target_sources(common-tests PRIVATE
  tests/common/chips/seta/seta_test.cpp
)
