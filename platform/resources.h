#pragma once

#include <cstdint>
#include <vector>

#include "platform/menu.h"

// The resources of the program's module as LoadMenuA, LoadAcceleratorsA,
// LoadIconA and the dialog functions find them.  The tables themselves belong to the program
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

// A dialog as a table of controls: no coordinates, only the group box a
// control sits in and its grid cell there; the host lays the groups out one
// below the other, in the order their first controls appear.
enum class ControlKind : uint8_t
{
  LABEL,         // static text
  BUTTON,        // push button
  CHECK,         // check box, toggled by a click
  RADIO,         // radio button, set by the program only
  COMBO,         // drop-down list; its entries are added by the program
  EDIT,          // one-line edit
  READONLY_EDIT, // one-line edit the user cannot type into
  PICTURE,       // a bitmap resource (its id in `picture`)
};

constexpr int IDC_STATIC = -1;

struct DialogControlTemplate
{
  int id; // IDC_STATIC for texts that are no control of their own
  ControlKind kind;
  const char* text;  // UTF-8
  const char* group; // the group box's caption, or null for none
  int row;
  int column;
  int span = 1;
  int picture = 0;
};

struct DialogTemplate
{
  const char* caption; // UTF-8
  std::vector<DialogControlTemplate> controls;
};

struct DialogResource
{
  int id;
  const DialogTemplate* dialog;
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
  std::vector<DialogResource> dialogs;
  std::vector<IconResource> bitmaps;
};

// The tables stay owned by the caller and must outlive every load.
void SetModuleResources(const ModuleResources* resources);

// Null when the module has no resource of that id.
const MenuTemplate* FindMenuTemplate(int resource);
const std::vector<Accelerator>* FindAcceleratorTable(int resource);
const IconImage* FindIcon(int resource);
const DialogTemplate* FindDialogTemplate(int resource);
const IconImage* FindBitmap(int resource);

} // namespace plat
