# The archive readers: zip (with the legacy methods), and the picker with the
# LHA, RAR and Cabinet readers and their decoders.
target_sources(velmor_core PRIVATE
  archive/archive.cpp
  archive/cabinet.cpp
  archive/implode.cpp
  archive/lha.cpp
  archive/lhadecode.cpp
  archive/lzx.cpp
  archive/mszip.cpp
  archive/rar.cpp
  archive/rardecode.cpp
  archive/reduce.cpp
  archive/shrink.cpp
  archive/sjis.cpp
  archive/zip.cpp
  archive/ziplegacy.cpp
)
