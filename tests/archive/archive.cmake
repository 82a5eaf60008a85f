# Tests of archive/: the zip, LHA, RAR and Cabinet readers, their decoders and
# the archive picker, on
# fixtures made at test time by Debian's archive tools and by small encoders
# of our own whose output those tools check.
add_executable(archive-tests)
target_link_libraries(archive-tests PRIVATE velmor_test_support GTest::gtest_main)
add_dependencies(archive-tests fixture-roms velmor-run)
target_sources(archive-tests PRIVATE
  tests/archive/archive_test.cpp
  tests/archive/cabfixtures.cpp
  tests/archive/cabinet_test.cpp
  tests/archive/codes.cpp
  tests/archive/damaged_test.cpp
  tests/archive/legacy_test.cpp
  tests/archive/lha_test.cpp
  tests/archive/lhafixtures.cpp
  tests/archive/lzx_test.cpp
  tests/archive/rar_test.cpp
  tests/archive/rarfixtures.cpp
  tests/archive/sjis_test.cpp
  tests/archive/zip_test.cpp
  tests/archive/zipfixtures.cpp
)
gtest_discover_tests(archive-tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
