#pragma once

#include <chrono>
#include <gtk/gtk.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialog.h"
#include "platform/host.h"
#include "platform/menu.h"
#include "platform/resources.h"
#include "platform/sdl_devices.h"

// The desktop host: GTK 3 for the window, its menu bar, message boxes, drag
// and drop, keyboard and mouse and the picture; SDL2 (sdl_devices.cpp) for
// the sound device and joysticks.  One class in three files:
// gtk_window.cpp (the main window, its menu bar and their input),
// gtk_dialog.cpp (message boxes, the property sheet and its controls, the
// choosers) and gtk_host.cpp (the event pump, sound and joysticks, and what
// both others use).  These three and this header, which only they include,
// are the only files that include GTK headers.
namespace plat
{

class DesktopHost final : public Host
{
public:
  DesktopHost(int* argc, char*** argv);
  ~DesktopHost() override { DestroyMainWindow(); }

  bool HasDisplay() override { return DisplayOpen; }
  int MenuBarHeight() override { return BarHeight; }

  // The main window, its menu bar and their input (gtk_window.cpp).
  RECT WorkArea() override;
  RECT ScreenBounds() override;
  bool CreateMainWindow(const char* title, const RECT& outer) override;
  void DestroyMainWindow() override;
  void SetIcon(const IconImage& icon) override;
  void SetTitle(const char* title) override;
  void SetGeometry(const RECT& outer) override;
  void SetMenuBar(MenuObject* menu) override;
  void MenuItemChanged(MenuObject* menu, int position) override;
  std::string DescribeMenuBar() override;
  static std::string DescribeShell(GtkMenuShell* shell, int depth);
  void SetFullscreen(bool on) override;
  void SetDecorated(bool on) override;
  void SetCursorHidden(bool hidden) override;
  void WarpPointer(POINT screen) override;
  void ActivateMenuBar() override;
  void QueueDraw() override;
  void AcceptDrops(bool on) override;
  bool IsActive() override;

  // Message boxes, the property sheet and the choosers (gtk_dialog.cpp).
  int MessageBox(const char* text, const char* caption, UINT flags) override;
  void SheetOpened(SheetView* sheet) override;
  void FitSheetToPages(SheetView* sheet);
  void GrowPages(GtkRequisition content);
  void SheetPageBuilt(SheetView* sheet, int index) override;
  void SheetPageShown(SheetView*, int index) override;
  void SheetClosed(SheetView* sheet) override;
  void ControlChanged(ControlView* c) override;
  void ControlFocused(ControlView* c) override;
  bool ChooseFile(const FileChooserRequest& request, std::string* path) override;
  bool ChooseFolder(HWND, const std::string& title, const std::string& initial, std::string* path) override;

  // Events, sound and joysticks (gtk_host.cpp).
  void Pump(int wait_ms) override;
  void Wake() override;
  bool OpenAudio(const AudioFormat& format, AudioPull pull, void* context) override;
  void PauseAudio(bool paused) override;
  void CloseAudio() override;
  bool InitJoysticks() override;
  int JoystickCount() override;
  bool ReadJoystick(int index, JoystickState* state) override;

private:
  using Clock = std::chrono::steady_clock;

  // What a widget stands for: a separator, a pop-up (by its handle, which
  // is never given to another menu), or a command (by its id, with or
  // without a check box).
  enum class ItemKind : int
  {
    SEPARATOR = 1,
    POPUP,
    COMMAND,
    CHECK_COMMAND,
  };

  // gtk_window.cpp
  void QueueMenuPlaces();
  static gboolean WriteMenuPlaces(gpointer self);
  static void PlaceShell(GtkMenuShell* shell, const std::string& path, std::string* text);
  static void OnMenuMapped(GtkWidget*, gpointer self);
  static int ClampSize(LONG size);
  static bool IsX11();
  GdkMonitor* Monitor();
  void ProbeMenuBarHeight();
  static ItemKind KindOfItem(const MenuItem& item);
  static bool Matches(GtkWidget* widget, const MenuItem& item);
  static std::vector<GtkWidget*> LiveItems(GtkMenuShell* shell);
  static int PositionInShell(GtkMenuShell* shell, GtkWidget* widget);
  static gboolean DestroyRetired(gpointer widget);
  static void Retire(GtkWidget* widget);
  void SyncShell(GtkMenuShell* shell, MenuObject* menu, bool top);
  GtkWidget* NewItem(const MenuItem& item, bool top);
  static void UpdateItem(GtkWidget* widget, const MenuItem& item);
  static void OnItemActivate(GtkWidget* widget, gpointer self);
  static void OnPopupShow(GtkWidget*, gpointer self);
  static void OnBarDeactivate(GtkMenuShell*, gpointer self);
  static gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer self);
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer);
  static void OnActive(GObject* object, GParamSpec*, gpointer self);
  static gboolean OnWindowState(GtkWidget* widget, GdkEventWindowState* event, gpointer self);
  static void OnBarAllocate(GtkWidget*, GdkRectangle*, gpointer self);
  static gboolean OnConfigure(GtkWidget* widget, GdkEventConfigure*, gpointer self);
  static void OnBoxAllocate(GtkWidget*, GdkRectangle* allocation, gpointer self);
  static gboolean RecheckAllocation(gpointer self);
  static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer);
  bool ClientPosition(GtkWidget* widget, double x, double y, int* cx, int* cy);
  static gboolean OnMotion(GtkWidget* widget, GdkEventMotion* event, gpointer self);
  static gboolean OnButton(GtkWidget*, GdkEventButton* event, gpointer);
  static gboolean OnLeave(GtkWidget*, GdkEventCrossing* event, gpointer);
  static void OnDrop(GtkWidget*, GdkDragContext* context, int, int, GtkSelectionData* data, guint, guint time,
                     gpointer);

  // gtk_dialog.cpp
  static GdkPixbuf* Pixbuf(const IconImage& icon);
  static HWND HandleOf(GtkWidget* widget);
  static ControlKind KindOf(const ControlView* c);
  GtkWidget* MakeControl(ControlView* c);
  GtkWidget* BuildDialogWidgets(DialogView* dialog, int column_limit = 0, int width_limit = 0);
  static GtkWidget*
  LayOutDialog(const std::vector<std::pair<const DialogControlTemplate*, GtkWidget*>>& controls,
               int column_limit, int width_limit);
  static GtkWidget* StandInControl(const DialogControlTemplate& t);
  static GtkRequisition MeasurePage(const DialogTemplate& page, int column_limit, int width_limit);
  void SyncControl(ControlView* c);
  void SetBackground(GtkWidget* widget, int64_t colour);
  static gboolean FilterMatches(const GtkFileFilterInfo* info, gpointer data);
  static void OnChooserResponse(GtkDialog*, int response, gpointer result);
  static void OnClicked(GtkWidget* widget, gpointer self);
  static void OnComboDestroyed(GtkWidget* widget, gpointer self);
  static void OnComboChanged(GtkWidget* widget, gpointer self);
  static void OnInsertText(GtkEditable* editable, gchar* text, gint length, gint*, gpointer self);
  static void OnEntryChanged(GtkWidget* widget, gpointer self);
  static gboolean OnFocusIn(GtkWidget* widget, GdkEvent*, gpointer self);
  void FitInWorkArea(GtkWidget* dialog);
  static void FollowModalKeys(GtkWidget* dialog);
  static gboolean OnModalKeyReleased(GtkWidget*, GdkEventKey* event, gpointer);
  static gboolean OnComboScroll(GtkWidget* widget, GdkEvent*, gpointer);
  static gboolean OnDialogKey(GtkWidget* widget, GdkEventKey* event, gpointer);
  static gboolean OnSheetDelete(GtkWidget* widget, GdkEvent*, gpointer);
  static void OnSwitchPage(GtkNotebook* notebook, GtkWidget*, guint index, gpointer self);
  static std::string PlacedLine(GtkWidget* widget, int id, ControlKind kind, const std::string& shown,
                                bool checked);
  static std::string ControlLine(ControlView* c);
  static void WriteDump(const std::string& text);
  static gboolean DumpShownPage(gpointer self);
  static bool SheetSettled(GtkWidget* sheet, const std::vector<ControlView*>& controls);
  static gboolean DumpChooser(gpointer self);

  static constexpr int BLOCK_SPACING = 6;
  static constexpr int COLUMN_SPACING = 12;

  // gtk_host.cpp
  static std::string ScreenCentre(GtkWidget* widget);
  static void WriteWhole(const std::string& path, const std::string& text);
  static gboolean OnWaitTimeout(gpointer source);

  bool DisplayOpen = false;
  int BarHeight = 0;
  GtkWidget* Toplevel = nullptr;
  GtkWidget* Content = nullptr; // the menu bar above the picture
  GtkWidget* Bar = nullptr;
  GtkWidget* Area = nullptr;
  std::multimap<std::pair<MenuObject*, int>, GtkWidget*> Items;
  int MenuGuard = 0;
  int DialogGuard = 0;
  GtkWidget* Notebook = nullptr;
  GtkWidget* ShownSheet = nullptr;
  // The open sheet's pages: the height beyond which a page takes two
  // columns, the widest a page may be, and the size they all show.
  int ColumnLimit = 0;
  int WidthLimit = 0;
  GtkRequisition PageSize{0, 0};
  struct MeasuredPage
  {
    int ColumnLimit = -1;
    int WidthLimit = -1;
    GtkRequisition Size{0, 0};
  };
  std::map<const DialogTemplate*, MeasuredPage> MeasuredPages;
  int DumpPage = -1;
  int DumpTries = 0;
  // The Open File chooser shown, for the dialog dump.
  struct ChooserDump
  {
    GtkWidget* Chooser = nullptr;
    DialogView* Child = nullptr;
    std::string Proposed; // the full path it selects, "" for none
    guint Source = 0;
  };
  ChooserDump ShownChooser;
  std::map<GtkWidget*, std::vector<std::string>> ComboItems;
  bool InMenuLoop = false;
  bool MenuKeyForGtk = false; // the key event being handled is GTK's own
  guint PlacesSource = 0;
  bool Fullscreen = false;
  guint RecheckSource = 0;
  int PendingWidth = 0;
  int PendingHeight = 0;
  Clock::time_point PendingSince;
  SdlDevices Sdl;
};

} // namespace plat
