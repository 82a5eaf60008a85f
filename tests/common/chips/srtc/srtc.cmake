# Tests of common/chips/srtc/.
target_sources(common-tests PRIVATE
  tests/common/chips/srtc/srtc_fixture_test.cpp
  tests/common/chips/srtc/srtc_test.cpp
)
velmor_add_fixture_rom(srtc_clock)
