#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/host.h"
#include "platform/resources.h"

// The dialog model behind dialog.h, shared by its three sources and by no
// other file: dialog.cpp (the dialog manager: controls, their procedures and
// notifications, what the user did to them), property_sheet.cpp (the sheet,
// its pages and buttons) and filedlg.cpp (the Open File dialog and the
// folder browser).
namespace plat
{

struct Dialog;

struct Control : ControlView
{
  WNDPROC Proc = nullptr; // the head of the subclass chain
};

struct Sheet;

struct Dialog : DialogView
{
  DLGPROC DialogProc = nullptr; // pages and child templates
  WNDPROC FrameProc = nullptr;  // the sheet frame (subclassable)
  std::vector<std::unique_ptr<Control>> Owned;
  Sheet* OwnerSheet = nullptr;
  bool Closed = false;
  INT_PTR Result = 0;
  DWORD ExStyle = 0;
  std::string Selection; // the folder browser's BFFM_SETSELECTIONA
};

struct Sheet : SheetView
{
  std::unique_ptr<Dialog> OwnedFrame;
  std::vector<std::unique_ptr<Dialog>> OwnedPages;
  std::vector<PROPSHEETPAGEA> Records;
};

struct DialogModel
{
  std::map<uintptr_t, Control*> Controls;
  std::map<uintptr_t, Dialog*> Views;
  uintptr_t NextHandle = 0x7D0001;
  HWND Focus = nullptr;
  std::vector<Dialog*> Modal; // innermost last
  std::map<uintptr_t, COLORREF> Brushes;
  uintptr_t NextBrush = 0xB5001;
  std::vector<std::unique_ptr<PROPSHEETPAGEA>> PageRecords;
  // Set when a message reached the default control procedure.
  bool ReachedDefault = false;
  // The host inserts the characters that pass itself.
  bool HostApplies = false;
};

// dialog.cpp
DialogModel& Dialogs();
HWND NewHandle();
Control* FindControl(HWND window);
Dialog* FindDialog(HWND window);
inline Host* H()
{
  return CurrentHost();
}
// The host shows the control's new state.
void Changed(Control* c);
int IdOf(const Control* c);
void QueryColour(Control* c);
LRESULT DefControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void RegisterControls(Dialog* d);
std::unique_ptr<Dialog> BuildDialog(const DialogTemplate* source, DialogRole role);
void Unregister(Dialog* d);
void CloseDialog(Dialog* d, INT_PTR result);

} // namespace plat
