#include "common/fileio.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

const char* DescribeMode(mode_t mode)
{
  if (S_ISREG(mode))
    return nullptr;
  if (S_ISDIR(mode))
    return "a directory";
  if (S_ISFIFO(mode))
    return "a FIFO (named pipe)";
  if (S_ISCHR(mode) || S_ISBLK(mode))
    return "a device";
  if (S_ISSOCK(mode))
    return "a socket";
  return "not a regular file";
}

// Reads exactly `size` bytes; false when the file ends first or a read fails.
bool ReadExactly(int fd, uint8_t* out, size_t size)
{
  size_t done = 0;
  while (done < size)
  {
    const ssize_t got = ::read(fd, out + done, size - done);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

} // namespace

const char* DescribeSpecialFile(const char* path)
{
  struct stat info;
  if (!path || ::stat(path, &info) != 0)
    return nullptr;
  return DescribeMode(info.st_mode);
}

FileRead ReadWholeFile(const char* path, size_t limit, std::vector<uint8_t>* bytes)
{
  bytes->clear();
  if (!path || !*path)
    return FileRead::MISSING;
  // The name is looked at before it is opened (a device is never opened),
  // and the file opened again after (the name may have changed between).
  // O_NONBLOCK keeps the open of a FIFO that appeared meanwhile from
  // waiting for a writer; it changes nothing for a regular file.
  struct stat info;
  if (::stat(path, &info) != 0)
    return errno == ENOENT || errno == ENOTDIR ? FileRead::MISSING : FileRead::FAILED;
  if (DescribeMode(info.st_mode))
    return FileRead::SPECIAL;
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return errno == ENOENT || errno == ENOTDIR ? FileRead::MISSING : FileRead::FAILED;
  FileRead result = FileRead::FAILED;
  if (::fstat(fd, &info) != 0)
    result = FileRead::FAILED;
  else if (DescribeMode(info.st_mode))
    result = FileRead::SPECIAL;
  else if (info.st_size < 0 || static_cast<uint64_t>(info.st_size) > limit)
    result = FileRead::TOO_LARGE;
  else
  {
    bytes->resize(static_cast<size_t>(info.st_size));
    // One byte more than the size is asked for: a file that grew while it
    // was read is not taken half.
    uint8_t probe;
    if (ReadExactly(fd, bytes->data(), bytes->size()) && !ReadExactly(fd, &probe, 1))
      result = FileRead::OK;
  }
  ::close(fd);
  if (result != FileRead::OK)
    bytes->clear();
  return result;
}

const char* DescribeFileRead(FileRead result, const char* path)
{
  static std::string text;
  switch (result)
  {
    case FileRead::OK: text = "was read"; break;
    case FileRead::MISSING: text = "does not exist"; break;
    case FileRead::SPECIAL:
    {
      const char* kind = DescribeSpecialFile(path);
      text = std::string("is ") + (kind ? kind : "not a regular file");
      break;
    }
    case FileRead::TOO_LARGE: text = "is too large"; break;
    case FileRead::FAILED: text = "cannot be read"; break;
  }
  return text.c_str();
}

bool ReplaceFileWith(const char* path, const uint8_t* data, size_t size)
{
  std::string temp = std::string(path) + ".tmp";
  std::FILE* file = std::fopen(temp.c_str(), "wb");
  if (!file)
    return false;
  bool ok = std::fwrite(data, 1, size, file) == size;
  ok = std::fflush(file) == 0 && ok;
  ok = ::fsync(fileno(file)) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  if (ok)
    ok = std::rename(temp.c_str(), path) == 0;
  if (!ok)
    std::remove(temp.c_str());
  return ok;
}

bool SyncFileToDisk(const char* path)
{
  const int fd = ::open(path, O_RDONLY);
  if (fd < 0)
    return false;
  const bool synced = ::fsync(fd) == 0;
  return ::close(fd) == 0 && synced;
}
