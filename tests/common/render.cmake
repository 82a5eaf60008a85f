# Tests of the render unit.
target_sources(common-tests PRIVATE
  tests/common/render_scene.cpp
  tests/common/tile_test.cpp
  tests/common/tilerast_test.cpp
  tests/common/bglayers_test.cpp
  tests/common/sprites_test.cpp
  tests/common/gfx_test.cpp
  tests/common/clipwin_test.cpp
  tests/common/tilerast_math_test.cpp
  tests/common/mode7_test.cpp
  tests/common/screentext_test.cpp
  tests/common/render_rom_test.cpp
)
velmor_add_fixture_rom(render_mode0)
velmor_add_fixture_rom(render_mode1)
velmor_add_fixture_rom(render_mosaic)
velmor_add_fixture_rom(render_sprite_row)
velmor_add_fixture_rom(render_mode7_hdma)
velmor_add_fixture_rom(bench_render)
