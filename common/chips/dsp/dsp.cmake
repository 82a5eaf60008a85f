# The DSP chip port with the DSP-1 and the DSP-2.
target_sources(velmor_core PRIVATE
  common/chips/dsp/dsp1.cpp
  common/chips/dsp/dsp1_math.cpp
  common/chips/dsp/dsp2.cpp
)
