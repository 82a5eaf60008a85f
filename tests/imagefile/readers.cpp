/*
 * Runs outside decoders through the shell and hands their results to the tests, as pictures or as
 * text. Converted files are written beside the input, under names made from its path.
 */
#include "tests/imagefile/readers.h"

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>

int Shell(const std::string& command)
{
  const int status = std::system(command.c_str());
  // A command ended by a signal gives -1, which no exit status can equal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool DecodeWithPil(const std::string& path, PpmImage* image)
{
  // Debian's python3 has PIL; another python3 found first on PATH may not.
  const std::string out = path + ".pil.ppm";
  const std::string command = "/usr/bin/python3 -c \"import sys; from PIL import Image; "
                              "Image.open(sys.argv[1]).convert('RGB').save(sys.argv[2], 'PPM')\" '" +
                              path + "' '" + out + "'";
  return Shell(command) == 0 && ReadPpm(out, image);
}

bool DecodeWithNetpbm(const std::string& tool, const std::string& path, PpmImage* image)
{
  const std::string any = path + "." + tool + ".pnm", out = path + "." + tool + ".ppm";
  // The converter may write a grey or bitmap format, so ppmtoppm turns its result into the PPM
  // that ReadPpm() is given.
  return Shell(tool + " '" + path + "' >'" + any + "' 2>/dev/null && ppmtoppm <'" + any + "' >'" + out +
               "' 2>/dev/null") == 0 &&
         ReadPpm(out, image);
}

std::string Output(const std::string& command)
{
  std::string text;
  if (std::FILE* pipe = popen((command + " 2>&1").c_str(), "r"))
  {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
      text.append(buffer, n);
    // The exit status is dropped, so callers must judge by the text.
    pclose(pipe);
  }
  return text;
}
