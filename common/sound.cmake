# The sound unit: SPC700, sound DSP and SPC files.
target_sources(velmor_core PRIVATE
  common/apu.cpp
  common/brrmix.cpp
  common/echo.cpp
  common/envelope.cpp
  common/sounddsp.cpp
  common/spc700_ops_alu.cpp
  common/spc700_ops_bit.cpp
  common/spc700_ops_branch.cpp
  common/spc700_ops_load.cpp
  common/spc700_tables.cpp
  common/spcfile.cpp
)
