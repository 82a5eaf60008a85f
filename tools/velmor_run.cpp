// velmor-run: the headless runner.  Loads a cartridge, runs it for a number of
// frames with scripted pad input, writes the requested dumps of the final
// state and prints one closing line with the frames run and the emulated
// frames per second.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/cart/memmap.h"
#include "common/host.h"
#include "common/render/gfx.h"
#include "common/render/pixform.h"
#include "common/settings.h"
#include "common/sound/apu.h"
#include "common/states/cheats.h"
#include "common/states/freezefile.h"
#include "common/states/movie.h"
#include "common/units.h"
#include "imagefile/screenshot.h"
#include "tools/frame_filter.h"
#include "tools/headless_host.h"

namespace
{

// The text goes to stderr, so stdout carries just the run's own lines. It is printed both for
// --help, which then exits with 0, and for a bad command line, which exits with 2.
void PrintUsage()
{
  std::fprintf(stderr,
               "usage: velmor-run ROM [--frames N] [--vram FILE] [--wram FILE] [--sram FILE]\n"
               "                  [--frame FILE.ppm] [--audio FILE.wav] [--input FILE] [--no-sound]\n"
               "                  [--no-render] [--no-idle-skip] [--spc FILE.spc] [--filter NAME]\n"
               "                  [--screenshot FILE] [--hires] [--host-time SECONDS]\n"
               "                  [--load-state FILE] [--save-state FILE] [--save-sram FILE]\n"
               "                  [--record-movie FILE.m0t | --play-movie FILE.m0t]\n"
               "ROM may be a plain or gzip image, a zip, LHA (.lzh) or RAR archive (or RAR volume\n"
               "set) or a Cabinet file holding one, or an SPC sound file (.spc, .sp1-.sp9), which\n"
               "is played.\n"
               "--filter shows the --frame picture through a display filter, as the window does on a\n"
               "true-colour desktop: hq2x, lq2x, 2xsai, super2xsai, supereagle, scale2xsai, tv, double\n"
               "or scanlines.  --screenshot writes the last frame as the window's screenshot command\n"
               "does, in the format of the file's extension (.bmp, .pcx, .gif, .png; others BMP).\n"
               "--input: one line per frame of pad-1 buttons (B Y Select Start Up Down Left Right\n"
               "A X L R) and game-code keys (VmxKey1 next code, VmxKey2 apply or release,\n"
               "VmxKey3 previous code), the keys pressed before the frame runs.\n"
               "--hires draws BG modes 5 and 6, pseudo-hi-res and interlace at their size (512 wide,\n"
               "448 or 478 lines interlaced), as the window does with hi-res on.\n"
               "The game's cheat file (.cht beside it) is read and its cheats applied; one that\n"
               "is there but cannot be read (a FIFO, a directory) is an error.\n"
               "--load-state loads a freeze file (saved state; also of the older format, or a\n"
               "foreign save state) before the first frame; a state that cannot be loaded is an\n"
               "error.  --save-state writes one after the last frame.\n"
               "--record-movie records the frames run as an input movie: the state before the\n"
               "first frame goes to FILE's name with the extension .m0s, the movie to FILE when\n"
               "the run ends.  --play-movie loads that start state and plays FILE back; the run\n"
               "prints \"Movie Play Finished\" when the movie ends before the last frame.\n"
               "--save-sram writes the save RAM file (.srm, with the state a clock chip keeps behind\n"
               "the save RAM) after the last frame, as the window does when it closes.\n"
               "--host-time: the host clock the cartridges' clock chips follow stands at SECONDS\n"
               "(since 1970-01-01 UTC) for the whole run, instead of the real time.\n");
}

// Appends one entry to both lists for each line, so an index means the same frame in both: the
// third line of the script fills words[2] and keys[2]. It stops at the first line ParseInputLine
// refuses. The lists then still hold the lines before it, so a caller must not use them after
// false.
bool ReadInputScript(const char* path, std::vector<uint16_t>* words, std::vector<std::vector<uint8_t>>* keys)
{
  std::ifstream in(path);
  if (!in)
  {
    std::fprintf(stderr, "velmor-run: cannot read input script \"%s\"\n", path);
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line))
  {
    // Counted before the parse, so the error message names the line as an editor numbers it, from
    // 1.
    number++;
    uint16_t word;
    std::vector<uint8_t> presses;
    if (!ParseInputLine(line, &word, &presses))
    {
      std::fprintf(stderr, "velmor-run: %s:%d: unknown button name in \"%s\"\n", path, number, line.c_str());
      return false;
    }
    words->push_back(word);
    keys->push_back(std::move(presses));
  }
  return true;
}

// The movie keys' status texts, as the window shows them in its title.
void PrintNewStatusTexts()
{
  // Keeps its value between calls, so a call prints just the texts added since the last one. With
  // two texts the first call prints both and leaves 2 here; a third text is then the only one the
  // next call prints. This relies on the list growing and never being shortened.
  static size_t printed = 0;
  const std::vector<std::string>& texts = HeadlessStatusTexts();
  for (; printed < texts.size(); printed++)
    std::printf("velmor-run: %s\n", texts[printed].c_str());
}

} // namespace

// Runs in a fixed order: parse the options, read the script, start the machine, load cartridge,
// state and movie, run the frames, write the outputs, shut down. A mistake in the command line
// returns 2, a failed load or write returns 1. After the run a failed output doesn't stop the
// others; it is remembered in ok.
int main(int argc, char** argv)
{
  const char* rom = nullptr;
  long frames = 60;
  const char* vram_path = nullptr;
  const char* wram_path = nullptr;
  const char* sram_path = nullptr;
  const char* frame_path = nullptr;
  const char* audio_path = nullptr;
  const char* input_path = nullptr;
  const char* spc_path = nullptr;
  const char* filter_name = nullptr;
  const char* screenshot_path = nullptr;
  const char* load_state_path = nullptr;
  const char* save_state_path = nullptr;
  const char* save_sram_path = nullptr;
  const char* record_movie_path = nullptr;
  const char* play_movie_path = nullptr;
  HeadlessOptions options;
  bool idle_skip = true;
  bool fixed_host_time = false;
  long long host_time = 0;

  for (int i = 1; i < argc; i++)
  {
    const char* arg = argv[i];
    // Takes the argument after the option and moves the loop's i past it, so the value is not
    // looked at again as an option or a ROM name. With nothing left it ends the process itself,
    // because a return here would leave just the lambda.
    auto value = [&](const char** out)
    {
      if (i + 1 >= argc)
      {
        std::fprintf(stderr, "velmor-run: %s needs a value\n", arg);
        std::exit(2);
      }
      *out = argv[++i];
    };
    if (!std::strcmp(arg, "--frames"))
    {
      const char* text;
      value(&text);
      char* end;
      frames = std::strtol(text, &end, 10);
      // strtol stops at the first character it can't use, so "12x" leaves end at the "x" and is
      // refused. Zero is accepted: no frame runs and the outputs show the state right after
      // loading.
      if (*end || frames < 0)
      {
        std::fprintf(stderr, "velmor-run: --frames takes a whole number, not \"%s\"\n", text);
        return 2;
      }
    }
    else if (!std::strcmp(arg, "--host-time"))
    {
      const char* text;
      value(&text);
      char* end;
      host_time = std::strtoll(text, &end, 10);
      // The second test catches an empty value, where end already points at the closing zero
      // although no digit was read. Negative values pass and mean a time before 1970.
      if (*end || end == text)
      {
        std::fprintf(stderr, "velmor-run: --host-time takes a whole number of seconds, not \"%s\"\n", text);
        return 2;
      }
      // A flag of its own is needed because every number, 0 included, is a valid time, so
      // host_time can't mark "not given".
      fixed_host_time = true;
    }
    else if (!std::strcmp(arg, "--vram"))
      value(&vram_path);
    else if (!std::strcmp(arg, "--wram"))
      value(&wram_path);
    else if (!std::strcmp(arg, "--sram"))
      value(&sram_path);
    else if (!std::strcmp(arg, "--frame"))
      value(&frame_path);
    else if (!std::strcmp(arg, "--audio"))
      value(&audio_path);
    else if (!std::strcmp(arg, "--input"))
      value(&input_path);
    else if (!std::strcmp(arg, "--spc"))
      value(&spc_path);
    else if (!std::strcmp(arg, "--filter"))
    {
      value(&filter_name);
      // Tested while parsing, so a misspelt name ends the program before a game is loaded and run
      // for nothing.
      if (!IsDisplayFilterName(filter_name))
      {
        std::fprintf(stderr, "velmor-run: unknown filter \"%s\"\n", filter_name);
        PrintUsage();
        return 2;
      }
    }
    else if (!std::strcmp(arg, "--screenshot"))
      value(&screenshot_path);
    else if (!std::strcmp(arg, "--load-state"))
      value(&load_state_path);
    else if (!std::strcmp(arg, "--save-state"))
      value(&save_state_path);
    else if (!std::strcmp(arg, "--save-sram"))
      value(&save_sram_path);
    else if (!std::strcmp(arg, "--record-movie"))
      value(&record_movie_path);
    else if (!std::strcmp(arg, "--play-movie"))
      value(&play_movie_path);
    else if (!std::strcmp(arg, "--no-sound"))
      options.sound = false;
    else if (!std::strcmp(arg, "--no-render"))
      options.render = false;
    else if (!std::strcmp(arg, "--no-idle-skip"))
      idle_skip = false;
    else if (!std::strcmp(arg, "--hires"))
      options.hires = true;
    else if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h"))
    {
      PrintUsage();
      return 0;
    }
    else if (arg[0] == '-' && arg[1] == '-')
    {
      // Reached after all known names have been compared. Only a double dash counts as an option
      // here: an argument with a single dash, apart from -h, goes on to the branches below and is
      // taken as the ROM name.
      std::fprintf(stderr, "velmor-run: unknown option %s\n", arg);
      PrintUsage();
      return 2;
    }
    else if (!rom)
      rom = arg;
    else
    {
      std::fprintf(stderr, "velmor-run: more than one ROM given (%s)\n", arg);
      return 2;
    }
  }
  if (!rom)
  {
    PrintUsage();
    return 2;
  }
  // The code further down relies on at most one of the two being set: it keeps a single movie path
  // and picks the record or the play key by testing one pointer.
  if (record_movie_path && play_movie_path)
  {
    std::fprintf(stderr, "velmor-run: --record-movie and --play-movie exclude each other\n");
    return 2;
  }
  // Just a warning: the run goes on, the file is still written and the exit code is not affected.
  if (frame_path && !RENDERER_BUILT)
    std::fprintf(stderr, "velmor-run: the picture renderer is not built yet; %s will be blank\n", frame_path);
  if (audio_path && !SOUND_BUILT)
    std::fprintf(stderr, "velmor-run: the sound unit is not built yet; %s will be silent\n", audio_path);

  // The window's filters work in the RGB565 layout on a true-colour
  // desktop; the filtered picture is drawn in it from the start.
  if (filter_name)
    options.pixel_format = PIXEL_FORMAT_RGB565;

  // Read before the machine is started, so a bad script can return at once with nothing to shut
  // down.
  std::vector<uint16_t> script;
  std::vector<std::vector<uint8_t>> key_script;
  if (input_path && !ReadInputScript(input_path, &script, &key_script))
    return 1;

  if (!HeadlessStart(options))
  {
    std::fprintf(stderr, "velmor-run: cannot allocate the emulated machine's memory\n");
    return 1;
  }
  // Set before the cartridge is loaded, so a read of the host clock during loading already gets
  // the fixed time.
  if (fixed_host_time)
    HeadlessSetHostTime(host_time);
  // The cartridge set-up takes the idle-loop skip from this setting.
  if (!idle_skip)
    g_Settings.IdleLoopSkipSetting = 0;
  // A cheat file beside the game takes effect, as in the window with Apply
  // Cheats on.
  g_Settings.ApplyCheats = 1;
  if (!HeadlessLoadCartridge(rom))
  {
    std::fprintf(stderr, "velmor-run: cannot load \"%s\": %s\n", rom, HeadlessLastMessage().c_str());
    return 1;
  }
  // A cheat file that is there but cannot be read: the run would go
  // without the cheats it was asked to apply.
  if (const char* why = DescribeUnreadCheatFile())
  {
    std::fprintf(stderr, "velmor-run: %s\n", why);
    HeadlessShutdown();
    return 1;
  }
  // Both lists are moved from here and in the next line, so neither may be used again below.
  HeadlessSetPadScript(std::move(script));
  HeadlessSetGameCodeKeyScript(std::move(key_script));
  if (load_state_path)
  {
    // The count before the load tells a new message from an old one. If it goes from 3 to 4, the
    // last message belongs to this load; if it stays at 3, the last one is about something earlier
    // and the fixed text is printed instead.
    const size_t shown = HeadlessMessages().size();
    if (!LoadFreezeFile(load_state_path))
    {
      // The last message the load showed says why; a file that does not open
      // shows none.
      const bool said = HeadlessMessages().size() > shown;
      std::fprintf(stderr, "velmor-run: cannot load the state \"%s\": %s\n", load_state_path,
                   said ? HeadlessMessages().back().c_str() : "the file does not open");
      HeadlessShutdown();
      return 1;
    }
  }

  const char* movie_path = record_movie_path ? record_movie_path : play_movie_path;
  if (movie_path)
  {
    // Must come before MovieFilePath is asked, since the start state's name follows from this one:
    // "run.m0t" gives "run.m0s". For a recording named "run.m0s" both names are equal, which the
    // next test refuses.
    HeadlessSetMovieFile(movie_path);
    // A movie named with the start state's suffix would be written over
    // the state it plays from.
    if (record_movie_path && std::strcmp(MovieFilePath(MOVIE_START_STATE), movie_path) == 0)
    {
      std::fprintf(stderr, "velmor-run: the movie \"%s\" would be its own start state: name it .m0t\n",
                   movie_path);
      return 2;
    }
    // Counted again, so messages from loading the cartridge or a freeze file are not mistaken for
    // the movie's reason.
    const size_t shown = HeadlessMessages().size();
    // The key press gives no result here; whether it worked is read from MovieActive() afterwards.
    // The status texts are printed before that test, so they appear on failure too.
    PressMovieKey(record_movie_path ? MOVIE_KEY_RECORD : MOVIE_KEY_PLAY);
    PrintNewStatusTexts();
    if (!MovieActive())
    {
      // The last message the keys showed says why; a start state that does
      // not open shows none.
      const std::string why =
          HeadlessMessages().size() > shown
              ? HeadlessMessages().back()
              : std::string("its start state \"") + MovieFilePath(MOVIE_START_STATE) +
                    (record_movie_path ? "\" cannot be written or loaded" : "\" cannot be loaded");
      // The colon is left out when the reason is an empty text, so the line doesn't end in a bare
      // ": ".
      std::fprintf(stderr, "velmor-run: cannot %s the movie \"%s\"%s%s\n",
                   record_movie_path ? "record" : "play", movie_path, why.empty() ? "" : ": ", why.c_str());
      HeadlessShutdown();
      return 1;
    }
  }

  // The measured span holds just the frames, without loading or writing files. The steady clock
  // never steps back, so a change of the system time can't spoil the result.
  auto start = std::chrono::steady_clock::now();
  if (play_movie_path)
  {
    // Frame by frame, to tell when the movie ends.
    for (long n = 0; n < frames; n++)
    {
      // Read before the frame and compared after it: the end of the movie is the one frame where
      // this goes from set to clear. Later frames start with it clear, so the message is printed
      // once, while the run still goes on to the requested number of frames.
      const bool playing = g_Movie.Playing != 0;
      HeadlessRunFrames(1);
      if (playing && !g_Movie.Playing && g_Gfx.infoMessage)
        std::printf("velmor-run: %s\n", g_Gfx.infoMessage);
    }
  }
  else
    HeadlessRunFrames(static_cast<int>(frames));
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  bool ok = true;
  if (record_movie_path)
  {
    const size_t shown = HeadlessMessages().size();
    // A recording that is no longer active has nothing to stop, so StopMovie is not called for it.
    // Otherwise the movie has to be stopped here, before the shutdown, and a false result makes
    // the run fail.
    if (MovieActive() && !StopMovie())
    {
      std::fprintf(stderr, "velmor-run: cannot write the movie \"%s\"%s%s\n", record_movie_path,
                   HeadlessMessages().size() > shown ? ": " : "",
                   HeadlessMessages().size() > shown ? HeadlessMessages().back().c_str() : "");
      ok = false;
    }
  }
  // A null path means the dump was not asked for and is skipped without an error. The lambda
  // changes ok by reference, so a single failed dump is enough for exit code 1.
  auto dump = [&](const char* path, const void* data, size_t size, const char* what)
  {
    if (path && !WriteBinaryFile(path, data, size))
    {
      std::fprintf(stderr, "velmor-run: cannot write the %s dump to \"%s\"\n", what, path);
      ok = false;
    }
  };
  dump(vram_path, g_Memory.VideoRam, VIDEO_RAM_SIZE, "video RAM");
  dump(wram_path, g_Memory.WorkRam, WORK_RAM_SIZE, "work RAM");
  // The mask is the size less one: 0x1FFF gives 8192 bytes. A mask of 0 means no save RAM, so the
  // size must be 0 and not 1.
  size_t sram_size = g_Memory.SaveRamMask ? static_cast<size_t>(g_Memory.SaveRamMask) + 1 : 0;
  dump(sram_path, g_Memory.SaveRam, sram_size, "save RAM");
  CapturedFrame filtered;
  // A failed filter skips the PPM file, so an unfiltered or empty picture is not written in its
  // place. Without --frame the filter is not run at all.
  if (frame_path && filter_name && !FilterLastFrame(filter_name, &filtered))
  {
    std::fprintf(stderr, "velmor-run: the last frame cannot go through the filter %s\n", filter_name);
    ok = false;
  }
  else if (frame_path && !WritePpmFile(frame_path, filter_name ? filtered : HeadlessLastFrame()))
  {
    std::fprintf(stderr, "velmor-run: cannot write the frame to \"%s\"\n", frame_path);
    ok = false;
  }
  if (audio_path && !WriteWavFile(audio_path, HeadlessAudio(), HeadlessAudioRate()))
  {
    std::fprintf(stderr, "velmor-run: cannot write the sound to \"%s\"\n", audio_path);
    ok = false;
  }
  // The second parameter asks for the sound to stay muted after the dump, as DumpSpcFile of the
  // window passes it; a headless run doesn't ask for it.
  if (spc_path && !WriteSpcDumpFile(spc_path, false))
  {
    std::fprintf(stderr, "velmor-run: cannot write the SPC dump to \"%s\"\n", spc_path);
    ok = false;
  }

  if (save_state_path && !SaveFreezeFile(save_state_path))
  {
    std::fprintf(stderr, "velmor-run: cannot write the state to \"%s\"\n", save_state_path);
    ok = false;
  }

  if (save_sram_path && !g_Memory.WriteSaveRamFile(save_sram_path))
  {
    std::fprintf(stderr, "velmor-run: cannot write the save RAM file \"%s\" (does the cartridge keep one?)\n",
                 save_sram_path);
    ok = false;
  }

  if (screenshot_path)
  {
    // The front end's factory screenshot settings.
    g_ScreenshotOptions = {};
    // The assignment above clears every option, so just the two set here are on, whatever the
    // settings held before.
    g_ScreenshotOptions.ReduceTheColorTo256IfWithin = 1;
    g_ScreenshotOptions.ImagefileHiresStretch = 1;
    if (!SaveScreenshot(screenshot_path))
    {
      std::fprintf(stderr, "velmor-run: cannot write the screenshot to \"%s\"\n", screenshot_path);
      ok = false;
    }
  }

  // The guard keeps a run too short to measure, such as one of no frames, from dividing by zero.
  // For example, 600 frames in 2.5 seconds give 240.0.
  double fps = seconds > 0 ? frames / seconds : 0.0;
  std::printf("velmor-run: %ld frames, %.1f emulated frames per second\n", frames, fps);
  // Has to come last, since the outputs above read the machine's memory, picture and sound.
  HeadlessShutdown();
  return ok ? 0 : 1;
}
