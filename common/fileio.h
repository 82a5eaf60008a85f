#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// How the program reads and writes the files it keeps (saved states, movies,
// cheats, save RAM, clock files and logs) and the files a user puts beside a
// game (BIOS images, graphics packs, patches).  Every such file is read
// whole through ReadWholeFile and written whole through ReplaceFileWith.
//
// Only regular files are read.  A FIFO would block the open until a writer
// came (and the program with it), a device may never end, and a directory
// is no file; each of them is refused before anything is read from it.

// "a directory", "a FIFO (named pipe)", "a device", "a socket" or "not a
// regular file" for such a name; null for a regular file and for a name that
// does not exist (opening it then reports that).  The one test of what a
// name refers to: ReadWholeFile makes it, and so do the readers that stream
// a file (cartridge images and their archives, SPC files) before they open
// one.
const char* DescribeSpecialFile(const char* path);

enum class FileRead : uint8_t
{
  OK,        // the whole file is in the buffer
  MISSING,   // nothing of that name (or no name)
  SPECIAL,   // a directory, FIFO, device or socket: refused, never read
  TOO_LARGE, // longer than the caller's limit: refused rather than held
  FAILED,    // it does not open (no permission), or a read fails or ends
             // before the file's size (the file changed while it was read)
};

// Reads the whole regular file `path`, of at most `limit` bytes, into
// `bytes`.  Anything but FileRead::OK leaves `bytes` empty.
FileRead ReadWholeFile(const char* path, size_t limit, std::vector<uint8_t>* bytes);

// Why a ReadWholeFile of `path` gave nothing, as the end of a sentence that
// names the file: "does not exist", "is a FIFO (named pipe)", "is too
// large", "cannot be read".  The text lives in a buffer of the function's
// own until the next call.
const char* DescribeFileRead(FileRead result, const char* path);

// Writes `size` bytes to a temporary file beside `path` (its name plus
// ".tmp"), puts them on the disk and renames the file over `path`: the old
// file is replaced only by a complete new one, and a failed write leaves it
// as it was.
bool ReplaceFileWith(const char* path, const uint8_t* data, size_t size);

// Puts a written and closed file's data on the disk before it is renamed
// over an old one, so that a crash or power cut right after the rename
// leaves the new file whole rather than empty.  False when it cannot.
bool SyncFileToDisk(const char* path);
