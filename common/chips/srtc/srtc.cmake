# The S-RTC.
target_sources(velmor_core PRIVATE
  common/chips/srtc/srtc.cpp
)
