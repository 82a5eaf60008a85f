#pragma once

#include <vector>

#include "platform/menu.h"

// The program's resources: the menus 105 (English) and 107 (Japanese), the
// volume menu 116 and the accelerator table 106, as UTF-8 tables.
namespace plat
{

struct MenuTemplate;

struct MenuTemplateItem
{
  UINT id;
  const char* label;
  const MenuTemplate* popup = nullptr;
  bool separator = false;
  bool checkable = false;
  bool radio = false;
};

struct MenuTemplate
{
  std::vector<MenuTemplateItem> items;
};

const MenuTemplate* FindMenuTemplate(int resource);
const std::vector<Accelerator>* FindAcceleratorTable(int resource);

} // namespace plat
