#include "tests/win/harness.h"

#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/app.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "platform/locale.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "tests/platform/support.h"
#include "win/frontend.h"

void FrontEndTest::SetUp()
{
  folder = TempFolder();
  ASSERT_EQ(chdir(folder.c_str()), 0);
}

void FrontEndTest::TearDown()
{
  plat::StopHeadless();
  plat::OverrideSystemLanguage(0);
  if (chdir("/") != 0)
    return;
}

int FrontEndTest::Run(const std::vector<std::string>& args, std::vector<std::function<bool()>> steps,
                      const plat::HeadlessConfig& config)
{
  plat::StartHeadless(config);
  std::vector<std::string> argv{folder + "/velmor.exe"};
  argv.insert(argv.end(), args.begin(), args.end());
  plat::SetProgramArguments(argv);
  for (auto& step : steps)
    plat::AddScriptStep(step);
  return WinMain(plat::GetModuleHandleA(nullptr), nullptr, "", 1);
}

std::string FixturePath(const std::string& file)
{
  return std::string(VELMOR_FIXTURE_DIR) + "/" + file;
}

std::vector<uint8_t> MakeLoopRom(uint8_t sram_code)
{
  std::vector<uint8_t> image(0x8000, 0xEA);
  image[0] = 0x80; // $8000: BRA $8000
  image[1] = 0xFE;
  uint8_t* header = image.data() + 0x7FC0;
  std::memset(header, ' ', 21);
  std::memcpy(header, "VELMOR LOOP", 11);
  header[0x15] = 0x20;
  header[0x16] = sram_code ? 0x02 : 0x00;
  header[0x17] = 0x05;
  header[0x18] = sram_code;
  header[0x19] = 0x01;
  header[0x1A] = 0x33;
  for (int vector = 0x24; vector < 0x40; vector += 2)
  {
    header[vector] = 0x00;
    header[vector + 1] = 0x80;
  }
  header[0x1C] = 0xFF;
  header[0x1D] = 0xFF;
  header[0x1E] = 0x00;
  header[0x1F] = 0x00;
  uint32_t sum = 0;
  for (uint8_t b : image)
    sum += b;
  uint16_t checksum = static_cast<uint16_t>(sum);
  header[0x1C] = static_cast<uint8_t>(~checksum);
  header[0x1D] = static_cast<uint8_t>(~checksum >> 8);
  header[0x1E] = static_cast<uint8_t>(checksum);
  header[0x1F] = static_cast<uint8_t>(checksum >> 8);
  return image;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& data)
{
  WriteText(path, std::string(data.begin(), data.end()));
}

size_t FileSize(const std::string& path)
{
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 ? static_cast<size_t>(info.st_size) : 0;
}

std::function<bool()> WaitFrames(uint64_t frames)
{
  auto target = std::make_shared<uint64_t>(UINT64_MAX);
  return [target, frames]
  {
    if (*target == UINT64_MAX)
      *target = FramesEmulated() + frames;
    return FramesEmulated() >= *target;
  };
}

std::function<bool()> WaitMs(uint32_t ms)
{
  auto start = std::make_shared<int64_t>(-1);
  return [start, ms]
  {
    if (*start < 0)
      *start = plat::timeGetTime();
    return plat::timeGetTime() - static_cast<uint32_t>(*start) >= ms;
  };
}

std::function<bool()> Do(std::function<void()> action)
{
  return [action]
  {
    action();
    return true;
  };
}

plat::LRESULT SendToMain(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam)
{
  return plat::SendMessageA(plat::MainWindowHandle(), message, wParam, lParam);
}

void SendCommand(uint32_t id, plat::LPARAM parameter)
{
  SendToMain(plat::WM_COMMAND, id, parameter);
}

void PressKey(int vk, bool ctrl, bool shift)
{
  plat::SetKeyDown(plat::VK_CONTROL, ctrl);
  plat::SetKeyDown(plat::VK_SHIFT, shift);
  SendToMain(plat::WM_KEYDOWN, static_cast<plat::WPARAM>(vk), 1);
  plat::SetKeyDown(plat::VK_CONTROL, false);
  plat::SetKeyDown(plat::VK_SHIFT, false);
}

std::string MainTitle()
{
  return plat::GetWindowTitle(plat::MainWindowHandle());
}
