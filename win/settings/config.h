#pragma once

#include <string>
#include <vector>

// The INI configuration file: read once at start-up into the settings
// records, written back key by key at exit.  A missing file, or one whose
// [option] RevID is not CONFIG_REVISION, is first replaced by the commented
// template; the values then fill its empty keys at exit.  One table
// (config_keys.cpp) names every key, with its setting, its kind, its factory
// default, the values it takes and its comment; the reader, the writer and
// the template walk it.

constexpr int CONFIG_REVISION = 69;

void ReadConfigFile();
void WriteConfigFile();
// The file in use (empty when no file is used in this run).
const std::string& ConfigFilePath();
bool ConfigFileUnusable();
// The commented template: every section and key with an empty value.
std::string ConfigTemplate();

// What a key's value is in the file.
enum ConfigValueForm
{
  CONFIG_NUMBER, // decimal
  CONFIG_TEXT,   // a path
  CONFIG_FOLDER, // a folder, taken only when it exists
};

// One key of the file, as the reader and the writer take it.
struct ConfigKeyInfo
{
  std::string Section;
  std::string Key;
  ConfigValueForm Form;
  int Default; // the factory value as the file writes it; CONFIG_NO_DEFAULT when none is a plain number
  int Low;     // the numbers the reader takes
  int High;
};
constexpr int CONFIG_NO_DEFAULT = -2147483647 - 1;

// Every key, numbered keys and the five pad sections spelled out, in the
// order of the reader and the writer.
std::vector<ConfigKeyInfo> ListConfigKeys();
