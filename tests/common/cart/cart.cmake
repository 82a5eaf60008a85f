# Tests of common/cart/.
target_sources(common-tests PRIVATE
  tests/common/cart/cart_images.cpp
  tests/common/cart/loader_test.cpp
  tests/common/cart/loadzip_test.cpp
  tests/common/cart/memmap_test.cpp
  tests/common/cart/memmaps_test.cpp
  tests/common/cart/romsetup_test.cpp
  tests/common/cart/sram_test.cpp
  tests/common/cart/titlefix_test.cpp
)
velmor_add_fixture_rom(sram_counter)
velmor_add_fixture_rom(cart_map35)
