/*
 * Moves whole files between disk and memory for the platform tests, in binary mode so that CR LF
 * pairs pass unchanged in both directions.
 */
#include "tests/platform/support.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <unistd.h>

#include "tests/support/files.h"

std::string TempFolder()
{
  return MakeTempFolder();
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
  // Zero bytes survive the detour through a string, whose length is counted.
  std::string text = ReadText(path);
  return std::vector<uint8_t>(text.begin(), text.end());
}
