# Tests of the io unit.
target_sources(common-tests PRIVATE
  tests/common/ppu_test.cpp
)
target_sources(common-tests PRIVATE
  tests/common/cpuio_test.cpp
  tests/common/dma_test.cpp
)
target_sources(common-tests PRIVATE
  tests/common/hdma_test.cpp
)
target_sources(common-tests PRIVATE
  tests/common/controls_test.cpp
  tests/common/pixform_test.cpp
)
target_sources(common-tests PRIVATE
  tests/common/io_fixture_test.cpp
)
velmor_add_fixture_rom(io_dma)
velmor_add_fixture_rom(io_hdma)
velmor_add_fixture_rom(io_joypad)
velmor_add_fixture_rom(io_math)
velmor_add_fixture_rom(io_timers)
velmor_add_fixture_rom(io_timer_enable)
