#pragma once

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/headless.h"

// Runs the whole front end (WinMain) on the headless host in a fresh folder
// that is both the current folder and the settings folder (velmor.ini).
class FrontEndTest : public ::testing::Test
{
protected:
  void SetUp() override;
  void TearDown() override;
  // Steps run at the program's pumps, in order (see plat::AddScriptStep).
  int Run(const std::vector<std::string>& args, std::vector<std::function<bool()>> steps = {},
          const plat::HeadlessConfig& config = {});
  std::string Ini() const { return folder + "/velmor.ini"; }
  std::string folder;
};

std::string FixturePath(const std::string& file);
// A 32 KB LoROM image whose program loops at $8000, with `sram_code` as the
// header's save-RAM size code (bytes = 1 KB << code).
std::vector<uint8_t> MakeLoopRom(uint8_t sram_code = 0);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& data);
size_t FileSize(const std::string& path);
// A step that waits until `frames` more frames were emulated.
std::function<bool()> WaitFrames(uint64_t frames);
// A step that waits until `ms` more virtual milliseconds passed.
std::function<bool()> WaitMs(uint32_t ms);
// A step that runs `action` once.
std::function<bool()> Do(std::function<void()> action);

// Messages handed straight to the main window's procedure, as the message
// loop would dispatch them.
plat::LRESULT SendToMain(plat::UINT message, plat::WPARAM wParam = 0, plat::LPARAM lParam = 0);
void SendCommand(uint32_t id, plat::LPARAM parameter = 0);
// WM_KEYDOWN of `vk` with Ctrl and Shift held as given (released again after).
void PressKey(int vk, bool ctrl = false, bool shift = false);
std::string MainTitle();
