#pragma once

#include <cstdint>

#include "platform/dialog.h"

// The File Directory page (index 3: the ROM, save, screenshot and SPC dump
// folders, each chosen in the folder browser) and the Other page (index 4:
// screenshot options, a debug display option, CD audio and three emulation
// options).

struct FoldersCopy
{
  char RomFolder[260];
  char SaveFolder[260];
  char ScreenshotFolder[260];
  char SpcFolder[260];
};
extern FoldersCopy g_FoldersCopy;

struct OtherCopy
{
  int32_t SaveImagefileFormat; // 0 bmp, 1 pcx, 2 gif, 3 png
  uint8_t ReduceTheColorTo256;
  uint8_t ReduceTheColorTo256IfWithin;
  uint8_t ImagefileHiresStretch;
  uint8_t RLEcompression256bitmap;
  uint8_t DisplayScreenBufferAll;
  uint8_t UseCDDA;
  uint8_t CDDrv;
  uint8_t NormalSnap;
  uint8_t SDD1Pack;
  uint8_t DisableIRQCycleCount;
};
extern OtherCopy g_OtherCopy;

void CopyFoldersToPage();
void ApplyFoldersPage();
plat::INT_PTR FoldersPageProc(plat::HWND page, plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam);

void CopyOtherToPage();
void DefaultOtherPage();
void ApplyOtherPage();
void FillOtherPage(plat::HWND page);
plat::INT_PTR OtherPageProc(plat::HWND page, plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam);
