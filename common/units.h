#pragma once

// Which optional units of the core are built in this tree.  The headless
// runner uses them to say when an option's unit does not exist yet.
extern const bool RENDERER_BUILT;
extern const bool SOUND_BUILT;

// The archive readers: until they exist the loader says that the archive
// type is not supported yet.  ARCHIVE_READERS_BUILT stands for the LHA and
// RAR readers.
extern const bool ZIP_READER_BUILT;
extern const bool ARCHIVE_READERS_BUILT;
extern const bool CAB_READER_BUILT;
