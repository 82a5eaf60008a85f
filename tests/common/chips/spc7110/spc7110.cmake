# Tests of common/chips/spc7110/.
target_sources(common-tests PRIVATE
  tests/common/chips/spc7110/spc7110_fixture_test.cpp
  tests/common/chips/spc7110/spc7110_freeze_test.cpp
  tests/common/chips/spc7110/spc7110_images.cpp
  tests/common/chips/spc7110/spc7110_pack_test.cpp
  tests/common/chips/spc7110/spc7110_rtc_test.cpp
  tests/common/chips/spc7110/spc7110_test.cpp
)
velmor_add_fixture_rom(spc7110_clock CONFIG spc7110.cfg HEADER 0xFFC0)
