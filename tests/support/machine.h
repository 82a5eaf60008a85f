#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/files.h"

// Test support: cartridge images built in memory, the machine driven
// in-process through the headless host, and the runner driven as a process.

// A LoROM image of `size` bytes filled with `fill`, with a valid header at
// $7FC0 (title, map mode $20, checksum) and every vector pointing at $8000.
std::vector<uint8_t> MakeLoRomImage(size_t size = 0x8000, uint8_t fill = 0xEA,
                                    const char* title = "VELMOR TEST");
// Copies `code` into a LoROM image at CPU address $00:8000 + offset.
void PutLoRomCode(std::vector<uint8_t>& image, uint32_t offset, const std::vector<uint8_t>& code);
// Recomputes the header checksum and complement of a LoROM or HiROM image.
void FixHeaderChecksum(std::vector<uint8_t>& image, uint32_t header_offset);

// A synthetic Satellaview BIOS: 1 MB whose every byte is a function of its
// offset, so that a test can tell where a piece of it landed.
uint8_t SatellaviewBiosByte(uint32_t offset);
std::vector<uint8_t> MakeSatellaviewBios();
// A fresh folder whose "BIOS" sub-folder holds that BIOS as BSXBIOS.BIN:
// Satellaview titles loaded from the folder find it.
std::string MakeFolderWithSatellaviewBios();

// Starts the machine once per process (sound off unless asked) and loads an
// image; fails the calling test on error.
void StartTestMachine(bool sound = false);
bool LoadTestImage(const std::vector<uint8_t>& image, const char* name = "test.sfc");

std::string FixturePath(const std::string& file);

struct ProcessResult
{
  int status = -1; // exit status, or -1 when it did not exit normally
  std::string out;
  std::string err;
  double cpu_seconds =
      0; // user and system time the process used: steadier than the wall clock on a busy machine
};
// Runs the runner with `args`; a run that outlasts `time_limit_seconds`
// (when given) is ended, and its status is then -1.  `environment` holds
// NAME=VALUE settings the run gets beside this process's own.
ProcessResult RunVelmorRun(const std::vector<std::string>& args, unsigned time_limit_seconds = 0,
                           const std::vector<std::string>& environment = {});
// Runs `folder`/game.sfc and then each of the archives in `folder` through
// the runner for 60 frames: every archive must leave the work RAM the plain
// image leaves.
void ExpectArchivesRunAsTheirImage(const std::string& folder, const std::vector<std::string>& archives);

// A 24-bit picture read back from a PPM file.
struct PpmImage
{
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  uint32_t Pixel(int x, int y) const
  {
    size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return (uint32_t{rgb[i]} << 16) | (uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
  }
};
bool ReadPpm(const std::string& path, PpmImage* image);
// The 16-bit samples of a WAV file the runner wrote (its 44-byte header
// skipped), interleaved as stored.
std::vector<int16_t> ReadWavSamples(const std::string& path);
