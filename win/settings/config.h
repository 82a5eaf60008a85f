#pragma once

#include <string>

// The INI configuration file: read once at start-up into the settings
// records, written back key by key at exit.  A missing file, or one whose
// [option] RevID is not CONFIG_REVISION, is first replaced by the commented
// template; the values then fill its empty keys at exit.

constexpr int CONFIG_REVISION = 69;

void ReadConfigFile();
void WriteConfigFile();
// The file in use (empty when no file is used in this run).
const std::string& ConfigFilePath();
bool ConfigFileUnusable();
// The commented template: every section and key with an empty value.
std::string ConfigTemplate();
