# Tests of common/chips/.
target_sources(common-tests PRIVATE
  tests/common/chips/chips_test.cpp
)
include(tests/common/chips/sa1/sa1.cmake)
include(tests/common/chips/superfx/superfx.cmake)
include(tests/common/chips/srtc/srtc.cmake)
include(tests/common/chips/obc1/obc1.cmake)
include(tests/common/chips/seta/seta.cmake)
include(tests/common/chips/bsx/bsx.cmake)
