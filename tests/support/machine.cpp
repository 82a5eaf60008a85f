/*
 * Builds synthetic cartridge and BIOS images, runs them in this process or in a separate runner
 * program, and reads back what a run produced. Image builders finish with the header checksum, so
 * the bytes must be in place before it is computed. The runner is started by fork and exec, with
 * its output, exit status and processor time gathered into one result. The picture and sound
 * readers turn dumped files into plain arrays for comparison.
 */
#include "tests/support/machine.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tools/headless_host.h"

uint8_t SatellaviewBiosByte(uint32_t offset)
{
  // Mixes in the page and the 32 KB bank, so that a read from the wrong bank shows up: offset 0
  // gives 0x00, while 0x8000 gives 0x80 ^ 0x11 = 0x91.
  return static_cast<uint8_t>(offset ^ (offset >> 8) * 3 ^ (offset >> 15) * 17);
}

std::vector<uint8_t> MakeSatellaviewBios()
{
  std::vector<uint8_t> bios(0x100000);
  for (uint32_t n = 0; n < bios.size(); n++)
    bios[n] = SatellaviewBiosByte(n);
  return bios;
}

std::string MakeFolderWithSatellaviewBios()
{
  const std::string folder = MakeTempFolder();
  mkdir((folder + "/BIOS").c_str(), 0755);
  EXPECT_TRUE(WriteFileBytes(folder + "/BIOS/BSXBIOS.BIN", MakeSatellaviewBios()));
  return folder;
}

std::vector<uint8_t> MakeLoRomImage(size_t size, uint8_t fill, const char* title)
{
  // The size must be at least 0x8000, because the header and vectors fill 0x7FC0 to 0x7FFF.
  std::vector<uint8_t> image(size, fill);
  uint8_t* header = image.data() + 0x7FC0;
  // The title field is 21 bytes, padded with spaces; a longer title is cut, and no terminator is
  // stored.
  std::memset(header, ' ', 21);
  std::memcpy(header, title, std::min<size_t>(std::strlen(title), 21));
  header[0x15] = 0x20; // LoROM, slow
  header[0x16] = 0x00; // ROM only
  uint8_t size_code = 0;
  // Finds the smallest power of two in KB that holds the image: 0x8000 bytes give code 5, and 48
  // KB rounds up to 6.
  while ((1024u << size_code) < size)
    size_code++;
  header[0x17] = size_code;
  header[0x18] = 0x00; // no save RAM
  header[0x19] = 0x01; // North America
  header[0x1A] = 0x33;
  header[0x1B] = 0x00;
  // Native and emulation vectors all point at $8000.
  for (int vector = 0x24; vector < 0x40; vector += 2)
  {
    header[vector] = 0x00;
    header[vector + 1] = 0x80;
  }
  FixHeaderChecksum(image, 0x7FC0);
  return image;
}

void PutLoRomCode(std::vector<uint8_t>& image, uint32_t offset, const std::vector<uint8_t>& code)
{
  // The code must fit between the offset and the end of the image, as the copy never grows it.
  std::memcpy(image.data() + offset, code.data(), code.size());
  FixHeaderChecksum(image, 0x7FC0);
}

void FixHeaderChecksum(std::vector<uint8_t>& image, uint32_t header_offset)
{
  uint8_t* header = image.data() + header_offset;
  // These placeholders add 0x1FE to the sum, and so do the final four bytes, since each byte and
  // its complement add 0xFF. The stored checksum therefore stays true after it is written.
  header[0x1C] = 0xFF;
  header[0x1D] = 0xFF;
  header[0x1E] = 0x00;
  header[0x1F] = 0x00;
  uint32_t sum = 0;
  for (uint8_t byte : image)
    sum += byte;
  // Keeps the sum modulo 65536: 0x12345 is stored as 0x2345, with the complement 0xDCBA, both low
  // byte first.
  uint16_t checksum = static_cast<uint16_t>(sum);
  uint16_t complement = static_cast<uint16_t>(~checksum);
  header[0x1C] = static_cast<uint8_t>(complement);
  header[0x1D] = static_cast<uint8_t>(complement >> 8);
  header[0x1E] = static_cast<uint8_t>(checksum);
  header[0x1F] = static_cast<uint8_t>(checksum >> 8);
}

void StartTestMachine(bool sound)
{
  HeadlessOptions options;
  options.sound = sound;
  // A failed assertion returns from this helper only; the calling test goes on unless it checks
  // for the failure itself.
  ASSERT_TRUE(HeadlessStart(options));
}

bool LoadTestImage(const std::vector<uint8_t>& image, const char* name)
{
  return HeadlessLoadCartridgeImage(image.data(), image.size(), name);
}

std::string FixturePath(const std::string& file)
{
  return std::string(VELMOR_FIXTURE_DIR) + "/" + file;
}

void ExpectArchivesRunAsTheirImage(const std::string& folder, const std::vector<std::string>& archives)
{
  ProcessResult plain =
      RunVelmorRun({folder + "/game.sfc", "--frames", "60", "--wram", folder + "/plain.bin", "--no-render"});
  // Without a good reference run the comparisons below would mean nothing, so the helper stops
  // here.
  ASSERT_EQ(plain.status, 0) << plain.err;
  std::vector<uint8_t> expected = ReadFileBytes(folder + "/plain.bin");
  for (const std::string& archive : archives)
  {
    SCOPED_TRACE(archive);
    std::string dump = folder + "/" + archive + ".bin";
    ProcessResult run =
        RunVelmorRun({folder + "/" + archive, "--frames", "60", "--wram", dump, "--no-render"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(dump), expected);
  }
}

ProcessResult RunVelmorRun(const std::vector<std::string>& args, unsigned time_limit_seconds,
                           const std::vector<std::string>& environment)
{
  ProcessResult result;
  std::string folder = MakeTempFolder();
  std::string out_path = folder + "/stdout", err_path = folder + "/stderr";
  pid_t pid = fork();
  if (pid == 0)
  {
    // Output goes to files rather than pipes, so a talkative child cannot block on a full pipe
    // while the parent waits for it.
    std::FILE* out = std::freopen(out_path.c_str(), "w", stdout);
    std::FILE* err = std::freopen(err_path.c_str(), "w", stderr);
    (void)out;
    (void)err;
    // The alarm outlives the exec: a run that hangs is ended by it.
    if (time_limit_seconds > 0)
      alarm(time_limit_seconds);
    for (const std::string& setting : environment)
    {
      // Splits at the first equals sign, so A=b=c sets A to b=c; a setting without one is skipped.
      const size_t equals = setting.find('=');
      if (equals != std::string::npos)
        setenv(setting.substr(0, equals).c_str(), setting.c_str() + equals + 1, 1);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(VELMOR_RUN_PATH));
    for (const std::string& arg : args)
      argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(VELMOR_RUN_PATH, argv.data());
    // Reached only when the exec fails. Leaving this way skips the exit handlers and buffers
    // copied from the test process.
    _exit(127);
  }
  int status = 0;
  struct rusage usage = {};
  // Reports the usage of this one child, where a total over all children would mix in earlier
  // runs.
  wait4(pid, &status, 0, &usage);
  result.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  // A run ended by a signal, the alarm included, has no exit code and gives -1.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  auto bytes = ReadFileBytes(out_path);
  result.out.assign(bytes.begin(), bytes.end());
  bytes = ReadFileBytes(err_path);
  result.err.assign(bytes.begin(), bytes.end());
  return result;
}

bool ReadPpm(const std::string& path, PpmImage* image)
{
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int max_value = 0;
  in >> magic >> image->width >> image->height >> max_value;
  if (!in || magic != "P6" || max_value != 255)
    return false;
  // Exactly one whitespace byte separates the header from the pixels. Skipping more could swallow
  // pixel bytes that look like whitespace.
  in.get();
  image->rgb.resize(static_cast<size_t>(image->width) * image->height * 3);
  in.read(reinterpret_cast<char*>(image->rgb.data()), static_cast<std::streamsize>(image->rgb.size()));
  // False when the file held fewer pixel bytes than its header promised.
  return static_cast<bool>(in);
}

std::vector<int16_t> ReadWavSamples(const std::string& path)
{
  std::vector<uint8_t> wav = ReadFileBytes(path);
  std::vector<int16_t> samples;
  // Samples are taken to start after a 44-byte header, low byte first. A shorter file gives no
  // samples, and an odd last byte is dropped.
  for (size_t i = 44; i + 1 < wav.size(); i += 2)
    samples.push_back(static_cast<int16_t>(wav[i] | (wav[i + 1] << 8)));
  return samples;
}
