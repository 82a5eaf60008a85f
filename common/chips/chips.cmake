# The cartridge co-processors and the add-on support: the table of chip hooks,
# then one folder per chip.
target_sources(velmor_core PRIVATE
  common/chips/chips.cpp
  common/chips/packfiles.cpp
)
include(common/chips/bsx/bsx.cmake)
include(common/chips/c4/c4.cmake)
include(common/chips/dsp/dsp.cmake)
include(common/chips/obc1/obc1.cmake)
include(common/chips/sa1/sa1.cmake)
include(common/chips/sdd1/sdd1.cmake)
include(common/chips/seta/seta.cmake)
include(common/chips/spc7110/spc7110.cmake)
include(common/chips/srtc/srtc.cmake)
include(common/chips/superfx/superfx.cmake)
