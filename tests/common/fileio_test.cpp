/*
 * Checks reading a stored file whole under a size limit, and replacing a stored file whole. Both
 * tests work on real objects in a temporary folder of their own rather than on mocks. The read
 * test walks a table that ties each kind of path to its result code, the bytes handed back and the
 * words for the message. The replace test writes one file, replaces it, then blocks a second
 * replacement and checks what is left.
 */
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "common/fileio.h"
#include "tests/support/files.h"

// The one reader of stored files: what it takes, what it refuses before it
// reads a byte (and why, in the words the messages use), and the writer
// beside it.

namespace
{

TEST(ReadWholeFile, TakesRegularFilesUpToTheLimitAndRefusesTheRest)
{
  const std::string folder = MakeTempFolder();
  const std::vector<uint8_t> ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  ASSERT_TRUE(WriteFileBytes(folder + "/ten", ten));
  ASSERT_TRUE(WriteFileBytes(folder + "/empty", {}));
  // Opening a FIFO for reading blocks until a writer appears, so a reader that opened it before
  // looking at its type would hang this test instead of failing it.
  ASSERT_EQ(::mkfifo((folder + "/fifo").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir((folder + "/dir").c_str(), 0700), 0);
  // A socket bound to a name in the folder.
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = folder + "/sock";
  // Strictly less: copy() adds no terminator, so the name needs one of the zeroed bytes of
  // sun_path after it.
  ASSERT_LT(socket_path.size(), sizeof(address.sun_path));
  socket_path.copy(address.sun_path, socket_path.size());
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ASSERT_EQ(::symlink((folder + "/ten").c_str(), (folder + "/link").c_str()), 0);
  ASSERT_EQ(::symlink((folder + "/fifo").c_str(), (folder + "/fifo-link").c_str()), 0);

  struct Case
  {
    const char* what;
    std::string path;
    // Largest size accepted, in bytes and inclusive: the ten-byte file passes with 10 and is
    // refused with 9.
    size_t limit;
    FileRead result;
    std::vector<uint8_t> bytes;
    const char* why; // DescribeFileRead's words
  } cases[] = {
      {"a file", folder + "/ten", 100, FileRead::OK, ten, "was read"},
      {"a file of the limit's size", folder + "/ten", 10, FileRead::OK, ten, "was read"},
      {"one byte over the limit", folder + "/ten", 9, FileRead::TOO_LARGE, {}, "is too large"},
      {"an empty file", folder + "/empty", 0, FileRead::OK, {}, "was read"},
      {"a link to a file", folder + "/link", 100, FileRead::OK, ten, "was read"},
      {"nothing of that name", folder + "/none", 100, FileRead::MISSING, {}, "does not exist"},
      {"a name inside a file", folder + "/ten/x", 100, FileRead::MISSING, {}, "does not exist"},
      {"a FIFO", folder + "/fifo", 100, FileRead::SPECIAL, {}, "is a FIFO (named pipe)"},
      {"a link to a FIFO", folder + "/fifo-link", 100, FileRead::SPECIAL, {}, "is a FIFO (named pipe)"},
      {"a directory", folder + "/dir", 100, FileRead::SPECIAL, {}, "is a directory"},
      {"a device", "/dev/zero", 100, FileRead::SPECIAL, {}, "is a device"},
      {"a socket", socket_path, 100, FileRead::SPECIAL, {}, "is a socket"},
      {"no name", "", 100, FileRead::MISSING, {}, "does not exist"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = {0xEE}; // what a refusal must not leave
    EXPECT_EQ(ReadWholeFile(c.path.c_str(), c.limit, &bytes), c.result);
    // The empty file needs the clearing too: its read succeeds, and the 0xEE must still be gone.
    EXPECT_EQ(bytes, c.bytes);
    EXPECT_STREQ(DescribeFileRead(c.result, c.path.c_str()), c.why);
  }
  ::close(sock);
  // A null path stays out of the table because Case holds a std::string, which cannot be built
  // from null.
  std::vector<uint8_t> bytes;
  EXPECT_EQ(ReadWholeFile(nullptr, 100, &bytes), FileRead::MISSING);
}

TEST(ReplaceFileWith, ReplacesTheFileWholeOrLeavesIt)
{
  const std::string folder = MakeTempFolder();
  const std::string path = folder + "/kept";
  ASSERT_TRUE(WriteFileBytes(path, {1, 2, 3}));
  const std::vector<uint8_t> next = {9, 8, 7, 6};
  EXPECT_TRUE(ReplaceFileWith(path.c_str(), next.data(), next.size()));
  EXPECT_EQ(ReadFileBytes(path), next);
  EXPECT_NE(::access((path + ".tmp").c_str(), F_OK), 0) << "no temporary file is left";
  // A write that cannot finish (the temporary file's name is taken by a
  // folder) leaves the old file as it was.
  ASSERT_EQ(::mkdir((path + ".tmp").c_str(), 0700), 0);
  const std::vector<uint8_t> lost = {5};
  EXPECT_FALSE(ReplaceFileWith(path.c_str(), lost.data(), lost.size()));
  // The content to keep is that of the last successful replacement, not the first three bytes.
  EXPECT_EQ(ReadFileBytes(path), next);
}

} // namespace
