/*
 * Runs the program's entry between creating and destroying the desktop host, which CurrentHost
 * hands out in the meantime. Before that the argument list is rebuilt with the settings path in
 * slot 0, and entry gets the others joined by single spaces.
 */
#include "platform/app.h"

#include <clocale>

#include "platform/fs.h"
#include "platform/host.h"
#include "platform/window.h"

namespace plat
{

Host* CreateDesktopHost(int* argc, char*** argv);
void DestroyDesktopHost(Host* host);

namespace
{

Host* g_current_host = nullptr;

std::vector<std::string>& Arguments()
{
  static std::vector<std::string> arguments;
  return arguments;
}

} // namespace

Host* CurrentHost()
{
  return g_current_host;
}

void SetHost(Host* host)
{
  g_current_host = host;
}

const std::vector<std::string>& GetProgramArguments()
{
  return Arguments();
}

void SetProgramArguments(std::vector<std::string> arguments)
{
  Arguments() = std::move(arguments);
}

int RunProgram(int argc, char** argv, ProgramEntry entry)
{
  std::setlocale(LC_ALL, "");
  // The addresses are passed so that the host can take out options of its own; argc and argv must
  // be read only after this call.
  Host* host = CreateDesktopHost(&argc, &argv);
  // GTK set LC_NUMERIC from the locale; number formatting stays "C".
  std::setlocale(LC_NUMERIC, "C");
  SetHost(host);
  std::vector<std::string> arguments;
  arguments.push_back(ProgramPathForSettings());
  for (int i = 1; i < argc; i++)
    arguments.push_back(argv[i]);
  SetProgramArguments(arguments);
  std::string command_line;
  for (size_t i = 1; i < arguments.size(); i++)
    command_line += (i > 1 ? " " : "") + arguments[i];
  int result = entry(GetModuleHandleA(nullptr), nullptr, command_line.c_str(), 1);
  // Cleared first, so that CurrentHost gives null and not a half-destroyed host during the
  // tear-down.
  SetHost(nullptr);
  DestroyDesktopHost(host);
  return result;
}

} // namespace plat
