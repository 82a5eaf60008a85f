# The SPC7110 and its clock.
target_sources(velmor_core PRIVATE
  common/chips/spc7110/spc7110.cpp
  common/chips/spc7110/spc7110_pack.cpp
  common/chips/spc7110/spc7110_rtc.cpp
)
