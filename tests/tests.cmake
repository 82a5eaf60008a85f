include(GoogleTest)

# One test executable per top-level folder; CTest lists every case by name.
add_library(velmor_test_files STATIC tests/support/files.cpp)
target_include_directories(velmor_test_files PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(velmor_test_files PUBLIC GTest::gtest)

add_library(velmor_test_support STATIC tests/support/machine.cpp)
target_link_libraries(velmor_test_support PUBLIC velmor_headless velmor_test_files GTest::gtest)
target_compile_definitions(velmor_test_support PUBLIC
  VELMOR_FIXTURE_DIR="${VELMOR_FIXTURE_DIR}"
  VELMOR_RUN_PATH="$<TARGET_FILE:velmor-run>")

add_executable(common-tests)
target_link_libraries(common-tests PRIVATE velmor_test_support GTest::gtest_main)
add_dependencies(common-tests fixture-roms velmor-run)
include(tests/common/machine.cmake)
include(tests/common/cpu/cpu.cmake)
include(tests/common/cart/cart.cmake)
include(tests/common/chips/chips.cmake)
include(tests/common/io/io.cmake)
include(tests/common/render/render.cmake)
include(tests/common/sound/sound.cmake)
include(tests/common/states/states.cmake)
gtest_discover_tests(common-tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)

add_executable(extras-tests)
target_link_libraries(extras-tests PRIVATE velmor_test_support GTest::gtest_main)
add_dependencies(extras-tests fixture-roms velmor-run)
include(tests/extras/extras.cmake)
gtest_discover_tests(extras-tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)

add_executable(filters-tests)
target_link_libraries(filters-tests PRIVATE velmor_core velmor_test_files GTest::gtest_main)
include(tests/filters/filters.cmake)
gtest_discover_tests(filters-tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)

add_executable(imagefile-tests)
target_link_libraries(imagefile-tests PRIVATE velmor_test_support GTest::gtest_main)
add_dependencies(imagefile-tests fixture-roms velmor-run)
include(tests/imagefile/imagefile.cmake)
gtest_discover_tests(imagefile-tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)

add_executable(tools-tests)
target_link_libraries(tools-tests PRIVATE velmor_test_support GTest::gtest_main)
add_dependencies(tools-tests fixture-roms velmor-run)
include(tests/tools/tools.cmake)
gtest_discover_tests(tools-tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)

include(tests/archive/archive.cmake)

# The core and the portable libraries never reach into the front end.
add_test(NAME layering.core-includes-no-front-end
  COMMAND ${CMAKE_SOURCE_DIR}/tools/check-includes.sh ${CMAKE_SOURCE_DIR})
# GTK is included by the desktop host's own files alone.
add_test(NAME layering.gtk-only-in-the-desktop-host
  COMMAND ${CMAKE_SOURCE_DIR}/tools/check-gtk-includes.sh ${CMAKE_SOURCE_DIR})

if(VELMOR_BUILD_FRONTEND)
  add_executable(platform-tests)
  target_link_libraries(platform-tests PRIVATE velmor_platform velmor_resources velmor_test_files GTest::gtest_main)
  include(tests/platform/platform.cmake)
  gtest_discover_tests(platform-tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)

  add_executable(win-tests)
  target_link_libraries(win-tests PRIVATE velmor_frontend velmor_test_files GTest::gtest_main)
  target_compile_definitions(win-tests PRIVATE VELMOR_FIXTURE_DIR="${VELMOR_FIXTURE_DIR}"
    VELMOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}" VELMOR_XVFB_SESSION="${CMAKE_SOURCE_DIR}/tools/xvfb-session"
    VELMOR_PATH="$<TARGET_FILE:velmor>" VELMOR_RUN_PATH="$<TARGET_FILE:velmor-run>")
  add_dependencies(win-tests fixture-roms velmor velmor-run)
  include(tests/win/win.cmake)
  gtest_discover_tests(win-tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)

  # The README's demo command works from a fresh clone: ./velmor builds the
  # demo it names (the check walks Ninja's build graph).
  if(CMAKE_GENERATOR MATCHES "Ninja")
    add_test(NAME readme.velmor-builds-the-demo
      COMMAND ${CMAKE_SOURCE_DIR}/tools/check-velmor-script.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  endif()
endif()

# Every C++ source is formatted as the root .clang-format says.
add_test(NAME layering.sources-are-formatted COMMAND ${CMAKE_SOURCE_DIR}/tools/format-check)
