#include "tests/platform/support.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <unistd.h>

std::string TempFolder()
{
  static std::atomic<int> counter{0};
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
  for (char& c : name)
  {
    if (c == '/')
      c = '_';
  }
  char pattern[512];
  std::snprintf(pattern, sizeof(pattern), "/tmp/velmor-%s-%d-%d-XXXXXX", name.c_str(),
                static_cast<int>(getpid()), counter++);
  char* made = mkdtemp(pattern);
  return made ? std::string(made) : std::string("/tmp");
}

void WriteText(const std::string& path, const std::string& text)
{
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string ReadText(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
  std::string text = ReadText(path);
  return std::vector<uint8_t>(text.begin(), text.end());
}
