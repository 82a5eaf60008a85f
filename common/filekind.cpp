/*
 * Names what a path refers to from its stat mode alone, and flushes a finished file through a
 * descriptor of its own.
 */
#include "common/filekind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char* DescribeSpecialFile(const char* path)
{
  struct stat info;
  // stat follows symbolic links, so a link to a directory counts as a directory.
  if (!path || ::stat(path, &info) != 0 || S_ISREG(info.st_mode))
    return nullptr;
  if (S_ISDIR(info.st_mode))
    return "a directory";
  if (S_ISFIFO(info.st_mode))
    return "a FIFO (named pipe)";
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
    return "a device";
  if (S_ISSOCK(info.st_mode))
    return "a socket";
  return "not a regular file";
}

bool SyncFileToDisk(const char* path)
{
  const int fd = ::open(path, O_RDONLY);
  if (fd < 0)
    return false;
  const bool synced = ::fsync(fd) == 0;
  // close stands first so that the descriptor is released even when fsync failed.
  return ::close(fd) == 0 && synced;
}
