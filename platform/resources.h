#pragma once

#include <cstdint>
#include <vector>

#include "platform/menu.h"

// The resources of the program's module as LoadMenuA, LoadAcceleratorsA and
// LoadIconA find them.  The tables themselves belong to the program
// (resources/); it installs them with SetModuleResources before it loads any.
namespace plat
{

struct MenuTemplate;

struct MenuTemplateItem
{
  UINT id;
  const char* label; // UTF-8; "&" marks the mnemonic, "\t" starts the shortcut column
  const MenuTemplate* popup = nullptr;
  bool separator = false;
  bool checkable = false;
  bool radio = false;
};

struct MenuTemplate
{
  std::vector<MenuTemplateItem> items;
};

// An icon: non-premultiplied ARGB pixels (alpha in bits 24-31), rows top to
// bottom, width x height.
struct IconImage
{
  int width;
  int height;
  const uint32_t* argb;
};

struct MenuResource
{
  int id;
  const MenuTemplate* menu;
};

struct AcceleratorResource
{
  int id;
  const std::vector<Accelerator>* table;
};

struct IconResource
{
  int id;
  IconImage image;
};

struct ModuleResources
{
  std::vector<MenuResource> menus;
  std::vector<AcceleratorResource> accelerators;
  std::vector<IconResource> icons;
};

// The tables stay owned by the caller and must outlive every load.
void SetModuleResources(const ModuleResources* resources);

// Null when the module has no resource of that id.
const MenuTemplate* FindMenuTemplate(int resource);
const std::vector<Accelerator>* FindAcceleratorTable(int resource);
const IconImage* FindIcon(int resource);

} // namespace plat
