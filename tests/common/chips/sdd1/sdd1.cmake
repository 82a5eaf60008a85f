# Tests of common/chips/sdd1/.
target_sources(common-tests PRIVATE
  tests/common/chips/sdd1/sdd1_decompress_test.cpp
  tests/common/chips/sdd1/sdd1_encoder.cpp
  tests/common/chips/sdd1/sdd1_test.cpp
)
