# The archive readers: LHA, RAR and Cabinet archives holding cartridge images.
target_sources(velmor_core PRIVATE
  archive/archive_stub.cpp
)
