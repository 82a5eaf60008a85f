target_sources(tools-tests PRIVATE
  tests/imagefile/readers.cpp
  tests/tools/demo_test.cpp
  tests/tools/filter_option_test.cpp
  tests/tools/velmor_run_test.cpp
)
velmor_add_fixture_rom(demo CONFIG lorom_1mbit.cfg)
# The demo is also run in the windowed program when it is built.
if(VELMOR_BUILD_FRONTEND)
  target_compile_definitions(tools-tests PRIVATE VELMOR_PATH="$<TARGET_FILE:velmor>"
    VELMOR_XVFB_SESSION="${CMAKE_SOURCE_DIR}/tools/xvfb-session")
  add_dependencies(tools-tests velmor)
endif()
