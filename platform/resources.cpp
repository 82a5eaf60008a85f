/*
 * Finds menus, accelerators, icons, dialogs and bitmaps by number in the one table set that
 * SetModuleResources installs. Only the pointer is kept, so results point into the caller's
 * tables, and before the installation every search gives null.
 */
#include "platform/resources.h"

namespace plat
{
namespace
{

const ModuleResources* g_resources = nullptr;

} // namespace

void SetModuleResources(const ModuleResources* resources)
{
  g_resources = resources;
}

const MenuTemplate* FindMenuTemplate(int resource)
{
  if (!g_resources)
    return nullptr;
  // A linear search; when an id occurs twice the first entry wins.
  for (const MenuResource& entry : g_resources->menus)
  {
    if (entry.id == resource)
      return entry.menu;
  }
  return nullptr;
}

const std::vector<Accelerator>* FindAcceleratorTable(int resource)
{
  if (!g_resources)
    return nullptr;
  for (const AcceleratorResource& entry : g_resources->accelerators)
  {
    if (entry.id == resource)
      return entry.table;
  }
  return nullptr;
}

const IconImage* FindIcon(int resource)
{
  if (!g_resources)
    return nullptr;
  for (const IconResource& entry : g_resources->icons)
  {
    // The address lies inside the vector's element, so adding icons later could leave callers with
    // a dangling pointer.
    if (entry.id == resource)
      return &entry.image;
  }
  return nullptr;
}

const DialogTemplate* FindDialogTemplate(int resource)
{
  if (!g_resources)
    return nullptr;
  for (const DialogResource& entry : g_resources->dialogs)
  {
    if (entry.id == resource)
      return entry.dialog;
  }
  return nullptr;
}

const IconImage* FindBitmap(int resource)
{
  if (!g_resources)
    return nullptr;
  for (const IconResource& entry : g_resources->bitmaps)
  {
    if (entry.id == resource)
      return &entry.image;
  }
  return nullptr;
}

} // namespace plat
