# Tests of the cart unit.
target_sources(common-tests PRIVATE
  tests/common/cart_images.cpp
  tests/common/loader_test.cpp
  tests/common/memmaps_test.cpp
  tests/common/romsetup_test.cpp
  tests/common/sram_test.cpp
  tests/common/titlefix_test.cpp
)
velmor_add_fixture_rom(sram_counter)
