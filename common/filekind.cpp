#include "common/filekind.h"

#include <sys/stat.h>

const char* DescribeSpecialFile(const char* path)
{
  struct stat info;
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
