// The property sheet: its frame with OK, Cancel, Apply and Help, pages
// built the first time they are shown, and the notifications each button
// sends to them.
#include <memory>

#include "platform/dialog.h"
#include "platform/dialog_model.h"
#include "platform/host.h"
#include "platform/window.h"

namespace plat
{
namespace
{

// A null page is ignored, so callers can pass a page that is not built yet. The header lives on
// the stack and is good only during the send. The page's answer is not passed back, so it cannot
// hold up a button or a page change.
void Notify(Dialog* page, UINT code)
{
  if (!page || !page->OwnerSheet)
    return;
  NMHDR header{page->OwnerSheet->Frame->Handle, 0, code};
  SendToDialogWindow(page->Handle, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
}

// Null both for an index out of range and for a page that has not been shown yet.
Dialog* PageAt(Sheet* sheet, int index)
{
  if (index < 0 || index >= static_cast<int>(sheet->OwnedPages.size()))
    return nullptr;
  return sheet->OwnedPages[static_cast<size_t>(index)].get();
}

void ShowPage(Sheet* sheet, int index)
{
  if (index < 0 || index >= static_cast<int>(sheet->Records.size()))
    index = 0;
  // The second test lets the opening call through: Current may already equal the index while the
  // page is still unbuilt.
  if (sheet->Current == index && PageAt(sheet, index))
    return;
  if (Dialog* old = PageAt(sheet, sheet->Current))
    Notify(old, PSN_KILLACTIVE);
  Dialog* page = PageAt(sheet, index);
  if (!page)
  {
    const PROPSHEETPAGEA& record = sheet->Records[static_cast<size_t>(index)];
    auto built = BuildDialog(FindDialogTemplate(record.pszTemplate), DialogRole::PAGE);
    built->DialogProc = record.pfnDlgProc;
    built->OwnerSheet = sheet;
    page = built.get();
    // Stored before the host and the page's own procedure run, so both can already find the page
    // through the sheet.
    sheet->OwnedPages[static_cast<size_t>(index)] = std::move(built);
    sheet->Pages[static_cast<size_t>(index)] = page;
    if (H())
      H()->SheetPageBuilt(sheet, index);
    // The page receives its record inside sheet->Records. PropertySheetA fills that vector before
    // it shows a page, so the address holds while the sheet lives.
    SendToDialogWindow(page->Handle, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&record));
    for (ControlView* c : page->Controls)
      QueryColour(static_cast<Control*>(c));
  }
  // Moves only after the new page is built, so during WM_INITDIALOG Current still has its earlier
  // value; by PSN_SETACTIVE it names the new page.
  sheet->Current = index;
  if (H())
    H()->SheetPageShown(sheet, index);
  Notify(page, PSN_SETACTIVE);
}

Control* SheetButton(Sheet* sheet, int id)
{
  for (auto& c : sheet->OwnedFrame->Owned)
  {
    if (IdOf(c.get()) == id)
      return c.get();
  }
  return nullptr;
}

// Pages the user never opened are null here and get no PSN_APPLY.
void ApplyAll(Sheet* sheet)
{
  for (auto& page : sheet->OwnedPages)
    Notify(page.get(), PSN_APPLY);
}

LRESULT DefSheetProc(HWND window, UINT message, WPARAM wParam, LPARAM)
{
  Dialog* frame = FindDialog(window);
  if (!frame || !frame->OwnerSheet)
    return 0;
  Sheet* sheet = frame->OwnerSheet;
  if (message == PSM_CHANGED)
  {
    // Used without a null test because PropertySheetA leaves out only the Help button, never
    // Apply.
    EnableWindow(SheetButton(sheet, ID_APPLY_NOW)->Handle, TRUE);
    return TRUE;
  }
  if (message != WM_COMMAND)
    return 0;
  switch (LOWORD(wParam))
  {
    case IDOK:
      // The visible page gets PSN_KILLACTIVE first, then every built page gets PSN_APPLY. The
      // Apply button sends only the second and leaves the sheet open.
      Notify(PageAt(sheet, sheet->Current), PSN_KILLACTIVE);
      ApplyAll(sheet);
      CloseDialog(frame, 1);
      return 0;
    case ID_APPLY_NOW:
      ApplyAll(sheet);
      EnableWindow(SheetButton(sheet, ID_APPLY_NOW)->Handle, FALSE);
      return 0;
    case IDCANCEL:
      Notify(PageAt(sheet, sheet->Current), PSN_QUERYCANCEL);
      CloseDialog(frame, 0);
      return 0;
    case IDHELP: Notify(PageAt(sheet, sheet->Current), PSN_HELP); return 0;
    default: return 0;
  }
}

// Returns once Closed is set, or when there is no host left to pump messages, which would
// otherwise spin forever. The push and pop must pair up, because ActiveSheet reads this stack.
void RunModal(Dialog* d)
{
  Dialogs().Modal.push_back(d);
  BeginModalLoop();
  while (!d->Closed)
  {
    if (!H())
      break;
    PumpModal();
  }
  EndModalLoop();
  Dialogs().Modal.pop_back();
}

// The controls keep pointers to these entries in Source, so the table must outlive every sheet.
const DialogControlTemplate SHEET_BUTTONS[4] = {
    {IDOK, ControlKind::BUTTON, "OK", nullptr, 0, 0},
    {IDCANCEL, ControlKind::BUTTON, "Cancel", nullptr, 0, 1},
    {ID_APPLY_NOW, ControlKind::BUTTON, "Apply", nullptr, 0, 2},
    {IDHELP, ControlKind::BUTTON, "Help", nullptr, 0, 3},
};

} // namespace

HPROPSHEETPAGE CreatePropertySheetPageA(const PROPSHEETPAGEA* page)
{
  if (!page)
    return nullptr;
  // Each record has its own allocation, so the returned handle stays valid when the vector grows.
  Dialogs().PageRecords.push_back(std::make_unique<PROPSHEETPAGEA>(*page));
  return Dialogs().PageRecords.back().get();
}

// Gives -1 for a missing header, no pages or a null page handle. Otherwise it blocks until the
// sheet closes and returns the frame's Result.
INT_PTR PropertySheetA(const PROPSHEETHEADERA* header)
{
  if (!header || header->nPages == 0 || !header->phpage)
    return -1;
  auto sheet = std::make_unique<Sheet>();
  bool help = false;
  for (UINT i = 0; i < header->nPages; i++)
  {
    if (!header->phpage[i])
      return -1;
    sheet->Records.push_back(*header->phpage[i]);
    const DialogTemplate* t = FindDialogTemplate(header->phpage[i]->pszTemplate);
    sheet->Captions.push_back(t && t->caption ? t->caption : "");
    sheet->Templates.push_back(t);
    // One page with PSP_HASHELP is enough to give the whole sheet a Help button.
    help = help || (header->phpage[i]->dwFlags & PSP_HASHELP);
  }
  sheet->OwnedPages.resize(header->nPages);
  sheet->Pages.assign(header->nPages, nullptr);
  sheet->Icon = (header->dwFlags & PSH_USEICONID) ? header->pszIcon : 0;

  auto frame = std::make_unique<Dialog>();
  frame->Handle = NewHandle();
  frame->Role = DialogRole::SHEET;
  frame->Caption = header->pszCaption ? header->pszCaption : "";
  frame->FrameProc = DefSheetProc;
  frame->OwnerSheet = sheet.get();
  for (const DialogControlTemplate& t : SHEET_BUTTONS)
  {
    if (t.id == IDHELP && !help)
      continue;
    auto c = std::make_unique<Control>();
    c->Handle = NewHandle();
    c->Parent = frame->Handle;
    c->Source = &t;
    c->Text = t.text;
    c->Proc = DefControlProc;
    // Apply starts disabled; PSM_CHANGED from a page enables it.
    c->Enabled = t.id != ID_APPLY_NOW;
    frame->Owned.push_back(std::move(c));
  }
  RegisterControls(frame.get());
  sheet->Frame = frame.get();
  sheet->OwnedFrame = std::move(frame);
  Dialog* d = sheet->OwnedFrame.get();

  if (H())
    H()->SheetOpened(sheet.get());
  // Runs before the first page is built, so the callback gets a frame with buttons but no pages.
  if ((header->dwFlags & PSH_USECALLBACK) && header->pfnCallback)
    header->pfnCallback(d->Handle, PSCB_INITIALIZED, 0);
  ShowPage(sheet.get(), static_cast<int>(header->nStartPage));
  RunModal(d);
  if (H())
    H()->SheetClosed(sheet.get());
  // The sheet frees its pages and frame on return, so they are unregistered first. Pages never
  // shown are null.
  for (auto& page : sheet->OwnedPages)
  {
    if (page)
      Unregister(page.get());
  }
  Unregister(d);
  return d->Result;
}

void HostSheetPageChosen(HWND sheet, int index)
{
  Dialog* d = FindDialog(sheet);
  if (d && d->OwnerSheet && !d->Closed)
    ShowPage(d->OwnerSheet, index);
}

void HostSheetCommand(HWND sheet, int id)
{
  Dialog* d = FindDialog(sheet);
  // Pages carry OwnerSheet too, so the role is what limits this to the frame.
  if (d && d->Role == DialogRole::SHEET && !d->Closed)
    SendToDialogWindow(sheet, WM_COMMAND, static_cast<WPARAM>(id), 0);
}

HWND ActiveSheet()
{
  // Searches from the innermost modal dialog outwards, so with nested sheets the latest one wins.
  for (auto it = Dialogs().Modal.rbegin(); it != Dialogs().Modal.rend(); ++it)
  {
    if ((*it)->Role == DialogRole::SHEET)
      return (*it)->Handle;
  }
  return nullptr;
}

SheetView* SheetViewOf(HWND sheet)
{
  Dialog* d = FindDialog(sheet);
  return d ? d->OwnerSheet : nullptr;
}

} // namespace plat
