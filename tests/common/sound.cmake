# Tests of the sound unit.
target_sources(common-tests PRIVATE
  tests/common/apu_test.cpp
  tests/common/spc700_test.cpp
)
