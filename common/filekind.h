#pragma once

// The loaders look at what a name refers to before they open it: a FIFO
// would block the open until a writer comes, a device may never end, and a
// directory cannot be read as a file.

// "a directory", "a FIFO (named pipe)", "a device", "a socket" or "not a
// regular file" for such a name; null for a regular file and for a name that
// does not exist (opening it then reports that).
const char* DescribeSpecialFile(const char* path);

// Puts a written and closed file's data on the disk before it is renamed
// over an old one, so that a crash or power cut right after the rename
// leaves the new file whole rather than empty.  False when it cannot.
bool SyncFileToDisk(const char* path);
