# The sound unit: SPC700, sound DSP and SPC files.
target_sources(velmor_core PRIVATE
  common/sound/apu.cpp
  common/sound/brrmix.cpp
  common/sound/echo.cpp
  common/sound/envelope.cpp
  common/sound/sounddsp.cpp
  common/sound/spc700_ops_alu.cpp
  common/sound/spc700_ops_bit.cpp
  common/sound/spc700_ops_branch.cpp
  common/sound/spc700_ops_load.cpp
  common/sound/spc700_tables.cpp
  common/sound/spcfile.cpp
)
