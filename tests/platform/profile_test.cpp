#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/profile.h"
#include "tests/platform/support.h"

using namespace plat;

namespace
{

TEST(ProfileTest, ReadsIntegersByWin32Rules)
{
  std::string file = TempFolder() + "/test.ini";
  WriteText(file, "; comment\n[Graphics]\nplain=12\nspaced =  42  \nnegative=-5\ntrailing=7abc\nletters=abc\n"
                  "empty=\nsigned=+9\nbig=4294967297\nnoequals\n;commented=3\ntwice=1\ntwice=2\n"
                  "[Other]\nelsewhere=5\n");
  struct Case
  {
    const char* section;
    const char* key;
    int fallback;
    uint32_t expected;
  } cases[] = {
      {"Graphics", "plain", 0, 12},
      {"graphics", "PLAIN", 0, 12}, // case-insensitive names
      {"Graphics", "spaced", 0, 42},
      {"Graphics", "negative", 0, static_cast<uint32_t>(-5)},
      {"Graphics", "trailing", 0, 7},
      {"Graphics", "letters", 99, 0}, // no digits reads 0
      {"Graphics", "empty", 99, 99},  // an empty value is missing
      {"Graphics", "signed", 0, 9},
      {"Graphics", "big", 0, 1}, // wraps modulo 2^32
      {"Graphics", "noequals", 77, 77},
      {"Graphics", "commented", 77, 77},
      {"Graphics", "twice", 0, 1}, // the first key wins
      {"Graphics", "elsewhere", 66, 66},
      {"Other", "elsewhere", 0, 5},
      {"Missing", "plain", -2147483647, static_cast<uint32_t>(-2147483647)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetPrivateProfileIntA(c.section, c.key, c.fallback, file.c_str()), c.expected) << c.key;
  EXPECT_EQ(GetPrivateProfileIntA("Graphics", "plain", 31, (TempFolder() + "/none.ini").c_str()), 31u);
}

TEST(ProfileTest, ReadsStringsTrimmedUnquotedAndCut)
{
  std::string file = TempFolder() + "/test.ini";
  WriteText(file, "[gui]\npath=  /games/rom.smc  \nquoted=\"/a b/c\"\nsingle='x'\nempty=\n");
  char buffer[260];
  EXPECT_EQ(GetPrivateProfileStringA("gui", "path", "", buffer, sizeof(buffer), file.c_str()), 14u);
  EXPECT_STREQ(buffer, "/games/rom.smc");
  GetPrivateProfileStringA("GUI", "quoted", "", buffer, sizeof(buffer), file.c_str());
  EXPECT_STREQ(buffer, "/a b/c");
  GetPrivateProfileStringA("gui", "single", "", buffer, sizeof(buffer), file.c_str());
  EXPECT_STREQ(buffer, "x");
  EXPECT_EQ(GetPrivateProfileStringA("gui", "empty", "fallback", buffer, sizeof(buffer), file.c_str()), 0u);
  EXPECT_STREQ(buffer, "");
  GetPrivateProfileStringA("gui", "missing", nullptr, buffer, sizeof(buffer), file.c_str());
  EXPECT_STREQ(buffer, "");
  GetPrivateProfileStringA("gui", "missing", "keep", buffer, sizeof(buffer), file.c_str());
  EXPECT_STREQ(buffer, "keep");
  char small[5];
  EXPECT_EQ(GetPrivateProfileStringA("gui", "path", "", small, sizeof(small), file.c_str()), 4u);
  EXPECT_STREQ(small, "/gam");
}

TEST(ProfileTest, WritesInPlaceKeepingEveryOtherLine)
{
  std::string file = TempFolder() + "/test.ini";
  WriteText(file, "; first line\n[sound]\n; the mode\nSoundMode=\nOther=3\n\n[option]\nRevID=\n");
  ASSERT_TRUE(WritePrivateProfileStringA("Sound", "soundmode", "10", file.c_str()));
  // A missing key goes after the last non-blank line of its section.
  ASSERT_TRUE(WritePrivateProfileStringA("sound", "Added", "1", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("option", "RevID", "69", file.c_str()));
  // A missing section is appended.
  ASSERT_TRUE(WritePrivateProfileStringA("new", "key", "value", file.c_str()));
  EXPECT_EQ(ReadText(file), "; first line\n[sound]\n; the mode\nsoundmode=10\nOther=3\nAdded=1\n\n[option]\n"
                            "RevID=69\n[new]\nkey=value\n");
}

TEST(ProfileTest, KeepsWindowsLineEndingsAndCreatesMissingFiles)
{
  std::string folder = TempFolder();
  std::string file = folder + "/crlf.ini";
  WriteText(file, "[a]\r\nx=1\r\n");
  ASSERT_TRUE(WritePrivateProfileStringA("a", "x", "2", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("a", "y", "3", file.c_str()));
  EXPECT_EQ(ReadText(file), "[a]\r\nx=2\r\ny=3\r\n");
  std::string fresh = folder + "/fresh.ini";
  ASSERT_TRUE(WritePrivateProfileStringA("s", "k", "v", fresh.c_str()));
  EXPECT_EQ(ReadText(fresh), "[s]\nk=v\n");
  // The folder is never created.
  EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "v", (folder + "/no/such/folder.ini").c_str()));
}

// Writes inside a batch change nothing on the disk until its end, where each
// file is written once, with every key; reads in between see the writes.
TEST(ProfileTest, ABatchWritesEachFileOnceAtItsEnd)
{
  std::string folder = TempFolder();
  std::string file = folder + "/batch.ini", fresh = folder + "/fresh.ini";
  const std::string old_text = "; kept\n[a]\nx=1\n";
  WriteText(file, old_text);
  BeginProfileBatch();
  ASSERT_TRUE(WritePrivateProfileStringA("a", "x", "2", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("b", "y", "3", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("s", "k", "v", fresh.c_str()));
  BeginProfileBatch(); // nested: only the outermost end writes
  ASSERT_TRUE(WritePrivateProfileStringA("a", "z", "4", file.c_str()));
  EXPECT_TRUE(EndProfileBatch());
  EXPECT_EQ(ReadText(file), old_text);
  EXPECT_EQ(std::fopen(fresh.c_str(), "rb"), nullptr);
  EXPECT_EQ(GetPrivateProfileIntA("a", "x", 0, file.c_str()), 2u);
  EXPECT_TRUE(EndProfileBatch());
  EXPECT_EQ(ReadText(file), "; kept\n[a]\nx=2\nz=4\n[b]\ny=3\n");
  EXPECT_EQ(ReadText(fresh), "[s]\nk=v\n");
  EXPECT_EQ(std::fopen((file + ".new").c_str(), "rb"), nullptr);
}

// A disk that fills up while the file is written: the new copy cannot be
// written whole, and the old file must stay as it was rather than be
// rewritten in place, where the same full disk would cut it short.  The
// child process runs with a file-size limit of the old file's size, which
// fails every write past it as a full disk does.
TEST(ProfileTest, AFullDiskKeepsTheOldFileWhole)
{
  std::string folder = TempFolder();
  std::string file = folder + "/full.ini";
  const std::string old_text = "[gui]\nLastROMFileName=a.smc\n[mine]\nKeep=this line\n";
  WriteText(file, old_text);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0)
  {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{old_text.size(), old_text.size()};
    setrlimit(RLIMIT_FSIZE, &limit);
    BOOL written =
        WritePrivateProfileStringA("gui", "LastROMFileName", "/a/much/longer/path/game.sfc", file.c_str());
    _exit(written ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write was reported as done";
  EXPECT_EQ(ReadText(file), old_text);
  EXPECT_EQ(std::fopen((file + ".new").c_str(), "rb"), nullptr) << "the new copy was left behind";
}

} // namespace
