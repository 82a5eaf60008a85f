# Tests of the machine as a whole.
target_sources(common-tests PRIVATE
  tests/common/fileio_test.cpp
  tests/common/frame_test.cpp
  tests/common/reset_test.cpp
)
