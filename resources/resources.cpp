/*
 * Gathers the program's resource lists into one object, built on the first call and shared
 * afterwards.
 */
#include "resources/resources.h"

#include "resources/tables.h"

const plat::ModuleResources& ProgramResources()
{
  static const plat::ModuleResources resources{ProgramMenus(), ProgramAccelerators(), ProgramIcons(),
                                               ProgramDialogs(), ProgramBitmaps()};
  return resources;
}
