# Tests of common/chips/.
target_sources(common-tests PRIVATE
  tests/common/chips/chips_test.cpp
)
include(tests/common/chips/c4/c4.cmake)
include(tests/common/chips/dsp/dsp.cmake)
include(tests/common/chips/sa1/sa1.cmake)
include(tests/common/chips/superfx/superfx.cmake)
include(tests/common/chips/sdd1/sdd1.cmake)
include(tests/common/chips/spc7110/spc7110.cmake)
include(tests/common/chips/srtc/srtc.cmake)
include(tests/common/chips/obc1/obc1.cmake)
include(tests/common/chips/seta/seta.cmake)
include(tests/common/chips/bsx/bsx.cmake)
