# Fixture ROMs: 65816 programs under tests/roms/, assembled and linked with
# ca65/ld65 at build time.  No built image is kept in the repository.
set(VELMOR_FIXTURE_DIR ${CMAKE_BINARY_DIR}/tests/roms)
file(MAKE_DIRECTORY ${VELMOR_FIXTURE_DIR})
add_custom_target(fixture-roms ALL)

# Fills in a linked image's header checksum, so the fixtures load as good
# cartridges ("checksum ok" in the ROM-information line).
add_executable(fixture-checksum ${CMAKE_SOURCE_DIR}/tools/fixture_checksum.cpp)

# Super FX programs (tests/roms/*.fx) are assembled by the table-driven
# assembler tests/roms/fxasm.py into flat binaries that a fixture includes
# with .incbin.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(VELMOR_FXASM ${CMAKE_SOURCE_DIR}/tests/roms/fxasm.py)

# velmor_add_fixture_rom(NAME [CONFIG file.cfg] [EXT .sfc] [HEADER offset] [FX program.fx...])
# HEADER is the image offset of the internal header (0x7FC0 by default).
function(velmor_add_fixture_rom name)
  cmake_parse_arguments(ARG "" "CONFIG;EXT;HEADER" "FX" ${ARGN})
  if(NOT ARG_CONFIG)
    set(ARG_CONFIG lorom.cfg)
  endif()
  if(NOT ARG_EXT)
    set(ARG_EXT .sfc)
  endif()
  if(NOT ARG_HEADER)
    set(ARG_HEADER 0x7FC0)
  endif()
  set(src ${CMAKE_SOURCE_DIR}/tests/roms/${name}.s)
  set(obj ${VELMOR_FIXTURE_DIR}/${name}.o)
  set(out ${VELMOR_FIXTURE_DIR}/${name}${ARG_EXT})
  set(cfg ${CMAKE_SOURCE_DIR}/tests/roms/${ARG_CONFIG})
  file(GLOB incs ${CMAKE_SOURCE_DIR}/tests/roms/*.inc)
  set(fx_bins)
  foreach(fx ${ARG_FX})
    get_filename_component(fx_name ${fx} NAME_WE)
    set(bin ${VELMOR_FIXTURE_DIR}/${fx_name}.bin)
    if(NOT TARGET fixture-fx-${fx_name})
      add_custom_command(OUTPUT ${bin}
        COMMAND ${Python3_EXECUTABLE} ${VELMOR_FXASM} ${CMAKE_SOURCE_DIR}/tests/roms/${fx} -o ${bin}
        DEPENDS ${CMAKE_SOURCE_DIR}/tests/roms/${fx} ${VELMOR_FXASM}
        COMMENT "Assembling Super FX program ${fx}"
        VERBATIM)
      add_custom_target(fixture-fx-${fx_name} DEPENDS ${bin})
    endif()
    list(APPEND fx_bins ${bin})
  endforeach()
  add_custom_command(OUTPUT ${out}
    COMMAND ${CA65} --cpu 65816 -I ${CMAKE_SOURCE_DIR}/tests/roms --bin-include-dir ${VELMOR_FIXTURE_DIR}
      -o ${obj} ${src}
    COMMAND ${LD65} -C ${cfg} -o ${out} ${obj}
    COMMAND $<TARGET_FILE:fixture-checksum> ${out} ${ARG_HEADER}
    DEPENDS ${src} ${cfg} ${incs} ${fx_bins} fixture-checksum
    COMMENT "Assembling fixture ${name}${ARG_EXT}"
    VERBATIM)
  add_custom_target(fixture-${name} DEPENDS ${out})
  add_dependencies(fixture-roms fixture-${name})
endfunction()

# The assembler checks its own encodings.
if(VELMOR_BUILD_TESTS)
  add_test(NAME fxasm.encodings COMMAND ${Python3_EXECUTABLE} ${VELMOR_FXASM} --self-test)
endif()
