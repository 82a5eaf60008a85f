# Tests of common/io/.
target_sources(common-tests PRIVATE
  tests/common/io/controls_test.cpp
  tests/common/io/cpuio_test.cpp
  tests/common/io/dma_test.cpp
  tests/common/io/hdma_test.cpp
  tests/common/io/io_fixture_test.cpp
  tests/common/io/ppu_test.cpp
)
velmor_add_fixture_rom(io_dma)
velmor_add_fixture_rom(io_dma_unused)
velmor_add_fixture_rom(io_dma_hdma)
velmor_add_fixture_rom(io_hdma)
velmor_add_fixture_rom(io_joypad)
velmor_add_fixture_rom(io_math)
velmor_add_fixture_rom(io_timers)
velmor_add_fixture_rom(io_timer_enable)
