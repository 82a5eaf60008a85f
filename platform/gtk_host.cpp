// The desktop host: GTK 3 for the window, its menu bar, message boxes, drag
// and drop, keyboard and mouse and the picture; SDL2 (sdl_devices.cpp) for
// the sound device and joysticks.  The only file that includes GTK headers.
#include <algorithm>
#include <cairo.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <gtk/gtk.h>
#include <map>
#include <memory>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include "platform/dialog.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/locale.h"
#include "platform/menu.h"
#include "platform/present.h"
#include "platform/resources.h"
#include "platform/sdl_devices.h"
#include "platform/surface.h"
#include "platform/window.h"

namespace plat
{
namespace
{

using Clock = std::chrono::steady_clock;

class DesktopHost final : public Host
{
public:
  DesktopHost(int* argc, char*** argv)
  {
    display_ = gtk_init_check(argc, argv) == TRUE;
    if (display_)
      ProbeMenuBarHeight();
  }

  ~DesktopHost() override { DestroyMainWindow(); }

  bool HasDisplay() override { return display_; }
  int MenuBarHeight() override { return menu_bar_height_; }

  RECT WorkArea() override
  {
    GdkMonitor* monitor = Monitor();
    if (!monitor)
      return {0, 0, 1024, 768};
    GdkRectangle r;
    gdk_monitor_get_workarea(monitor, &r);
    if (!IsX11())
      r.x = r.y = 0;
    return {r.x, r.y, r.x + r.width, r.y + r.height};
  }

  RECT ScreenBounds() override
  {
    RECT bounds{0, 0, 1024, 768};
    if (!display_)
      return bounds;
    GdkDisplay* display = gdk_display_get_default();
    int n = gdk_display_get_n_monitors(display);
    bool first = true;
    for (int i = 0; i < n; i++)
    {
      GdkRectangle r;
      gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &r);
      if (!IsX11())
        r.x = r.y = 0;
      RECT m{r.x, r.y, r.x + r.width, r.y + r.height};
      if (first)
        bounds = m;
      else
        bounds = {std::min(bounds.left, m.left), std::min(bounds.top, m.top), std::max(bounds.right, m.right),
                  std::max(bounds.bottom, m.bottom)};
      first = false;
    }
    return bounds;
  }

  bool CreateMainWindow(const char* title, const RECT& outer) override
  {
    if (!display_)
      return false;
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_gravity(GTK_WINDOW(window_), GDK_GRAVITY_STATIC);
    gtk_window_set_title(GTK_WINDOW(window_), UiText(title).c_str());
    g_signal_connect(window_, "key-press-event", G_CALLBACK(OnKey), this);
    g_signal_connect(window_, "key-release-event", G_CALLBACK(OnKey), this);
    g_signal_connect(window_, "delete-event", G_CALLBACK(OnDelete), this);
    g_signal_connect(window_, "notify::is-active", G_CALLBACK(OnActive), this);
    g_signal_connect(window_, "window-state-event", G_CALLBACK(OnWindowState), this);
    g_signal_connect(window_, "configure-event", G_CALLBACK(OnConfigure), this);
    g_signal_connect(window_, "drag-data-received", G_CALLBACK(OnDrop), this);

    box_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(window_), box_);
    g_signal_connect(box_, "size-allocate", G_CALLBACK(OnBoxAllocate), this);
    bar_ = gtk_menu_bar_new();
    gtk_widget_set_no_show_all(bar_, TRUE);
    gtk_widget_set_size_request(bar_, -1, menu_bar_height_);
    g_signal_connect(bar_, "deactivate", G_CALLBACK(OnBarDeactivate), this);
    g_signal_connect(bar_, "size-allocate", G_CALLBACK(OnBarAllocate), this);
    gtk_box_pack_start(GTK_BOX(box_), bar_, FALSE, FALSE, 0);
    area_ = gtk_drawing_area_new();
    gtk_widget_set_size_request(area_, 1, 1);
    gtk_widget_add_events(area_, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                     GDK_LEAVE_NOTIFY_MASK);
    g_signal_connect(area_, "draw", G_CALLBACK(OnDraw), this);
    g_signal_connect(area_, "motion-notify-event", G_CALLBACK(OnMotion), this);
    g_signal_connect(area_, "button-press-event", G_CALLBACK(OnButton), this);
    g_signal_connect(area_, "button-release-event", G_CALLBACK(OnButton), this);
    g_signal_connect(area_, "leave-notify-event", G_CALLBACK(OnLeave), this);
    gtk_box_pack_start(GTK_BOX(box_), area_, TRUE, TRUE, 0);

    int w = ClampSize(outer.right - outer.left);
    int h = ClampSize(outer.bottom - outer.top);
    gtk_window_set_default_size(GTK_WINDOW(window_), w, h);
    gtk_window_move(GTK_WINDOW(window_), outer.left, outer.top);
    pending_w_ = w;
    pending_h_ = h;
    pending_since_ = Clock::now();
    gtk_widget_show_all(window_);
    return true;
  }

  void DestroyMainWindow() override
  {
    if (recheck_source_)
      g_source_remove(recheck_source_);
    recheck_source_ = 0;
    if (places_source_)
      g_source_remove(places_source_);
    places_source_ = 0;
    if (window_)
      gtk_widget_destroy(window_);
    window_ = box_ = bar_ = area_ = nullptr;
    items_.clear();
  }

  void SetIcon(const IconImage& icon) override
  {
    if (!window_ || icon.width <= 0 || icon.height <= 0)
      return;
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height);
    if (!pixbuf)
      return;
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    int stride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < icon.height; y++)
    {
      for (int x = 0; x < icon.width; x++)
      {
        uint32_t argb = icon.argb[y * icon.width + x];
        guchar* p = pixels + y * stride + x * 4;
        p[0] = static_cast<guchar>(argb >> 16);
        p[1] = static_cast<guchar>(argb >> 8);
        p[2] = static_cast<guchar>(argb);
        p[3] = static_cast<guchar>(argb >> 24);
      }
    }
    gtk_window_set_icon(GTK_WINDOW(window_), pixbuf);
    g_object_unref(pixbuf);
  }
  void SetTitle(const char* title) override
  {
    if (window_)
      gtk_window_set_title(GTK_WINDOW(window_), UiText(title).c_str());
  }

  void SetGeometry(const RECT& outer) override
  {
    if (!window_ || fullscreen_)
      return;
    int w = ClampSize(outer.right - outer.left);
    int h = ClampSize(outer.bottom - outer.top);
    pending_w_ = w;
    pending_h_ = h;
    pending_since_ = Clock::now();
    gtk_window_move(GTK_WINDOW(window_), outer.left, outer.top);
    gtk_window_resize(GTK_WINDOW(window_), w, h);
  }

  // The bar follows the model by editing the widgets it has: items that
  // stay keep their widgets (and an open pop-up stays open), new ones are
  // inserted, and the ones that went are hidden at once and destroyed from
  // the main loop.  The program rebuilds a pop-up (the recent games) while
  // GTK is showing its parent, inside that parent's "show" handler: a
  // shell destroyed there takes GTK down with it.
  void SetMenuBar(MenuObject* menu) override
  {
    if (!bar_)
      return;
    guard_++;
    items_.clear();
    SyncShell(GTK_MENU_SHELL(bar_), menu, true);
    if (menu)
      gtk_widget_show(bar_);
    else
      gtk_widget_hide(bar_);
    guard_--;
    QueueMenuPlaces();
  }

  void MenuItemChanged(MenuObject* menu, int position) override
  {
    guard_++;
    auto range = items_.equal_range({menu, position});
    for (auto it = range.first; it != range.second; ++it)
      UpdateItem(it->second, menu->items[static_cast<size_t>(position)]);
    guard_--;
  }

  std::string DescribeMenuBar() override
  {
    return bar_ && gtk_widget_get_visible(bar_) ? DescribeShell(GTK_MENU_SHELL(bar_), 0) : "";
  }

  // The widgets themselves: what GTK shows, not the model behind them.
  static std::string DescribeShell(GtkMenuShell* shell, int depth)
  {
    std::string text;
    GList* children = gtk_container_get_children(GTK_CONTAINER(shell));
    for (GList* node = children; node; node = node->next)
    {
      GtkWidget* widget = GTK_WIDGET(node->data);
      // Only what is really shown: an item, its label and its shortcut must
      // all be visible.
      if (!gtk_widget_get_visible(widget))
        continue;
      if (GTK_IS_SEPARATOR_MENU_ITEM(widget))
      {
        text += DescribeMenuItem("", "", true, false, false, false, false, depth);
        continue;
      }
      auto* label = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(widget), "velmor-label"));
      auto* shortcut = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(widget), "velmor-shortcut"));
      bool check = GTK_IS_CHECK_MENU_ITEM(widget);
      bool radio = check && gtk_check_menu_item_get_draw_as_radio(GTK_CHECK_MENU_ITEM(widget));
      bool active = check && gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(widget));
      bool label_shown = label && gtk_widget_get_visible(label);
      bool shortcut_shown = shortcut && gtk_widget_get_visible(shortcut);
      text += DescribeMenuItem(label_shown ? gtk_label_get_label(GTK_LABEL(label)) : "",
                               shortcut_shown ? gtk_label_get_text(GTK_LABEL(shortcut)) : "", false,
                               check && !radio, radio, active, !gtk_widget_get_sensitive(widget), depth);
      if (GtkWidget* sub = gtk_menu_item_get_submenu(GTK_MENU_ITEM(widget)))
        text += DescribeShell(GTK_MENU_SHELL(sub), depth + 1);
    }
    g_list_free(children);
    return text;
  }

  void SetFullscreen(bool on) override
  {
    fullscreen_ = on;
    if (!window_)
      return;
    if (on)
    {
      gtk_widget_hide(bar_);
      gtk_window_fullscreen(GTK_WINDOW(window_));
    }
    else
    {
      gtk_window_unfullscreen(GTK_WINDOW(window_));
      if (GetMenu(MainWindowHandle()))
        gtk_widget_show(bar_);
    }
  }

  void SetDecorated(bool on) override
  {
    if (window_)
      gtk_window_set_decorated(GTK_WINDOW(window_), on ? TRUE : FALSE);
  }

  void SetCursorHidden(bool hidden) override
  {
    cursor_hidden_ = hidden;
    GdkWindow* w = area_ ? gtk_widget_get_window(area_) : nullptr;
    if (!w)
      return;
    GdkCursor* cursor = gdk_cursor_new_from_name(gdk_window_get_display(w), hidden ? "none" : "default");
    gdk_window_set_cursor(w, cursor);
    if (cursor)
      g_object_unref(cursor);
  }

  void WarpPointer(POINT screen) override
  {
    GdkWindow* w = area_ ? gtk_widget_get_window(area_) : nullptr;
    if (!w || !IsX11())
      return;
    POINT client_origin{0, 0};
    ClientToScreen(MainWindowHandle(), &client_origin);
    POINT at{screen.x - client_origin.x, screen.y - client_origin.y};
    if (fullscreen_)
    {
      // Mode pixels to the scaled picture on the monitor, the inverse of
      // what ClientPosition does with the pointer's motion.
      RECT client{};
      GetClientRect(MainWindowHandle(), &client);
      at = FullscreenModeToArea(at, gtk_widget_get_allocated_width(area_),
                                gtk_widget_get_allocated_height(area_), client.right, client.bottom);
    }
    int ox, oy;
    gdk_window_get_origin(w, &ox, &oy);
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(w));
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (pointer)
      gdk_device_warp(pointer, gdk_window_get_screen(w), ox + at.x, oy + at.y);
  }

  // GTK opens the menu bar from the keyboard only inside a key event (the
  // pop-up's keyboard grab needs one), and the program decides on F10 and
  // Alt after the event is over: a key press of F10 is given to GTK again,
  // this time past the program's own key handler, so the bar's handler
  // takes it as the user's F10.
  void ActivateMenuBar() override
  {
    if (!bar_ || !gtk_widget_get_visible(bar_) || !window_ || !gtk_widget_get_window(window_))
      return;
    GdkDisplay* display = gtk_widget_get_display(window_);
    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window_)));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.keyval = GDK_KEY_F10;
    GdkKeymapKey* keys = nullptr;
    gint n = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), GDK_KEY_F10, &keys, &n) &&
        n > 0)
      event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    g_free(keys);
    if (GdkDevice* keyboard = seat ? gdk_seat_get_keyboard(seat) : nullptr)
      gdk_event_set_device(event, keyboard);
    menu_key_for_gtk_ = true;
    gtk_main_do_event(event);
    menu_key_for_gtk_ = false;
    gdk_event_free(event);
  }

  void QueueDraw() override
  {
    if (area_)
      gtk_widget_queue_draw(area_);
  }

  void AcceptDrops(bool on) override
  {
    if (!window_)
      return;
    if (on)
    {
      static GtkTargetEntry targets[] = {{const_cast<char*>("text/uri-list"), 0, 0}};
      gtk_drag_dest_set(window_, GTK_DEST_DEFAULT_ALL, targets, 1, GDK_ACTION_COPY);
    }
    else
      gtk_drag_dest_unset(window_);
  }

  bool IsActive() override
  {
    if (!window_)
      return false;
    if (gtk_window_is_active(GTK_WINDOW(window_)))
      return true;
#ifdef GDK_WINDOWING_X11
    // Without a window manager (a bare X server) nothing ever makes a window
    // active; the program's window is then the only one the user sees.
    GdkScreen* screen = gtk_widget_get_screen(window_);
    if (GDK_IS_X11_SCREEN(screen) &&
        g_strcmp0(gdk_x11_screen_get_window_manager_name(screen), "unknown") == 0)
      return true;
#endif
    return false;
  }

  int MessageBox(const char* text, const char* caption, UINT flags) override
  {
    GtkMessageType type = (flags & MB_ICONERROR)      ? GTK_MESSAGE_ERROR
                          : (flags & MB_ICONQUESTION) ? GTK_MESSAGE_QUESTION
                                                      : GTK_MESSAGE_INFO;
    bool ok_cancel = (flags & 0xF) == MB_OKCANCEL;
    GtkWidget* dialog = gtk_message_dialog_new(window_ ? GTK_WINDOW(window_) : nullptr, GTK_DIALOG_MODAL,
                                               type, ok_cancel ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK, "%s",
                                               UiText(text).c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), UiText(caption).c_str());
    FollowModalKeys(dialog);
    int response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    if (response == GTK_RESPONSE_OK)
      return IDOK;
    return ok_cancel ? IDCANCEL : IDOK;
  }

  // --- Dialogs -------------------------------------------------------------

  void SheetOpened(SheetView* sheet) override
  {
    if (!display_)
      return;
    GtkWidget* dialog = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    dialog_guard_++;
    gtk_window_set_title(GTK_WINDOW(dialog), UiText(sheet->frame->caption.c_str()).c_str());
    if (window_)
      gtk_window_set_transient_for(GTK_WINDOW(dialog), GTK_WINDOW(window_));
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    if (const IconImage* icon = FindIcon(sheet->icon))
    {
      if (GdkPixbuf* pixbuf = Pixbuf(*icon))
      {
        gtk_window_set_icon(GTK_WINDOW(dialog), pixbuf);
        g_object_unref(pixbuf);
      }
    }
    g_object_set_data(G_OBJECT(dialog), "velmor-dialog", sheet->frame->handle);
    // Connected before any child: the dialog's keys are routed first.
    g_signal_connect(dialog, "key-press-event", G_CALLBACK(OnDialogKey), this);
    g_signal_connect(dialog, "key-release-event", G_CALLBACK(OnModalKeyReleased), this);
    g_signal_connect(dialog, "delete-event", G_CALLBACK(OnSheetDelete), this);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    gtk_container_set_border_width(GTK_CONTAINER(box), 8);
    gtk_container_add(GTK_CONTAINER(dialog), box);
    // Every page's tab shows: the sheet is as wide as its tab captions,
    // which in Japanese are wider than the pages' controls.
    GtkWidget* notebook = gtk_notebook_new();
    for (const std::string& caption : sheet->captions)
    {
      GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
      gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
      gtk_notebook_append_page(GTK_NOTEBOOK(notebook), scroller,
                               gtk_label_new(UiText(caption.c_str()).c_str()));
    }
    g_object_set_data(G_OBJECT(notebook), "velmor-dialog", sheet->frame->handle);
    g_signal_connect_after(notebook, "switch-page", G_CALLBACK(OnSwitchPage), this);
    gtk_box_pack_start(GTK_BOX(box), notebook, TRUE, TRUE, 0);
    GtkWidget* buttons = gtk_button_box_new(GTK_ORIENTATION_HORIZONTAL);
    gtk_button_box_set_layout(GTK_BUTTON_BOX(buttons), GTK_BUTTONBOX_END);
    gtk_box_set_spacing(GTK_BOX(buttons), 6);
    for (ControlView* control : sheet->frame->controls)
      gtk_container_add(GTK_CONTAINER(buttons), MakeControl(control));
    gtk_box_pack_start(GTK_BOX(box), buttons, FALSE, FALSE, 0);
    sheet->frame->widget = dialog;
    notebook_ = notebook;
    shown_sheet_ = dialog;
    FitSheetToPages(sheet);
    gtk_widget_show_all(dialog);
    dialog_guard_--;
  }

  // The sheet opens at the size of its largest page, so that every row of
  // every page shows without scrolling, as far as the work area allows: the
  // pages are measured from their tables before they exist, and a page too
  // tall for the screen puts its groups in two columns.  A page built
  // larger than it was measured (its combo boxes filled) grows the sheet.
  void FitSheetToPages(SheetView* sheet)
  {
    GtkWidget* dialog = static_cast<GtkWidget*>(sheet->frame->widget);
    gtk_widget_show_all(gtk_bin_get_child(GTK_BIN(dialog))); // measured, not yet on the screen
    GtkRequisition frame, scroller;
    gtk_widget_get_preferred_size(dialog, nullptr, &frame); // the tabs and buttons: its width is theirs
    gtk_widget_get_preferred_size(gtk_notebook_get_nth_page(GTK_NOTEBOOK(notebook_), 0), nullptr, &scroller);
    RECT area = WorkArea();
    // Beside the sheet's own frame, room for a window manager's borders and
    // title bar.
    const int frame_height = frame.height - scroller.height + 40;
    const int frame_width = 40;
    column_limit_ = std::max(200, static_cast<int>(area.bottom - area.top) - frame_height);
    width_limit_ = std::max(300, static_cast<int>(area.right - area.left) - frame_width);
    page_size_ = {0, 0};
    for (const DialogTemplate* page : sheet->templates)
    {
      if (!page)
        continue;
      // The tables never change: each is measured once for the limits.
      MeasuredPage& measured = measured_pages_[page];
      if (measured.column_limit != column_limit_ || measured.width_limit != width_limit_)
        measured = {column_limit_, width_limit_, MeasurePage(*page, column_limit_, width_limit_)};
      GrowPages(measured.size);
    }
  }

  // The scrollers of every page show at least `content` (within the limits).
  void GrowPages(GtkRequisition content)
  {
    page_size_.width = std::min(std::max(page_size_.width, content.width), width_limit_);
    page_size_.height = std::min(std::max(page_size_.height, content.height), column_limit_);
    int pages = gtk_notebook_get_n_pages(GTK_NOTEBOOK(notebook_));
    for (int i = 0; i < pages; i++)
    {
      // A scroller that never scrolls across takes its width from its page,
      // not from its minimum content width.
      GtkWidget* scroller = gtk_notebook_get_nth_page(GTK_NOTEBOOK(notebook_), i);
      gtk_widget_set_size_request(scroller, page_size_.width, -1);
      gtk_scrolled_window_set_min_content_height(GTK_SCROLLED_WINDOW(scroller), page_size_.height);
    }
  }

  void SheetPageBuilt(SheetView* sheet, int index) override
  {
    if (!notebook_)
      return;
    dialog_guard_++;
    GtkWidget* scroller = gtk_notebook_get_nth_page(GTK_NOTEBOOK(notebook_), index);
    GtkWidget* content =
        BuildDialogWidgets(sheet->pages[static_cast<size_t>(index)], column_limit_, width_limit_);
    gtk_container_add(GTK_CONTAINER(scroller), content);
    gtk_widget_show_all(scroller);
    GtkRequisition natural;
    gtk_widget_get_preferred_size(content, nullptr, &natural);
    GrowPages(natural);
    dialog_guard_--;
  }

  void SheetPageShown(SheetView*, int index) override
  {
    if (!notebook_)
      return;
    dialog_guard_++;
    if (gtk_notebook_get_current_page(GTK_NOTEBOOK(notebook_)) != index)
      gtk_notebook_set_current_page(GTK_NOTEBOOK(notebook_), index);
    dialog_guard_--;
    if (!DialogDumpFile().empty())
    {
      dump_page_ = index;
      dump_tries_ = 0;
      g_timeout_add(400, DumpShownPage, this);
    }
  }

  void SheetClosed(SheetView* sheet) override
  {
    if (auto* dialog = static_cast<GtkWidget*>(sheet->frame->widget))
      gtk_widget_destroy(dialog);
    sheet->frame->widget = nullptr;
    notebook_ = nullptr;
    shown_sheet_ = nullptr;
    for (ControlView* c : sheet->frame->controls)
      c->widget = nullptr;
    for (DialogView* page : sheet->pages)
    {
      if (page)
        for (ControlView* c : page->controls)
          c->widget = nullptr;
    }
  }

  void ControlChanged(ControlView* c) override
  {
    if (c->widget)
    {
      dialog_guard_++;
      SyncControl(c);
      dialog_guard_--;
    }
  }

  void ControlFocused(ControlView* c) override
  {
    if (c->widget)
    {
      dialog_guard_++;
      gtk_widget_grab_focus(static_cast<GtkWidget*>(c->widget));
      dialog_guard_--;
    }
  }

  bool ChooseFile(const FileChooserRequest& request, std::string* path) override
  {
    if (!display_)
      return false;
    GtkWidget* chooser = gtk_file_chooser_dialog_new(
        UiText(request.title.c_str()).c_str(), window_ ? GTK_WINDOW(window_) : nullptr,
        GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel", GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    gtk_window_set_modal(GTK_WINDOW(chooser), TRUE);
    FollowModalKeys(chooser);
    gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(chooser), TRUE);
    if (!request.folder.empty())
      gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), request.folder.c_str());
    if (!request.proposed.empty())
      gtk_file_chooser_select_filename(GTK_FILE_CHOOSER(chooser),
                                       (request.folder + "/" + request.proposed).c_str());
    std::vector<std::vector<std::string>*> patterns;
    for (const auto& [name, list] : request.filters)
    {
      GtkFileFilter* filter = gtk_file_filter_new();
      gtk_file_filter_set_name(filter, UiText(name.c_str()).c_str());
      auto* copy = new std::vector<std::string>(list);
      gtk_file_filter_add_custom(
          filter, static_cast<GtkFileFilterFlags>(GTK_FILE_FILTER_FILENAME | GTK_FILE_FILTER_DISPLAY_NAME),
          FilterMatches, copy, [](gpointer data) { delete static_cast<std::vector<std::string>*>(data); });
      gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), filter);
    }
    if (request.child)
    {
      dialog_guard_++;
      gtk_file_chooser_set_extra_widget(GTK_FILE_CHOOSER(chooser), BuildDialogWidgets(request.child));
      dialog_guard_--;
    }
    int response = GTK_RESPONSE_NONE;
    g_signal_connect(chooser, "response", G_CALLBACK(OnChooserResponse), &response);
    // Esc or the close box: the dialog's default would destroy it under us.
    g_signal_connect(chooser, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);
    gtk_widget_show_all(chooser);
    FitInWorkArea(chooser);
    if (!DialogDumpFile().empty())
    {
      chooser_dump_ = {chooser, request.child,
                       request.proposed.empty() ? "" : request.folder + "/" + request.proposed, 0};
      chooser_dump_.source = g_timeout_add(200, DumpChooser, this);
    }
    while (response == GTK_RESPONSE_NONE)
      PumpModal();
    if (chooser_dump_.source)
      g_source_remove(chooser_dump_.source);
    chooser_dump_ = {};
    bool chosen = false;
    if (response == GTK_RESPONSE_ACCEPT)
    {
      if (gchar* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser)))
      {
        *path = file;
        g_free(file);
        chosen = true;
      }
    }
    if (request.child)
      for (ControlView* c : request.child->controls)
        c->widget = nullptr;
    gtk_widget_destroy(chooser);
    return chosen;
  }

  bool ChooseFolder(HWND, const std::string& title, const std::string& initial, std::string* path) override
  {
    if (!display_)
      return false;
    GtkWidget* chooser = gtk_file_chooser_dialog_new(
        UiText(title.c_str()).c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Cancel",
        GTK_RESPONSE_CANCEL, "_Select", GTK_RESPONSE_ACCEPT, nullptr);
    gtk_window_set_modal(GTK_WINDOW(chooser), TRUE);
    FollowModalKeys(chooser);
    if (shown_sheet_)
      gtk_window_set_transient_for(GTK_WINDOW(chooser), GTK_WINDOW(shown_sheet_));
    gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(chooser), TRUE);
    if (!initial.empty())
      gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(chooser), initial.c_str());
    int response = GTK_RESPONSE_NONE;
    g_signal_connect(chooser, "response", G_CALLBACK(OnChooserResponse), &response);
    // Esc or the close box: the dialog's default would destroy it under us.
    g_signal_connect(chooser, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);
    gtk_widget_show_all(chooser);
    FitInWorkArea(chooser);
    while (response == GTK_RESPONSE_NONE)
      PumpModal();
    bool chosen = false;
    if (response == GTK_RESPONSE_ACCEPT)
    {
      if (gchar* folder = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser)))
      {
        *path = folder;
        g_free(folder);
        chosen = true;
      }
    }
    gtk_widget_destroy(chooser);
    return chosen;
  }

  void Pump(int wait_ms) override
  {
    if (!display_)
    {
      if (wait_ms != 0)
        g_usleep(static_cast<gulong>(wait_ms > 0 ? wait_ms : 50) * 1000);
      return;
    }
    if (wait_ms != 0)
    {
      // The time-out source removes itself when it fires; only one that is
      // still pending (an event ended the wait first) is removed here.
      guint source = 0;
      if (wait_ms > 0)
        source = g_timeout_add(static_cast<guint>(wait_ms), OnWaitTimeout, &source);
      g_main_context_iteration(nullptr, TRUE);
      if (source)
        g_source_remove(source);
    }
    for (int n = 0; n < 64 && g_main_context_pending(nullptr); n++)
      g_main_context_iteration(nullptr, FALSE);
  }

  void Wake() override
  {
    g_main_context_wakeup(nullptr);
  }

  bool OpenAudio(const AudioFormat& format, AudioPull pull, void* context) override
  {
    return sdl_.OpenAudio(format, pull, context);
  }
  void PauseAudio(bool paused) override
  {
    sdl_.PauseAudio(paused);
  }
  void CloseAudio() override
  {
    sdl_.CloseAudio();
  }
  bool InitJoysticks() override
  {
    return sdl_.InitJoysticks();
  }
  int JoystickCount() override
  {
    return sdl_.JoystickCount();
  }
  bool ReadJoystick(int index, JoystickState* state) override
  {
    return sdl_.ReadJoystick(index, state);
  }

private:
  static GdkPixbuf* Pixbuf(const IconImage& icon)
  {
    if (icon.width <= 0 || icon.height <= 0)
      return nullptr;
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height);
    if (!pixbuf)
      return nullptr;
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    int stride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < icon.height; y++)
    {
      for (int x = 0; x < icon.width; x++)
      {
        uint32_t argb = icon.argb[y * icon.width + x];
        guchar* p = pixels + y * stride + x * 4;
        p[0] = static_cast<guchar>(argb >> 16);
        p[1] = static_cast<guchar>(argb >> 8);
        p[2] = static_cast<guchar>(argb);
        p[3] = static_cast<guchar>(argb >> 24);
      }
    }
    return pixbuf;
  }

  static HWND HandleOf(GtkWidget* widget)
  {
    return static_cast<HWND>(g_object_get_data(G_OBJECT(widget), "velmor-control"));
  }

  static ControlKind KindOf(const ControlView* c)
  {
    return c->source ? c->source->kind : ControlKind::BUTTON;
  }

  GtkWidget* MakeControl(ControlView* c)
  {
    GtkWidget* widget = nullptr;
    std::string text = UiText(c->text.c_str());
    switch (KindOf(c))
    {
      case ControlKind::LABEL:
        widget = gtk_label_new(text.c_str());
        gtk_widget_set_halign(widget, GTK_ALIGN_START);
        break;
      case ControlKind::BUTTON:
        widget = gtk_button_new_with_label(text.c_str());
        g_signal_connect(widget, "clicked", G_CALLBACK(OnClicked), this);
        break;
      case ControlKind::CHECK:
        widget = gtk_check_button_new_with_label(text.c_str());
        g_signal_connect_after(widget, "clicked", G_CALLBACK(OnClicked), this);
        break;
      case ControlKind::RADIO:
      {
        // Each button has a hidden partner of its own, which is what an
        // unmarked button leaves active: the page sets every mark itself.
        GtkWidget* hidden = gtk_radio_button_new(nullptr);
        g_object_ref_sink(hidden);
        widget = gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(hidden), text.c_str());
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(hidden), TRUE);
        g_object_set_data_full(G_OBJECT(widget), "velmor-hidden", hidden, g_object_unref);
        g_signal_connect_after(widget, "clicked", G_CALLBACK(OnClicked), this);
        break;
      }
      case ControlKind::COMBO:
        widget = gtk_combo_box_text_new();
        g_signal_connect(widget, "scroll-event", G_CALLBACK(OnComboScroll), this);
        g_signal_connect(widget, "changed", G_CALLBACK(OnComboChanged), this);
        g_signal_connect(widget, "destroy", G_CALLBACK(OnComboDestroyed), this);
        break;
      case ControlKind::EDIT:
      case ControlKind::READONLY_EDIT:
        widget = gtk_entry_new();
        gtk_entry_set_width_chars(GTK_ENTRY(widget), KindOf(c) == ControlKind::EDIT ? 8 : 24);
        if (KindOf(c) == ControlKind::READONLY_EDIT)
          gtk_editable_set_editable(GTK_EDITABLE(widget), FALSE);
        else
        {
          g_signal_connect(widget, "insert-text", G_CALLBACK(OnInsertText), this);
          g_signal_connect(widget, "changed", G_CALLBACK(OnEntryChanged), this);
        }
        break;
      case ControlKind::PICTURE:
      {
        const IconImage* image = c->source ? FindBitmap(c->source->picture) : nullptr;
        GdkPixbuf* pixbuf = image ? Pixbuf(*image) : nullptr;
        widget = pixbuf ? gtk_image_new_from_pixbuf(pixbuf) : gtk_image_new();
        if (pixbuf)
          g_object_unref(pixbuf);
        break;
      }
    }
    g_object_set_data(G_OBJECT(widget), "velmor-control", c->handle);
    if (gtk_widget_get_can_focus(widget))
      g_signal_connect(widget, "focus-in-event", G_CALLBACK(OnFocusIn), this);
    c->widget = widget;
    SyncControl(c);
    return widget;
  }

  // A page or child dialog: its groups one below the other, each a frame
  // around a grid of its controls.
  GtkWidget* BuildDialogWidgets(DialogView* dialog, int column_limit = 0, int width_limit = 0)
  {
    std::vector<std::pair<const DialogControlTemplate*, GtkWidget*>> controls;
    for (ControlView* c : dialog->controls)
      controls.push_back({c->source, MakeControl(c)});
    return LayOutDialog(controls, column_limit, width_limit);
  }

  // The groups in order, each a frame around a grid of its controls (a bare
  // grid for the controls of no group), stacked; when the stack is taller
  // than `column_limit` (0: no limit) the groups go into two columns, split
  // where the taller column is shortest.  A control keeps its own height in
  // a row that something taller (the controller picture) makes higher.
  static GtkWidget*
  LayOutDialog(const std::vector<std::pair<const DialogControlTemplate*, GtkWidget*>>& controls,
               int column_limit, int width_limit)
  {
    std::vector<std::pair<std::string, GtkWidget*>> grids;
    std::vector<GtkWidget*> blocks;
    for (const auto& [t, widget] : controls)
    {
      std::string group = t && t->group ? t->group : "";
      GtkWidget* grid = nullptr;
      for (auto& [name, g] : grids)
      {
        if (name == group)
          grid = g;
      }
      if (!grid)
      {
        grid = gtk_grid_new();
        gtk_grid_set_row_spacing(GTK_GRID(grid), 2);
        gtk_grid_set_column_spacing(GTK_GRID(grid), 8);
        gtk_container_set_border_width(GTK_CONTAINER(grid), 4);
        GtkWidget* block = grid;
        if (!group.empty())
        {
          block = gtk_frame_new(UiText(group.c_str()).c_str());
          gtk_container_add(GTK_CONTAINER(block), grid);
        }
        blocks.push_back(block);
        grids.push_back({group, grid});
      }
      if (!t || t->kind != ControlKind::PICTURE)
        gtk_widget_set_valign(widget, GTK_ALIGN_CENTER);
      gtk_grid_attach(GTK_GRID(grid), widget, t ? t->column : 0, t ? t->row : 0, t ? t->span : 1, 1);
    }
    std::vector<GtkRequisition> sizes;
    int total = 0;
    for (GtkWidget* block : blocks)
    {
      gtk_widget_show_all(block);
      GtkRequisition natural;
      gtk_widget_get_preferred_size(block, nullptr, &natural);
      sizes.push_back(natural);
      total += natural.height + BLOCK_SPACING;
    }
    size_t split = blocks.size();
    if (column_limit > 0 && total > column_limit && blocks.size() > 1)
    {
      // Of the splits whose columns fit the width, the one whose taller
      // column is shortest; when none fits, the narrowest.
      int best_height = 0, best_width = 0;
      bool best_fits = false;
      for (size_t k = 1; k < blocks.size(); k++)
      {
        int heights[2] = {0, 0}, widths[2] = {0, 0};
        for (size_t b = 0; b < blocks.size(); b++)
        {
          int side = b < k ? 0 : 1;
          heights[side] += sizes[b].height + BLOCK_SPACING;
          widths[side] = std::max(widths[side], sizes[b].width);
        }
        int height = std::max(heights[0], heights[1]), width = widths[0] + widths[1] + 2 * COLUMN_SPACING;
        bool fits = width <= width_limit;
        bool better = split == blocks.size() || (fits && !best_fits) ||
                      (fits == best_fits && (fits ? height < best_height : width < best_width));
        if (better)
        {
          split = k;
          best_height = height;
          best_width = width;
          best_fits = fits;
        }
      }
    }
    GtkWidget* columns = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, COLUMN_SPACING);
    gtk_container_set_border_width(GTK_CONTAINER(columns), COLUMN_SPACING / 2);
    GtkWidget* column = nullptr;
    for (size_t k = 0; k < blocks.size(); k++)
    {
      if (k == 0 || k == split)
      {
        column = gtk_box_new(GTK_ORIENTATION_VERTICAL, BLOCK_SPACING);
        gtk_box_pack_start(GTK_BOX(columns), column, FALSE, FALSE, 0);
      }
      gtk_box_pack_start(GTK_BOX(column), blocks[k], FALSE, FALSE, 0);
    }
    return columns;
  }

  // A stand-in for a control, from its table entry alone, to measure a page
  // before the page exists (its combo boxes still empty).
  static GtkWidget* StandInControl(const DialogControlTemplate& t)
  {
    std::string text = UiText(t.text ? t.text : "");
    switch (t.kind)
    {
      case ControlKind::LABEL: return gtk_label_new(text.c_str());
      case ControlKind::BUTTON: return gtk_button_new_with_label(text.c_str());
      case ControlKind::CHECK: return gtk_check_button_new_with_label(text.c_str());
      case ControlKind::RADIO: return gtk_radio_button_new_with_label(nullptr, text.c_str());
      case ControlKind::COMBO: return gtk_combo_box_text_new();
      case ControlKind::EDIT:
      case ControlKind::READONLY_EDIT:
      {
        GtkWidget* entry = gtk_entry_new();
        gtk_entry_set_width_chars(GTK_ENTRY(entry), t.kind == ControlKind::EDIT ? 8 : 24);
        return entry;
      }
      case ControlKind::PICTURE:
      {
        const IconImage* image = FindBitmap(t.picture);
        GdkPixbuf* pixbuf = image ? Pixbuf(*image) : nullptr;
        GtkWidget* widget = pixbuf ? gtk_image_new_from_pixbuf(pixbuf) : gtk_image_new();
        if (pixbuf)
          g_object_unref(pixbuf);
        return widget;
      }
    }
    return gtk_label_new("");
  }

  // The size a page's controls take, laid out as the page will be.
  static GtkRequisition MeasurePage(const DialogTemplate& page, int column_limit, int width_limit)
  {
    GtkWidget* window = gtk_offscreen_window_new();
    std::vector<std::pair<const DialogControlTemplate*, GtkWidget*>> controls;
    for (const DialogControlTemplate& t : page.controls)
      controls.push_back({&t, StandInControl(t)});
    gtk_container_add(GTK_CONTAINER(window), LayOutDialog(controls, column_limit, width_limit));
    gtk_widget_show_all(window);
    GtkRequisition minimum, natural;
    gtk_widget_get_preferred_size(gtk_bin_get_child(GTK_BIN(window)), &minimum, &natural);
    gtk_widget_destroy(window);
    return natural;
  }

  static constexpr int BLOCK_SPACING = 6;
  static constexpr int COLUMN_SPACING = 12;

  void SyncControl(ControlView* c)
  {
    auto* widget = static_cast<GtkWidget*>(c->widget);
    std::string text = UiText(c->text.c_str());
    switch (KindOf(c))
    {
      case ControlKind::LABEL: gtk_label_set_text(GTK_LABEL(widget), text.c_str()); break;
      case ControlKind::BUTTON: gtk_button_set_label(GTK_BUTTON(widget), text.c_str()); break;
      case ControlKind::CHECK:
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget), c->check ? TRUE : FALSE);
        break;
      case ControlKind::RADIO:
        if (c->check)
          gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget), TRUE);
        else
          gtk_toggle_button_set_active(
              GTK_TOGGLE_BUTTON(g_object_get_data(G_OBJECT(widget), "velmor-hidden")), TRUE);
        break;
      case ControlKind::COMBO:
      {
        auto& shown = combo_items_[widget];
        if (shown != c->items)
        {
          gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(widget));
          for (const std::string& item : c->items)
            gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(widget), UiText(item.c_str()).c_str());
          shown = c->items;
        }
        if (gtk_combo_box_get_active(GTK_COMBO_BOX(widget)) != c->selection)
          gtk_combo_box_set_active(GTK_COMBO_BOX(widget), c->selection);
        break;
      }
      case ControlKind::EDIT:
      case ControlKind::READONLY_EDIT:
      {
        if (text != gtk_entry_get_text(GTK_ENTRY(widget)))
          gtk_entry_set_text(GTK_ENTRY(widget), text.c_str());
        gtk_entry_set_max_length(GTK_ENTRY(widget), c->limit);
        SetBackground(widget, c->colour);
        break;
      }
      case ControlKind::PICTURE: break;
    }
    gtk_widget_set_sensitive(widget, c->enabled ? TRUE : FALSE);
  }

  void SetBackground(GtkWidget* widget, int64_t colour)
  {
    GtkStyleContext* style = gtk_widget_get_style_context(widget);
    auto* old = static_cast<GtkCssProvider*>(g_object_get_data(G_OBJECT(widget), "velmor-css"));
    if (old)
      gtk_style_context_remove_provider(style, GTK_STYLE_PROVIDER(old));
    g_object_set_data(G_OBJECT(widget), "velmor-css", nullptr);
    if (colour < 0)
      return;
    char css[96];
    std::snprintf(css, sizeof(css), "entry { background: #%02x%02x%02x; }", static_cast<int>(colour & 0xFF),
                  static_cast<int>((colour >> 8) & 0xFF), static_cast<int>((colour >> 16) & 0xFF));
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css, -1, nullptr);
    gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(provider),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_set_data_full(G_OBJECT(widget), "velmor-css", provider, g_object_unref);
  }

  static gboolean FilterMatches(const GtkFileFilterInfo* info, gpointer data)
  {
    const char* path = info->filename ? info->filename : info->display_name;
    if (!path)
      return FALSE;
    std::string name = path;
    size_t slash = name.rfind('/');
    if (slash != std::string::npos)
      name = name.substr(slash + 1);
    for (const std::string& pattern : *static_cast<std::vector<std::string>*>(data))
    {
      if (MatchFilePattern(name, pattern))
        return TRUE;
    }
    return FALSE;
  }

  static void OnChooserResponse(GtkDialog*, int response, gpointer result)
  {
    *static_cast<int*>(result) = response == GTK_RESPONSE_NONE ? GTK_RESPONSE_CANCEL : response;
  }

  static void OnClicked(GtkWidget* widget, gpointer self)
  {
    if (static_cast<DesktopHost*>(self)->dialog_guard_)
      return;
    HostControlClicked(HandleOf(widget));
  }

  static void OnComboDestroyed(GtkWidget* widget, gpointer self)
  {
    static_cast<DesktopHost*>(self)->combo_items_.erase(widget);
  }

  static void OnComboChanged(GtkWidget* widget, gpointer self)
  {
    if (static_cast<DesktopHost*>(self)->dialog_guard_)
      return;
    HostComboPicked(HandleOf(widget), gtk_combo_box_get_active(GTK_COMBO_BOX(widget)));
  }

  static void OnInsertText(GtkEditable* editable, gchar* text, gint length, gint*, gpointer self)
  {
    if (static_cast<DesktopHost*>(self)->dialog_guard_)
      return;
    std::string typed(text, length < 0 ? std::strlen(text) : static_cast<size_t>(length));
    if (!HostEditTyped(HandleOf(GTK_WIDGET(editable)), typed, true))
      g_signal_stop_emission_by_name(editable, "insert-text");
  }

  static void OnEntryChanged(GtkWidget* widget, gpointer self)
  {
    if (static_cast<DesktopHost*>(self)->dialog_guard_)
      return;
    HostEditChanged(HandleOf(widget), gtk_entry_get_text(GTK_ENTRY(widget)));
  }

  static gboolean OnFocusIn(GtkWidget* widget, GdkEvent*, gpointer self)
  {
    if (!static_cast<DesktopHost*>(self)->dialog_guard_)
      HostFocusChanged(HandleOf(widget));
    return FALSE;
  }

  // A shown chooser is sized and placed inside the work area, its buttons
  // on the screen also where no window manager would move or shrink it:
  // GTK sizes it by the font (and the size it saved last), taller than a
  // 768-line screen once the controls beside it are added.
  void FitInWorkArea(GtkWidget* dialog)
  {
    RECT area = WorkArea();
    int width = area.right - area.left, height = area.bottom - area.top;
    gtk_window_resize(GTK_WINDOW(dialog), std::min(760, width * 9 / 10), std::min(600, height * 9 / 10));
    gtk_window_move(GTK_WINDOW(dialog), area.left + width / 20, area.top + height / 20);
  }

  // The keys released in a modal toplevel (its own, and the main window's,
  // which GTK's grab sends there) keep the key table true: a modifier held
  // when the dialog opened and released in it must read up afterwards.  A
  // key pressed there is the dialog's: the main window may never hear it go
  // up (Enter closes the sheet), so it is not taken for held.
  static void FollowModalKeys(GtkWidget* dialog)
  {
    g_signal_connect(dialog, "key-release-event", G_CALLBACK(OnModalKeyReleased), nullptr);
  }

  static gboolean OnModalKeyReleased(GtkWidget*, GdkEventKey* event, gpointer)
  {
    if (int vk = VirtualKeyFromHostKey(event->hardware_keycode, event->keyval))
      HostModalKeyReleased(vk);
    return FALSE;
  }

  // The mouse wheel scrolls the page under the pointer; a closed combo box
  // in its way never changes its entry (GTK's default would pick one by the
  // wheel, unseen, as a user's pick).
  static gboolean OnComboScroll(GtkWidget* widget, GdkEvent*, gpointer)
  {
    g_signal_stop_emission_by_name(widget, "scroll-event");
    return FALSE;
  }

  static gboolean OnDialogKey(GtkWidget* widget, GdkEventKey* event, gpointer)
  {
    int vk = VirtualKeyFromHostKey(event->hardware_keycode, event->keyval);
    if (!vk)
      return FALSE;
    // A combo's pop-up or another GTK grab has the keys: they are its own.
    if (GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(widget)))
    {
      if (GTK_IS_COMBO_BOX(focus) && (vk == VK_RETURN || vk == VK_SPACE))
        return FALSE;
    }
    auto* dialog = static_cast<HWND>(g_object_get_data(G_OBJECT(widget), "velmor-dialog"));
    return HostDialogKey(dialog, vk, (event->state & GDK_MOD1_MASK) != 0) ? TRUE : FALSE;
  }

  static gboolean OnSheetDelete(GtkWidget* widget, GdkEvent*, gpointer)
  {
    HostSheetCommand(static_cast<HWND>(g_object_get_data(G_OBJECT(widget), "velmor-dialog")), IDCANCEL);
    return TRUE;
  }

  static void OnSwitchPage(GtkNotebook* notebook, GtkWidget*, guint index, gpointer self)
  {
    if (static_cast<DesktopHost*>(self)->dialog_guard_)
      return;
    HostSheetPageChosen(static_cast<HWND>(g_object_get_data(G_OBJECT(notebook), "velmor-dialog")),
                        static_cast<int>(index));
  }

  // A line of the dialog dump: the control as DescribeControl gives it, and
  // the centre of the widget on the screen.
  static std::string PlacedLine(GtkWidget* widget, int id, ControlKind kind, const std::string& shown,
                                bool checked)
  {
    GtkAllocation a;
    gtk_widget_get_allocation(widget, &a);
    return DescribeControl(id, kind, shown, checked, gtk_widget_is_sensitive(widget)) + " " +
           std::to_string(a.width) + "x" + std::to_string(a.height) + " @" + ScreenCentre(widget) + "\n";
  }

  // "x,y": the centre of a widget on the screen.
  static std::string ScreenCentre(GtkWidget* widget)
  {
    // The allocation is relative to the widget's GdkWindow unless the
    // widget has a window of its own.
    int ox = 0, oy = 0;
    if (GdkWindow* window = gtk_widget_get_window(widget))
      gdk_window_get_origin(window, &ox, &oy);
    GtkAllocation a;
    gtk_widget_get_allocation(widget, &a);
    if (!gtk_widget_get_has_window(widget))
    {
      ox += a.x;
      oy += a.y;
    }
    return std::to_string(ox + a.width / 2) + "," + std::to_string(oy + a.height / 2);
  }

  // The control as its widget shows it; "" for one not shown.
  static std::string ControlLine(ControlView* c)
  {
    auto* widget = static_cast<GtkWidget*>(c->widget);
    if (!widget || !gtk_widget_is_visible(widget))
      return "";
    std::string shown;
    bool checked = false;
    switch (KindOf(c))
    {
      case ControlKind::LABEL: shown = gtk_label_get_text(GTK_LABEL(widget)); break;
      case ControlKind::BUTTON:
      case ControlKind::CHECK:
      case ControlKind::RADIO:
        shown = gtk_button_get_label(GTK_BUTTON(widget)) ? gtk_button_get_label(GTK_BUTTON(widget)) : "";
        checked = KindOf(c) != ControlKind::BUTTON && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widget));
        break;
      case ControlKind::COMBO:
        if (gchar* active = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(widget)))
        {
          shown = active;
          g_free(active);
        }
        break;
      case ControlKind::EDIT:
      case ControlKind::READONLY_EDIT: shown = gtk_entry_get_text(GTK_ENTRY(widget)); break;
      case ControlKind::PICTURE: break;
    }
    return PlacedLine(widget, c->source ? c->source->id : 0, KindOf(c), shown, checked);
  }

  static void WriteDump(const std::string& text)
  {
    WriteWhole(DialogDumpFile(), text);
  }

  // A reader never sees the file half written.
  static void WriteWhole(const std::string& path, const std::string& text)
  {
    if (std::FILE* f = std::fopen((path + ".tmp").c_str(), "w"))
    {
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
      std::rename((path + ".tmp").c_str(), path.c_str());
    }
  }

  // The menu places file: every menu item on the screen now, the bar's and
  // those of the open pop-ups, as "File > Open ROM @x,y", written again a
  // moment after the bar or a pop-up appears, moves or goes.
  void QueueMenuPlaces()
  {
    if (MenuPlacesFile().empty() || places_source_)
      return;
    places_source_ = g_timeout_add(100, WriteMenuPlaces, this);
  }

  static gboolean WriteMenuPlaces(gpointer self)
  {
    auto* host = static_cast<DesktopHost*>(self);
    host->places_source_ = 0;
    std::string text;
    if (host->bar_ && gtk_widget_get_mapped(host->bar_))
      PlaceShell(GTK_MENU_SHELL(host->bar_), "", &text);
    WriteWhole(MenuPlacesFile(), text);
    return G_SOURCE_REMOVE;
  }

  static void PlaceShell(GtkMenuShell* shell, const std::string& path, std::string* text)
  {
    GList* children = gtk_container_get_children(GTK_CONTAINER(shell));
    for (GList* node = children; node; node = node->next)
    {
      GtkWidget* widget = GTK_WIDGET(node->data);
      auto* label = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(widget), "velmor-label"));
      if (!label || !gtk_widget_get_mapped(widget))
        continue;
      std::string name = gtk_label_get_text(GTK_LABEL(label));
      if (!path.empty())
        name = path + " > " + name;
      *text += name + " @" + ScreenCentre(widget) + "\n";
      GtkWidget* sub = gtk_menu_item_get_submenu(GTK_MENU_ITEM(widget));
      if (sub && gtk_widget_get_mapped(sub))
        PlaceShell(GTK_MENU_SHELL(sub), name, text);
    }
    g_list_free(children);
  }

  static void OnMenuMapped(GtkWidget*, gpointer self)
  {
    static_cast<DesktopHost*>(self)->QueueMenuPlaces();
  }

  // The shown page's controls as the widgets show them, with their screen
  // rectangles: "page N" then one line per control.
  static gboolean DumpShownPage(gpointer self)
  {
    auto* host = static_cast<DesktopHost*>(self);
    HWND sheet_handle = ActiveSheet();
    SheetView* sheet = SheetViewOf(sheet_handle);
    if (!sheet || !host->notebook_ || sheet->current != host->dump_page_)
      return G_SOURCE_REMOVE;
    std::vector<ControlView*> controls = sheet->pages[static_cast<size_t>(sheet->current)]->controls;
    controls.insert(controls.end(), sheet->frame->controls.begin(), sheet->frame->controls.end());
    // The places are written once the sheet has its size and every control
    // of the page is on the screen: on a busy machine GTK lays a page out
    // later than this timer runs.
    if (host->dump_tries_++ < 25 && !SheetSettled(host->shown_sheet_, controls))
      return G_SOURCE_CONTINUE;
    std::string text = "page " + std::to_string(sheet->current) + "\n";
    for (ControlView* c : controls)
      text += ControlLine(c);
    WriteDump(text);
    return G_SOURCE_REMOVE;
  }

  static bool SheetSettled(GtkWidget* sheet, const std::vector<ControlView*>& controls)
  {
    if (!sheet || !gtk_widget_get_mapped(sheet))
      return false;
    GtkRequisition minimum;
    gtk_widget_get_preferred_size(sheet, &minimum, nullptr);
    if (gtk_widget_get_allocated_width(sheet) < minimum.width ||
        gtk_widget_get_allocated_height(sheet) < minimum.height)
      return false;
    for (ControlView* c : controls)
    {
      auto* widget = static_cast<GtkWidget*>(c->widget);
      if (widget && gtk_widget_get_visible(widget) &&
          (!gtk_widget_get_mapped(widget) || gtk_widget_get_allocated_width(widget) <= 1))
        return false;
    }
    return true;
  }

  // The open file chooser, once the file it proposes is selected: "chooser",
  // the controls beside it, then its Open button as control 1 (IDOK).
  static gboolean DumpChooser(gpointer self)
  {
    auto* host = static_cast<DesktopHost*>(self);
    ChooserDump& dump = host->chooser_dump_;
    if (!dump.chooser)
      return G_SOURCE_REMOVE;
    if (!dump.proposed.empty())
    {
      gchar* selected = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dump.chooser));
      bool ready = selected && dump.proposed == selected;
      g_free(selected);
      if (!ready)
        return G_SOURCE_CONTINUE;
    }
    std::string text = "chooser\n";
    if (dump.child)
      for (ControlView* c : dump.child->controls)
        text += ControlLine(c);
    if (GtkWidget* open = gtk_dialog_get_widget_for_response(GTK_DIALOG(dump.chooser), GTK_RESPONSE_ACCEPT))
      text += PlacedLine(open, IDOK, ControlKind::BUTTON, gtk_button_get_label(GTK_BUTTON(open)), false);
    WriteDump(text);
    dump.source = 0;
    return G_SOURCE_REMOVE;
  }

  static gboolean OnWaitTimeout(gpointer source)
  {
    *static_cast<guint*>(source) = 0;
    return G_SOURCE_REMOVE;
  }

  // X11 sizes are 16-bit; the model may ask for anything.
  static int ClampSize(LONG size)
  {
    return static_cast<int>(std::clamp<LONG>(size, 1, 16384));
  }

  static bool IsX11()
  {
#ifdef GDK_WINDOWING_X11
    return GDK_IS_X11_DISPLAY(gdk_display_get_default());
#else
    return false;
#endif
  }

  GdkMonitor* Monitor()
  {
    if (!display_)
      return nullptr;
    GdkDisplay* display = gdk_display_get_default();
    GdkWindow* w = window_ ? gtk_widget_get_window(window_) : nullptr;
    GdkMonitor* monitor = w ? gdk_display_get_monitor_at_window(display, w) : nullptr;
    if (!monitor)
      monitor = gdk_display_get_primary_monitor(display);
    if (!monitor && gdk_display_get_n_monitors(display) > 0)
      monitor = gdk_display_get_monitor(display, 0);
    return monitor;
  }

  void ProbeMenuBarHeight()
  {
    GtkWidget* probe = gtk_menu_bar_new();
    g_object_ref_sink(probe);
    GtkWidget* item = gtk_menu_item_new_with_mnemonic("_File");
    gtk_menu_shell_append(GTK_MENU_SHELL(probe), item);
    gtk_widget_show_all(probe);
    int minimum = 0, natural = 0;
    gtk_widget_get_preferred_height(probe, &minimum, &natural);
    menu_bar_height_ = std::max(natural, 1);
    gtk_widget_destroy(probe);
    g_object_unref(probe);
  }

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

  static ItemKind KindOfItem(const MenuItem& item)
  {
    if (item.separator)
      return ItemKind::SEPARATOR;
    if (MenuObjectOf(item.popup))
      return ItemKind::POPUP;
    return item.checkable ? ItemKind::CHECK_COMMAND : ItemKind::COMMAND;
  }

  static bool Matches(GtkWidget* widget, const MenuItem& item)
  {
    auto kind = static_cast<ItemKind>(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), "velmor-kind")));
    if (kind != KindOfItem(item))
      return false;
    if (kind == ItemKind::POPUP)
      return g_object_get_data(G_OBJECT(widget), "velmor-popup") == static_cast<void*>(item.popup);
    if (kind == ItemKind::SEPARATOR)
      return true;
    return GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(widget), "velmor-id")) == item.id;
  }

  // The children of a shell that are still in use, in order.
  static std::vector<GtkWidget*> LiveItems(GtkMenuShell* shell)
  {
    std::vector<GtkWidget*> live;
    GList* children = gtk_container_get_children(GTK_CONTAINER(shell));
    for (GList* c = children; c; c = c->next)
    {
      if (!g_object_get_data(G_OBJECT(c->data), "velmor-retired"))
        live.push_back(GTK_WIDGET(c->data));
    }
    g_list_free(children);
    return live;
  }

  static int PositionInShell(GtkMenuShell* shell, GtkWidget* widget)
  {
    GList* children = gtk_container_get_children(GTK_CONTAINER(shell));
    int position = g_list_index(children, widget);
    g_list_free(children);
    return position;
  }

  static gboolean DestroyRetired(gpointer widget)
  {
    gtk_widget_destroy(GTK_WIDGET(widget));
    g_object_unref(widget);
    return G_SOURCE_REMOVE;
  }

  // An item that left the model: out of sight now, gone once GTK is back in
  // its main loop (it may be inside one of this menu's handlers).
  static void Retire(GtkWidget* widget)
  {
    g_object_set_data(G_OBJECT(widget), "velmor-retired", GINT_TO_POINTER(1));
    gtk_widget_hide(widget);
    g_object_ref(widget);
    g_idle_add(DestroyRetired, widget);
  }

  // Makes the items of `shell` those of `menu` (none for null).
  void SyncShell(GtkMenuShell* shell, MenuObject* menu, bool top)
  {
    std::vector<GtkWidget*> live = LiveItems(shell);
    size_t cursor = 0;
    size_t count = menu ? menu->items.size() : 0;
    for (size_t i = 0; i < count; i++)
    {
      const MenuItem& item = menu->items[i];
      size_t found = cursor;
      while (found < live.size() && !Matches(live[found], item))
        found++;
      GtkWidget* widget;
      if (found < live.size())
      {
        for (size_t k = cursor; k < found; k++)
          Retire(live[k]);
        widget = live[found];
        cursor = found + 1;
        if (!item.separator)
          UpdateItem(widget, item);
        if (MenuObject* popup = MenuObjectOf(item.popup))
          SyncShell(GTK_MENU_SHELL(gtk_menu_item_get_submenu(GTK_MENU_ITEM(widget))), popup, false);
      }
      else
      {
        widget = NewItem(item, top);
        int at = cursor < live.size() ? PositionInShell(shell, live[cursor]) : -1;
        gtk_menu_shell_insert(shell, widget, at);
      }
      items_.insert({{menu, static_cast<int>(i)}, widget});
    }
    for (size_t k = cursor; k < live.size(); k++)
      Retire(live[k]);
  }

  GtkWidget* NewItem(const MenuItem& item, bool top)
  {
    GtkWidget* widget;
    ItemKind kind = KindOfItem(item);
    if (kind == ItemKind::SEPARATOR)
      widget = gtk_separator_menu_item_new();
    else
    {
      widget = kind == ItemKind::CHECK_COMMAND ? gtk_check_menu_item_new() : gtk_menu_item_new();
      GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
      GtkWidget* label = gtk_label_new(nullptr);
      gtk_widget_set_halign(label, GTK_ALIGN_START);
      gtk_box_pack_start(GTK_BOX(row), label, TRUE, TRUE, 0);
      GtkWidget* shortcut = gtk_label_new(nullptr);
      gtk_widget_set_halign(shortcut, GTK_ALIGN_END);
      gtk_style_context_add_class(gtk_widget_get_style_context(shortcut), "dim-label");
      gtk_box_pack_end(GTK_BOX(row), shortcut, FALSE, FALSE, 0);
      gtk_container_add(GTK_CONTAINER(widget), row);
      g_object_set_data(G_OBJECT(widget), "velmor-label", label);
      g_object_set_data(G_OBJECT(widget), "velmor-shortcut", shortcut);
      UpdateItem(widget, item);
      if (MenuObject* popup = MenuObjectOf(item.popup))
      {
        GtkWidget* sub = gtk_menu_new();
        if (top)
          g_signal_connect(sub, "show", G_CALLBACK(OnPopupShow), this);
        g_signal_connect(sub, "map", G_CALLBACK(OnMenuMapped), this);
        g_signal_connect(sub, "unmap", G_CALLBACK(OnMenuMapped), this);
        SyncShell(GTK_MENU_SHELL(sub), popup, false);
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), sub);
        g_object_set_data(G_OBJECT(widget), "velmor-popup", item.popup);
      }
      else
        g_signal_connect(widget, "activate", G_CALLBACK(OnItemActivate), this);
    }
    g_object_set_data(G_OBJECT(widget), "velmor-kind", GINT_TO_POINTER(static_cast<int>(kind)));
    gtk_widget_show_all(widget);
    return widget;
  }

  static void UpdateItem(GtkWidget* widget, const MenuItem& item)
  {
    auto* label = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(widget), "velmor-label"));
    auto* shortcut = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(widget), "velmor-shortcut"));
    if (label && shortcut)
    {
      std::string text = UiText(item.label.c_str());
      size_t tab = text.find('\t');
      gtk_label_set_text_with_mnemonic(GTK_LABEL(label), MnemonicLabel(text.substr(0, tab)).c_str());
      gtk_label_set_text(GTK_LABEL(shortcut), tab == std::string::npos ? "" : text.substr(tab + 1).c_str());
    }
    if (GTK_IS_CHECK_MENU_ITEM(widget))
    {
      gtk_check_menu_item_set_draw_as_radio(GTK_CHECK_MENU_ITEM(widget), item.radio ? TRUE : FALSE);
      gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget), item.checked ? TRUE : FALSE);
    }
    if (!item.popup)
      g_object_set_data(G_OBJECT(widget), "velmor-id", GUINT_TO_POINTER(item.id));
    gtk_widget_set_sensitive(widget, item.grayed ? FALSE : TRUE);
  }

  static void OnItemActivate(GtkWidget* widget, gpointer self)
  {
    auto* host = static_cast<DesktopHost*>(self);
    if (host->guard_)
      return;
    HostMenuCommand(GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(widget), "velmor-id")), false);
  }

  static void OnPopupShow(GtkWidget*, gpointer self)
  {
    auto* host = static_cast<DesktopHost*>(self);
    if (host->menu_loop_ || host->guard_)
      return;
    host->menu_loop_ = true;
    HostMenuLoop(true);
  }

  static void OnBarDeactivate(GtkMenuShell*, gpointer self)
  {
    auto* host = static_cast<DesktopHost*>(self);
    if (!host->menu_loop_)
      return;
    host->menu_loop_ = false;
    HostMenuLoop(false);
  }

  static gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer self)
  {
    if (static_cast<DesktopHost*>(self)->menu_key_for_gtk_)
      return FALSE;
    SetKeyToggled(VK_CAPITAL, (event->state & GDK_LOCK_MASK) != 0);
    int vk = VirtualKeyFromHostKey(event->hardware_keycode, event->keyval);
    if (vk)
      HostVirtualKey(vk, event->type == GDK_KEY_PRESS, (event->state & GDK_MOD1_MASK) != 0);
    return TRUE;
  }

  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer)
  {
    HostCloseRequested();
    return TRUE;
  }

  static void OnActive(GObject* object, GParamSpec*, gpointer self)
  {
    if (!gtk_window_is_active(GTK_WINDOW(object)))
      HostKeyboardLost();
    // Without a window manager the window counts as active throughout.
    HostActivated(static_cast<DesktopHost*>(self)->IsActive());
  }

  static gboolean OnWindowState(GtkWidget* widget, GdkEventWindowState* event, gpointer self)
  {
    if (event->changed_mask & GDK_WINDOW_STATE_ICONIFIED)
      HostMinimised((event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0);
    // The main window is never maximised: a maximise asks for full screen.
    if ((event->changed_mask & GDK_WINDOW_STATE_MAXIMIZED) &&
        (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) &&
        !static_cast<DesktopHost*>(self)->fullscreen_)
    {
      gtk_window_unmaximize(GTK_WINDOW(widget));
      HostMaximiseRequested();
    }
    return FALSE;
  }

  static void OnBarAllocate(GtkWidget*, GdkRectangle*, gpointer self)
  {
    static_cast<DesktopHost*>(self)->QueueMenuPlaces();
  }

  static gboolean OnConfigure(GtkWidget* widget, GdkEventConfigure*, gpointer self)
  {
    auto* host = static_cast<DesktopHost*>(self);
    host->QueueMenuPlaces();
    if (!host->fullscreen_ && IsX11())
    {
      int x, y;
      gtk_window_get_position(GTK_WINDOW(widget), &x, &y);
      HostWindowMoved(x, y);
    }
    return FALSE;
  }

  // The box holds the menu bar and the picture: its allocation is the outer
  // size of the model.  An allocation equal to the pending request clears
  // it; a different one is accepted once the request is 250 ms old (the
  // window manager constrained it) or at once when none is pending (the
  // user resized the window).
  static void OnBoxAllocate(GtkWidget*, GdkRectangle* allocation, gpointer self)
  {
    auto* host = static_cast<DesktopHost*>(self);
    if (host->fullscreen_)
      return;
    if (host->pending_w_ > 0)
    {
      if (allocation->width == host->pending_w_ && allocation->height == host->pending_h_)
      {
        host->pending_w_ = 0;
        return;
      }
      if (Clock::now() - host->pending_since_ < std::chrono::milliseconds(250))
      {
        // No later allocation may come: look again once the request is old.
        if (!host->recheck_source_)
          host->recheck_source_ = g_timeout_add(300, RecheckAllocation, host);
        return;
      }
      host->pending_w_ = 0;
    }
    HostWindowResized(allocation->width, allocation->height);
  }

  static gboolean RecheckAllocation(gpointer self)
  {
    auto* host = static_cast<DesktopHost*>(self);
    host->recheck_source_ = 0;
    if (host->box_ && !host->fullscreen_ && host->pending_w_ > 0)
    {
      GtkAllocation allocation;
      gtk_widget_get_allocation(host->box_, &allocation);
      host->pending_w_ = 0;
      HostWindowResized(allocation.width, allocation.height);
    }
    return G_SOURCE_REMOVE;
  }

  static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer)
  {
    PaintPresentImage(cr, gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget),
                      gtk_widget_get_scale_factor(widget));
    return TRUE;
  }

  // Pointer positions in client coordinates (mode pixels in full screen).
  bool ClientPosition(GtkWidget* widget, double x, double y, int* cx, int* cy)
  {
    if (!fullscreen_)
    {
      *cx = static_cast<int>(x);
      *cy = static_cast<int>(y);
      return true;
    }
    RECT client{};
    GetClientRect(MainWindowHandle(), &client);
    int aw = gtk_widget_get_allocated_width(widget), ah = gtk_widget_get_allocated_height(widget);
    if (client.right <= 0 || client.bottom <= 0)
      return false;
    POINT mode = AreaToFullscreenMode(x, y, aw, ah, client.right, client.bottom);
    *cx = mode.x;
    *cy = mode.y;
    return true;
  }

  static gboolean OnMotion(GtkWidget* widget, GdkEventMotion* event, gpointer self)
  {
    int x, y;
    if (static_cast<DesktopHost*>(self)->ClientPosition(widget, event->x, event->y, &x, &y))
      HostMouseMoved(x, y);
    return TRUE;
  }

  static gboolean OnButton(GtkWidget*, GdkEventButton* event, gpointer)
  {
    if (event->type == GDK_2BUTTON_PRESS || event->type == GDK_3BUTTON_PRESS)
      return TRUE;
    int button = event->button == 1 ? 1 : event->button == 2 ? 2 : event->button == 3 ? 3 : 0;
    if (button)
      HostMouseButton(button, event->type == GDK_BUTTON_PRESS);
    return TRUE;
  }

  static gboolean OnLeave(GtkWidget*, GdkEventCrossing* event, gpointer)
  {
    if (event->mode == GDK_CROSSING_NORMAL)
      HostMouseLeft();
    return FALSE;
  }

  static void OnDrop(GtkWidget*, GdkDragContext* context, int, int, GtkSelectionData* data, guint, guint time,
                     gpointer)
  {
    std::vector<std::string> paths;
    gchar** uris = gtk_selection_data_get_uris(data);
    for (gchar** uri = uris; uri && *uri; uri++)
    {
      if (gchar* path = g_filename_from_uri(*uri, nullptr, nullptr))
      {
        paths.push_back(path);
        g_free(path);
      }
    }
    g_strfreev(uris);
    HostDropped(paths);
    gtk_drag_finish(context, paths.empty() ? FALSE : TRUE, FALSE, time);
  }

  bool display_ = false;
  int menu_bar_height_ = 0;
  GtkWidget* window_ = nullptr;
  GtkWidget* box_ = nullptr;
  GtkWidget* bar_ = nullptr;
  GtkWidget* area_ = nullptr;
  std::multimap<std::pair<MenuObject*, int>, GtkWidget*> items_;
  int guard_ = 0;
  int dialog_guard_ = 0;
  GtkWidget* notebook_ = nullptr;
  GtkWidget* shown_sheet_ = nullptr;
  // The open sheet's pages: the height beyond which a page takes two
  // columns, the widest a page may be, and the size they all show.
  int column_limit_ = 0;
  int width_limit_ = 0;
  GtkRequisition page_size_{0, 0};
  struct MeasuredPage
  {
    int column_limit = -1;
    int width_limit = -1;
    GtkRequisition size{0, 0};
  };
  std::map<const DialogTemplate*, MeasuredPage> measured_pages_;
  int dump_page_ = -1;
  int dump_tries_ = 0;
  // The Open File chooser shown, for the dialog dump.
  struct ChooserDump
  {
    GtkWidget* chooser = nullptr;
    DialogView* child = nullptr;
    std::string proposed; // the full path it selects, "" for none
    guint source = 0;
  };
  ChooserDump chooser_dump_;
  std::map<GtkWidget*, std::vector<std::string>> combo_items_;
  bool menu_loop_ = false;
  bool menu_key_for_gtk_ = false; // the key event being handled is GTK's own
  guint places_source_ = 0;
  bool fullscreen_ = false;
  bool cursor_hidden_ = false;
  guint recheck_source_ = 0;
  int pending_w_ = 0;
  int pending_h_ = 0;
  Clock::time_point pending_since_;
  SdlDevices sdl_;
};

} // namespace

Host* CreateDesktopHost(int* argc, char*** argv)
{
  return new DesktopHost(argc, argv);
}

void DestroyDesktopHost(Host* host)
{
  delete host;
}

} // namespace plat
