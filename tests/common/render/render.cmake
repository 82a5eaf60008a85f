# Tests of common/render/.
target_sources(common-tests PRIVATE
  tests/common/render/bglayers_test.cpp
  tests/common/render/clipwin_test.cpp
  tests/common/render/colourops_test.cpp
  tests/common/render/gfx_test.cpp
  tests/common/render/hires_test.cpp
  tests/common/render/mode7_test.cpp
  tests/common/render/pixform_test.cpp
  tests/common/render/render_rom_test.cpp
  tests/common/render/render_test.cpp
  tests/common/render/render_scene.cpp
  tests/common/render/screentext_test.cpp
  tests/common/render/sprites_test.cpp
  tests/common/render/tile_test.cpp
  tests/common/render/tilerast_math_test.cpp
  tests/common/render/tilerast_test.cpp
)
velmor_add_fixture_rom(render_mode0)
velmor_add_fixture_rom(render_mode1)
velmor_add_fixture_rom(render_mosaic)
velmor_add_fixture_rom(render_sprite_row)
velmor_add_fixture_rom(render_mode7_hdma)
velmor_add_fixture_rom(render_mode7_vram)
velmor_add_fixture_rom(bench_render)
velmor_add_fixture_rom(render_interlace)
velmor_add_fixture_rom(render_interlace_rows)
velmor_add_fixture_rom(render_sprite_interlace)
velmor_add_fixture_rom(render_pseudohires)
velmor_add_fixture_rom(render_pseudohires_math)
velmor_add_fixture_rom(bench_colourmath)
velmor_add_fixture_rom(bench_mode7)
velmor_add_fixture_rom(bench_offset)
# Targets without SSE2 draw through the one-pixel paths: they must keep
# building (a syntax check of the units that use the eight-pixel lanes).
add_test(NAME render.portable-paths-build
  COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only -U__SSE2__ -I${CMAKE_SOURCE_DIR}
    ${CMAKE_SOURCE_DIR}/common/render/render.cpp
    ${CMAKE_SOURCE_DIR}/common/render/compose.cpp
    ${CMAKE_SOURCE_DIR}/common/render/mathpass.cpp
    ${CMAKE_SOURCE_DIR}/common/render/pseudohires.cpp
    ${CMAKE_SOURCE_DIR}/common/render/tilerast.cpp
    ${CMAKE_SOURCE_DIR}/common/render/tilerast_math.cpp
    ${CMAKE_SOURCE_DIR}/common/render/mode7.cpp
    ${CMAKE_SOURCE_DIR}/common/render/mode7_plane.cpp
    ${CMAKE_SOURCE_DIR}/common/render/bglayers.cpp)
