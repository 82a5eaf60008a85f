# Tests of extras/.
target_sources(extras-tests PRIVATE
  tests/common/cart/cart_images.cpp
  tests/extras/cdaudio_test.cpp
  tests/extras/gamecode_cart.cpp
  tests/extras/gamecodes_japan_test.cpp
  tests/extras/gamecodes_north_america_test.cpp
  tests/extras/gamecodes_test.cpp
)
velmor_add_fixture_rom(gamecodes_rockman_x_jp)
velmor_add_fixture_rom(gamecodes_smashtv_na)
velmor_add_fixture_rom(gamecodes_smw_jp)
velmor_add_fixture_rom(gamecodes_smw_na)
