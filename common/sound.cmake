# The sound unit: SPC700, sound DSP and SPC files.
target_sources(velmor_core PRIVATE
  common/apu_stub.cpp
)
