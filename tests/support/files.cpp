/*
 * Gives tests their own folders, whole-file byte access and a way to make writes fail as on a full
 * disk. A file that cannot be opened reads as empty, so callers see no difference between missing
 * and empty.
 */
#include "tests/support/files.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/resource.h>
#include <unistd.h>

std::string MakeTempFolder()
{
  static std::atomic<int> counter{0};
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
  for (char& c : name)
  {
    // Parameterized tests have slashes in their names, which would otherwise be taken as folders
    // that do not exist.
    if (c == '/')
      c = '_';
  }
  char pattern[512];
  std::snprintf(pattern, sizeof(pattern), "/tmp/velmor-%s-%d-%d-XXXXXX", name.c_str(),
                static_cast<int>(getpid()), counter++);
  char* made = mkdtemp(pattern);
  return made ? std::string(made) : std::string("/tmp");
}

std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& data)
{
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(out);
}

bool WriteWithFileSizeLimit(size_t bytes, const std::function<bool()>& write)
{
  rlimit saved_limit;
  if (getrlimit(RLIMIT_FSIZE, &saved_limit) != 0)
  {
    ADD_FAILURE() << "the file-size limit cannot be read";
    return write();
  }
  rlimit small = saved_limit;
  // Only the soft limit is lowered: a process without privileges could not raise the hard one
  // again afterwards.
  small.rlim_cur = bytes;
  // A write past the limit fails instead of ending the process.
  auto saved_handler = std::signal(SIGXFSZ, SIG_IGN);
  if (setrlimit(RLIMIT_FSIZE, &small) != 0)
    ADD_FAILURE() << "the file-size limit cannot be set";
  const bool result = write();
  // The limit goes back before the handler, so no write can meet the small limit while the signal
  // could end the process.
  setrlimit(RLIMIT_FSIZE, &saved_limit);
  std::signal(SIGXFSZ, saved_handler);
  return result;
}
