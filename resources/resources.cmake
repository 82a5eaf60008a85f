# The program's resources (menus, accelerators, icons) as tables of its own.
add_library(velmor_resources STATIC
  resources/dialogs.cpp
  resources/icons.cpp
  resources/resources.cpp
  resources/menus.cpp
)
target_link_libraries(velmor_resources PUBLIC velmor_platform)
