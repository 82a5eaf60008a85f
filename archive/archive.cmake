# The archive readers: zip (with the legacy methods), and the picker with the
# Cabinet reader and its decoders for LHA, RAR and Cabinet archives.
target_sources(velmor_core PRIVATE
  archive/archive.cpp
  archive/cabinet.cpp
  archive/implode.cpp
  archive/lzx.cpp
  archive/mszip.cpp
  archive/reduce.cpp
  archive/shrink.cpp
  archive/sjis.cpp
  archive/zip.cpp
  archive/ziplegacy.cpp
)
