# Tests of common/chips/bsx/.
target_sources(common-tests PRIVATE
  tests/common/chips/bsx/bsx_images_test.cpp
  tests/common/chips/bsx/bsx_titles_test.cpp
)
target_sources(common-tests PRIVATE tests/common/chips/bsx/addon_fixture_test.cpp)
velmor_add_fixture_rom(bsx_title)
velmor_add_fixture_rom(sufami_bios)
velmor_add_fixture_rom(zero_title)
