// The desktop host's main window: the toplevel with its menu bar above the
// picture, their geometry as the window manager grants it, full screen, the
// pointer and the keys, drops, and the menu bar mirrored from the model.
#include <algorithm>
#include <chrono>
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include "platform/gtk_host.h"
#include "platform/input.h"
#include "platform/locale.h"
#include "platform/menu.h"
#include "platform/present.h"
#include "platform/surface.h"
#include "platform/window.h"

namespace plat
{

// Carries the program's requests to GTK widgets and GTK's signals back to the program's Host…
// functions. CreateMainWindow builds the widget tree and connects the static handlers, which get
// the host as their user data; methods needing a widget check for its pointer, so calls before
// that or after DestroyMainWindow have little or no effect. Menu changes run through SyncShell,
// which edits the widgets in place while MenuGuard keeps those edits from coming back as user
// commands. Sizes pass through the Pending fields, so that OnBoxAllocate can tell the answer to a
// request from a resize by the user. Fullscreen suspends the geometry reports and switches pointer
// positions to mode pixels.
RECT DesktopHost::WorkArea()
{
  GdkMonitor* monitor = Monitor();
  if (!monitor)
    return {0, 0, 1024, 768};
  GdkRectangle r;
  gdk_monitor_get_workarea(monitor, &r);
  // Only X11 gives a client positions on a common desktop; elsewhere the area keeps its size but
  // starts at 0,0. On X11 a work area at 0,27 of 1920 by 1053 gives {0, 27, 1920, 1080}, right and
  // bottom being exclusive.
  if (!IsX11())
    r.x = r.y = 0;
  return {r.x, r.y, r.x + r.width, r.y + r.height};
}

// Returns the smallest rectangle holding the monitors. On X11, 1920x1080 at 0,0 with 1280x1024 at
// 1920,0 gives {0, 0, 3200, 1080}; on other displays both start at 0,0 and the result is {0, 0,
// 1920, 1080}.
RECT DesktopHost::ScreenBounds()
{
  RECT bounds{0, 0, 1024, 768};
  if (!DisplayOpen)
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
    // The first monitor replaces the 1024x768 fallback instead of being merged with it; otherwise
    // a single 800x600 screen would be reported as 1024x768.
    if (first)
      bounds = m;
    else
      bounds = {std::min(bounds.left, m.left), std::min(bounds.top, m.top), std::max(bounds.right, m.right),
                std::max(bounds.bottom, m.bottom)};
    first = false;
  }
  return bounds;
}

// Builds the window and shows it with the menu bar still hidden; SetMenuBar shows the bar once
// there is a menu. Returns false only when no display could be opened.
bool DesktopHost::CreateMainWindow(const char* title, const RECT& outer)
{
  if (!DisplayOpen)
    return false;
  Toplevel = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // With static gravity the position given to gtk_window_move is that of the window's contents,
  // not of the frame the window manager draws round them.
  gtk_window_set_gravity(GTK_WINDOW(Toplevel), GDK_GRAVITY_STATIC);
  gtk_window_set_title(GTK_WINDOW(Toplevel), UiText(title).c_str());
  g_signal_connect(Toplevel, "key-press-event", G_CALLBACK(OnKey), this);
  g_signal_connect(Toplevel, "key-release-event", G_CALLBACK(OnKey), this);
  g_signal_connect(Toplevel, "delete-event", G_CALLBACK(OnDelete), this);
  g_signal_connect(Toplevel, "notify::is-active", G_CALLBACK(OnActive), this);
  g_signal_connect(Toplevel, "window-state-event", G_CALLBACK(OnWindowState), this);
  g_signal_connect(Toplevel, "configure-event", G_CALLBACK(OnConfigure), this);
  g_signal_connect(Toplevel, "drag-data-received", G_CALLBACK(OnDrop), this);

  Content = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(Toplevel), Content);
  g_signal_connect(Content, "size-allocate", G_CALLBACK(OnBoxAllocate), this);
  Bar = gtk_menu_bar_new();
  // Keeps the gtk_widget_show_all below from showing an empty bar; it has to be shown by name.
  gtk_widget_set_no_show_all(Bar, TRUE);
  // Holds the bar to at least the height measured by the probe, which is the one MenuBarHeight
  // reports before a real bar exists.
  gtk_widget_set_size_request(Bar, -1, BarHeight);
  g_signal_connect(Bar, "deactivate", G_CALLBACK(OnBarDeactivate), this);
  g_signal_connect(Bar, "size-allocate", G_CALLBACK(OnBarAllocate), this);
  gtk_box_pack_start(GTK_BOX(Content), Bar, FALSE, FALSE, 0);
  Area = gtk_drawing_area_new();
  // A minimum of one pixel lets the window shrink freely; the picture takes whatever height the
  // bar leaves.
  gtk_widget_set_size_request(Area, 1, 1);
  // A drawing area does not receive pointer events unless they are asked for, and the mask has to
  // be set before the widget is realized by being shown.
  gtk_widget_add_events(Area, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                  GDK_LEAVE_NOTIFY_MASK);
  g_signal_connect(Area, "draw", G_CALLBACK(OnDraw), this);
  g_signal_connect(Area, "motion-notify-event", G_CALLBACK(OnMotion), this);
  g_signal_connect(Area, "button-press-event", G_CALLBACK(OnButton), this);
  g_signal_connect(Area, "button-release-event", G_CALLBACK(OnButton), this);
  g_signal_connect(Area, "leave-notify-event", G_CALLBACK(OnLeave), this);
  gtk_box_pack_start(GTK_BOX(Content), Area, TRUE, TRUE, 0);

  int w = ClampSize(outer.right - outer.left);
  int h = ClampSize(outer.bottom - outer.top);
  gtk_window_set_default_size(GTK_WINDOW(Toplevel), w, h);
  gtk_window_move(GTK_WINDOW(Toplevel), outer.left, outer.top);
  // The size asked for is noted before the window is shown, so the first allocation is compared
  // with it. A PendingWidth of 0 means that no request is open, which is unambiguous because
  // ClampSize never returns less than 1.
  PendingWidth = w;
  PendingHeight = h;
  PendingSince = Clock::now();
  gtk_widget_show_all(Toplevel);
  return true;
}

// Also run by the destructor, and harmless when there is no window: each source and the toplevel
// are tested first. Destroying the toplevel takes its children with it, so their pointers and the
// Items map are dropped together.
void DesktopHost::DestroyMainWindow()
{
  // A time-out still pending holds this host as its data and would call into it after it is
  // deleted.
  if (RecheckSource)
    g_source_remove(RecheckSource);
  RecheckSource = 0;
  if (PlacesSource)
    g_source_remove(PlacesSource);
  PlacesSource = 0;
  if (Toplevel)
    gtk_widget_destroy(Toplevel);
  Toplevel = Content = Bar = Area = nullptr;
  Items.clear();
}

void DesktopHost::SetIcon(const IconImage& icon)
{
  if (!Toplevel)
    return;
  // An empty image yields no pixbuf, and the window then keeps the icon it has. The window takes
  // its own reference, so the one from Pixbuf is released here.
  if (GdkPixbuf* pixbuf = Pixbuf(icon))
  {
    gtk_window_set_icon(GTK_WINDOW(Toplevel), pixbuf);
    g_object_unref(pixbuf);
  }
}

void DesktopHost::SetTitle(const char* title)
{
  if (Toplevel)
    gtk_window_set_title(GTK_WINDOW(Toplevel), UiText(title).c_str());
}

// Asks for a new place and outer size, bar included. In full screen the request is dropped, not
// kept for later.
void DesktopHost::SetGeometry(const RECT& outer)
{
  if (!Toplevel || Fullscreen)
    return;
  int w = ClampSize(outer.right - outer.left);
  int h = ClampSize(outer.bottom - outer.top);
  // Recorded before GTK is asked, so that allocations from here on are judged against the new size
  // and a fresh 250 ms period.
  PendingWidth = w;
  PendingHeight = h;
  PendingSince = Clock::now();
  gtk_window_move(GTK_WINDOW(Toplevel), outer.left, outer.top);
  gtk_window_resize(GTK_WINDOW(Toplevel), w, h);
}

// The bar follows the model by editing the widgets it has: items that
// stay keep their widgets (and an open pop-up stays open), new ones are
// inserted, and the ones that went are hidden at once and destroyed from
// the main loop.  The program rebuilds a pop-up (the recent games) while
// GTK is showing its parent, inside that parent's "show" handler: a
// shell destroyed there takes GTK down with it.
void DesktopHost::SetMenuBar(MenuObject* menu)
{
  if (!Bar)
    return;
  // Setting a check item's state makes GTK emit "activate", as a click does. While the guard is
  // above zero OnItemActivate ignores it; a counter rather than a flag lets guarded sections nest.
  MenuGuard++;
  // The map is rebuilt by SyncShell even for widgets that stay, since an item's position may have
  // changed and a retired widget must not be found through it.
  Items.clear();
  SyncShell(GTK_MENU_SHELL(Bar), menu, true);
  if (menu)
    gtk_widget_show(Bar);
  else
    gtk_widget_hide(Bar);
  MenuGuard--;
  QueueMenuPlaces();
}

// Refreshes the text, check, id and grayed state of one item without rebuilding its menu. The
// position must be a valid index into the menu's items whenever the map has an entry for it.
void DesktopHost::MenuItemChanged(MenuObject* menu, int position)
{
  MenuGuard++;
  // A multimap, because one pop-up hung under two parents has two widgets for the same menu and
  // position, and both must change.
  auto range = Items.equal_range({menu, position});
  for (auto it = range.first; it != range.second; ++it)
    UpdateItem(it->second, menu->items[static_cast<size_t>(position)]);
  MenuGuard--;
}

std::string DesktopHost::DescribeMenuBar()
{
  return Bar && gtk_widget_get_visible(Bar) ? DescribeShell(GTK_MENU_SHELL(Bar), 0) : "";
}

// The widgets themselves: what GTK shows, not the model behind them.
std::string DesktopHost::DescribeShell(GtkMenuShell* shell, int depth)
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
    // gtk_label_get_label keeps the underscore that marks the mnemonic, while gtk_label_get_text,
    // used for the shortcut, gives the plain text.
    text += DescribeMenuItem(label_shown ? gtk_label_get_label(GTK_LABEL(label)) : "",
                             shortcut_shown ? gtk_label_get_text(GTK_LABEL(shortcut)) : "", false,
                             check && !radio, radio, active, !gtk_widget_get_sensitive(widget), depth);
    if (GtkWidget* sub = gtk_menu_item_get_submenu(GTK_MENU_ITEM(widget)))
      text += DescribeShell(GTK_MENU_SHELL(sub), depth + 1);
  }
  // Frees only the list; the widgets in it belong to the shell.
  g_list_free(children);
  return text;
}

void DesktopHost::SetFullscreen(bool on)
{
  // Set before GTK is called, and even without a window: the allocation, configure and
  // window-state handlers read it, and must already see the new mode when the change reaches them.
  Fullscreen = on;
  if (!Toplevel)
    return;
  if (on)
  {
    gtk_widget_hide(Bar);
    gtk_window_fullscreen(GTK_WINDOW(Toplevel));
  }
  else
  {
    gtk_window_unfullscreen(GTK_WINDOW(Toplevel));
    // The bar returns only if the main window has a menu in the model; otherwise an empty strip
    // would appear above the picture.
    if (GetMenu(MainWindowHandle()))
      gtk_widget_show(Bar);
  }
}

void DesktopHost::SetDecorated(bool on)
{
  if (Toplevel)
    gtk_window_set_decorated(GTK_WINDOW(Toplevel), on ? TRUE : FALSE);
}

// Sets the cursor on the picture's own window, so the menu bar keeps its pointer. Does nothing
// until the area is realized, since there is no GdkWindow before that.
void DesktopHost::SetCursorHidden(bool hidden)
{
  GdkWindow* w = Area ? gtk_widget_get_window(Area) : nullptr;
  if (!w)
    return;
  GdkCursor* cursor = gdk_cursor_new_from_name(gdk_window_get_display(w), hidden ? "none" : "default");
  gdk_window_set_cursor(w, cursor);
  if (cursor)
    g_object_unref(cursor);
}

// Moves the pointer to a point in the model's screen coordinates by way of client coordinates, so
// the result follows where the picture really is. Only X11 lets a program place the pointer; on
// other displays the call is ignored.
void DesktopHost::WarpPointer(POINT screen)
{
  GdkWindow* w = Area ? gtk_widget_get_window(Area) : nullptr;
  if (!w || !IsX11())
    return;
  POINT client_origin{0, 0};
  ClientToScreen(MainWindowHandle(), &client_origin);
  POINT at{screen.x - client_origin.x, screen.y - client_origin.y};
  if (Fullscreen)
  {
    // Mode pixels to the scaled picture on the monitor, the inverse of
    // what ClientPosition does with the pointer's motion.
    RECT client{};
    GetClientRect(MainWindowHandle(), &client);
    at = FullscreenModeToArea(at, gtk_widget_get_allocated_width(Area), gtk_widget_get_allocated_height(Area),
                              client.right, client.bottom);
  }
  // The drawing area has its own GdkWindow, so its origin is the picture's top left corner on the
  // screen and the offset can be added directly.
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
void DesktopHost::ActivateMenuBar()
{
  if (!Bar || !gtk_widget_get_visible(Bar) || !Toplevel || !gtk_widget_get_window(Toplevel))
    return;
  GdkDisplay* display = gtk_widget_get_display(Toplevel);
  GdkSeat* seat = gdk_display_get_default_seat(display);
  GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
  // gdk_event_free releases the event's window, so the event needs a reference of its own.
  event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(Toplevel)));
  event->key.send_event = TRUE;
  event->key.time = GDK_CURRENT_TIME;
  event->key.keyval = GDK_KEY_F10;
  GdkKeymapKey* keys = nullptr;
  gint n = 0;
  // GTK may match key bindings by hardware code as well as by key value, so the made-up event
  // carries the code the current keymap gives F10. If there is none, the code stays 0.
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), GDK_KEY_F10, &keys, &n) && n > 0)
    event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
  g_free(keys);
  if (GdkDevice* keyboard = seat ? gdk_seat_get_keyboard(seat) : nullptr)
    gdk_event_set_device(event, keyboard);
  // Raised only for this synchronous dispatch. OnKey then returns FALSE and lets the event through
  // to GTK's own handling; left raised, it would keep every later key from the program.
  MenuKeyForGtk = true;
  gtk_main_do_event(event);
  MenuKeyForGtk = false;
  gdk_event_free(event);
}

void DesktopHost::QueueDraw()
{
  if (Area)
    gtk_widget_queue_draw(Area);
}

void DesktopHost::AcceptDrops(bool on)
{
  if (!Toplevel)
    return;
  if (on)
  {
    // The default flags make GTK itself answer the drag's motion and fetch the data, which is why
    // drag-data-received is the only drag signal connected.
    static GtkTargetEntry targets[] = {{const_cast<char*>("text/uri-list"), 0, 0}};
    gtk_drag_dest_set(Toplevel, GTK_DEST_DEFAULT_ALL, targets, 1, GDK_ACTION_COPY);
  }
  else
    gtk_drag_dest_unset(Toplevel);
}

bool DesktopHost::IsActive()
{
  if (!Toplevel)
    return false;
  if (gtk_window_is_active(GTK_WINDOW(Toplevel)))
    return true;
#ifdef GDK_WINDOWING_X11
  // Without a window manager (a bare X server) nothing ever makes a window
  // active; the program's window is then the only one the user sees.
  GdkScreen* screen = gtk_widget_get_screen(Toplevel);
  // GDK gives the name "unknown" when it finds no window manager on the screen.
  if (GDK_IS_X11_SCREEN(screen) && g_strcmp0(gdk_x11_screen_get_window_manager_name(screen), "unknown") == 0)
    return true;
#endif
  return false;
}

// The menu places file: every menu item on the screen now, the bar's and
// those of the open pop-ups, as "File > Open ROM @x,y", written again a
// moment after the bar or a pop-up appears, moves or goes.
void DesktopHost::QueueMenuPlaces()
{
  // Nothing is done when no places file is asked for. A write already queued covers further
  // changes: the 100 ms run from the first one and are not restarted, so a burst of allocations
  // costs one write.
  if (MenuPlacesFile().empty() || PlacesSource)
    return;
  PlacesSource = g_timeout_add(100, WriteMenuPlaces, this);
}

gboolean DesktopHost::WriteMenuPlaces(gpointer self)
{
  auto* host = static_cast<DesktopHost*>(self);
  // Cleared first because returning G_SOURCE_REMOVE ends the source; a stale id would block later
  // writes and be removed a second time on destruction.
  host->PlacesSource = 0;
  std::string text;
  if (host->Bar && gtk_widget_get_mapped(host->Bar))
    PlaceShell(GTK_MENU_SHELL(host->Bar), "", &text);
  // Written even when the bar is not on the screen; the empty text then clears the places of the
  // earlier menu.
  WriteWhole(MenuPlacesFile(), text);
  return G_SOURCE_REMOVE;
}

void DesktopHost::PlaceShell(GtkMenuShell* shell, const std::string& path, std::string* text)
{
  GList* children = gtk_container_get_children(GTK_CONTAINER(shell));
  for (GList* node = children; node; node = node->next)
  {
    GtkWidget* widget = GTK_WIDGET(node->data);
    auto* label = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(widget), "velmor-label"));
    // Separators have no label and are passed over. Retired items are hidden, hence unmapped, and
    // drop out here as well.
    if (!label || !gtk_widget_get_mapped(widget))
      continue;
    std::string name = gtk_label_get_text(GTK_LABEL(label));
    if (!path.empty())
      name = path + " > " + name;
    *text += name + " @" + ScreenCentre(widget) + "\n";
    GtkWidget* sub = gtk_menu_item_get_submenu(GTK_MENU_ITEM(widget));
    // Only a pop-up that is open is followed. Its parent's path is passed down, so Open inside
    // File becomes "File > Open".
    if (sub && gtk_widget_get_mapped(sub))
      PlaceShell(GTK_MENU_SHELL(sub), name, text);
  }
  g_list_free(children);
}

void DesktopHost::OnMenuMapped(GtkWidget*, gpointer self)
{
  static_cast<DesktopHost*>(self)->QueueMenuPlaces();
}

// X11 sizes are 16-bit; the model may ask for anything.
int DesktopHost::ClampSize(LONG size)
{
  // For example 0 or a negative size becomes 1, and 40000 becomes 16384.
  return static_cast<int>(std::clamp<LONG>(size, 1, 16384));
}

bool DesktopHost::IsX11()
{
#ifdef GDK_WINDOWING_X11
  return GDK_IS_X11_DISPLAY(gdk_display_get_default());
#else
  return false;
#endif
}

// Prefers the monitor the window is on, then the primary one, then the first. The steps are needed
// because the window may not be realized yet and a display need not name a primary monitor. Null
// means no display or no monitors.
GdkMonitor* DesktopHost::Monitor()
{
  if (!DisplayOpen)
    return nullptr;
  GdkDisplay* display = gdk_display_get_default();
  GdkWindow* w = Toplevel ? gtk_widget_get_window(Toplevel) : nullptr;
  GdkMonitor* monitor = w ? gdk_display_get_monitor_at_window(display, w) : nullptr;
  if (!monitor)
    monitor = gdk_display_get_primary_monitor(display);
  if (!monitor && gdk_display_get_n_monitors(display) > 0)
    monitor = gdk_display_get_monitor(display, 0);
  return monitor;
}

// Measures a throwaway bar with one item, so the height is known before the main window is made.
// Run from the constructor only when GTK has a display.
void DesktopHost::ProbeMenuBarHeight()
{
  GtkWidget* probe = gtk_menu_bar_new();
  // The probe has no parent to own it: sinking the floating reference makes it ours, to be
  // released after the destroy.
  g_object_ref_sink(probe);
  GtkWidget* item = gtk_menu_item_new_with_mnemonic("_File");
  gtk_menu_shell_append(GTK_MENU_SHELL(probe), item);
  gtk_widget_show_all(probe);
  int minimum = 0, natural = 0;
  gtk_widget_get_preferred_height(probe, &minimum, &natural);
  BarHeight = std::max(natural, 1);
  gtk_widget_destroy(probe);
  g_object_unref(probe);
}

// The order of the tests decides: a separator wins over a pop-up, and a pop-up over a check box.
// NewItem stores the result on the widget and Matches compares it later, so both must use this
// function.
DesktopHost::ItemKind DesktopHost::KindOfItem(const MenuItem& item)
{
  if (item.separator)
    return ItemKind::SEPARATOR;
  if (MenuObjectOf(item.popup))
    return ItemKind::POPUP;
  return item.checkable ? ItemKind::CHECK_COMMAND : ItemKind::COMMAND;
}

// Tells whether a widget can go on standing for an item. Label, check and grayed state do not
// count, since UpdateItem can change them; a new kind, pop-up handle or command id calls for
// another widget.
bool DesktopHost::Matches(GtkWidget* widget, const MenuItem& item)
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
std::vector<GtkWidget*> DesktopHost::LiveItems(GtkMenuShell* shell)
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

// Counts retired children too, because gtk_menu_shell_insert takes a position among all children,
// hidden ones included.
int DesktopHost::PositionInShell(GtkMenuShell* shell, GtkWidget* widget)
{
  GList* children = gtk_container_get_children(GTK_CONTAINER(shell));
  int position = g_list_index(children, widget);
  g_list_free(children);
  return position;
}

gboolean DesktopHost::DestroyRetired(gpointer widget)
{
  gtk_widget_destroy(GTK_WIDGET(widget));
  g_object_unref(widget);
  return G_SOURCE_REMOVE;
}

// An item that left the model: out of sight now, gone once GTK is back in
// its main loop (it may be inside one of this menu's handlers).
void DesktopHost::Retire(GtkWidget* widget)
{
  // The mark makes LiveItems skip the widget, so a further sync before the idle call neither
  // reuses it nor retires it twice.
  g_object_set_data(G_OBJECT(widget), "velmor-retired", GINT_TO_POINTER(1));
  gtk_widget_hide(widget);
  // The reference keeps the pointer valid for DestroyRetired even if the whole menu is destroyed
  // first; DestroyRetired gives it back.
  g_object_ref(widget);
  g_idle_add(DestroyRetired, widget);
}

// Makes the items of `shell` those of `menu` (none for null).
void DesktopHost::SyncShell(GtkMenuShell* shell, MenuObject* menu, bool top)
{
  // Walks the model and the live widgets side by side, with cursor at the first widget not yet
  // dealt with. Going from Open, A, B, Exit to Open, C, Exit: Open is kept, C is not found and
  // goes in before A, and finding Exit retires A and B. Two swapped items are not both kept: the
  // one passed over is retired and made anew.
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
      // The kept widget has the same pop-up handle, so its submenu is edited in place, which is
      // what keeps an open one open.
      if (MenuObject* popup = MenuObjectOf(item.popup))
        SyncShell(GTK_MENU_SHELL(gtk_menu_item_get_submenu(GTK_MENU_ITEM(widget))), popup, false);
    }
    else
    {
      widget = NewItem(item, top);
      // With no live widget left to stand before, -1 appends at the end.
      int at = cursor < live.size() ? PositionInShell(shell, live[cursor]) : -1;
      gtk_menu_shell_insert(shell, widget, at);
    }
    // Entered for kept and new widgets alike, so MenuItemChanged can find each by its place in the
    // model.
    Items.insert({{menu, static_cast<int>(i)}, widget});
  }
  // Widgets left after the last model item have no counterpart. With a null menu this loop retires
  // them all.
  for (size_t k = cursor; k < live.size(); k++)
    Retire(live[k]);
}

GtkWidget* DesktopHost::NewItem(const MenuItem& item, bool top)
{
  GtkWidget* widget;
  ItemKind kind = KindOfItem(item);
  if (kind == ItemKind::SEPARATOR)
    widget = gtk_separator_menu_item_new();
  else
  {
    widget = kind == ItemKind::CHECK_COMMAND ? gtk_check_menu_item_new() : gtk_menu_item_new();
    // GTK's own menu label has no place for free shortcut text, so the item holds a row with the
    // label at the left and the shortcut at the right.
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
    GtkWidget* label = gtk_label_new(nullptr);
    gtk_widget_set_halign(label, GTK_ALIGN_START);
    gtk_box_pack_start(GTK_BOX(row), label, TRUE, TRUE, 0);
    GtkWidget* shortcut = gtk_label_new(nullptr);
    gtk_widget_set_halign(shortcut, GTK_ALIGN_END);
    gtk_style_context_add_class(gtk_widget_get_style_context(shortcut), "dim-label");
    gtk_box_pack_end(GTK_BOX(row), shortcut, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(widget), row);
    // Borrowed pointers: both labels are children of the item and live as long as it holds them.
    g_object_set_data(G_OBJECT(widget), "velmor-label", label);
    g_object_set_data(G_OBJECT(widget), "velmor-shortcut", shortcut);
    UpdateItem(widget, item);
    if (MenuObject* popup = MenuObjectOf(item.popup))
    {
      GtkWidget* sub = gtk_menu_new();
      // Only the bar's own pop-ups start the menu loop; deeper ones open while it is already
      // running.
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

void DesktopHost::UpdateItem(GtkWidget* widget, const MenuItem& item)
{
  auto* label = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(widget), "velmor-label"));
  auto* shortcut = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(widget), "velmor-shortcut"));
  if (label && shortcut)
  {
    std::string text = UiText(item.label.c_str());
    // The model keeps label and shortcut in one string parted by a tab: "Open\tCtrl+O" gives
    // "Open" and "Ctrl+O". Without a tab the whole text is the label and the shortcut is emptied,
    // which also clears an old one.
    size_t tab = text.find('\t');
    gtk_label_set_text_with_mnemonic(GTK_LABEL(label), MnemonicLabel(text.substr(0, tab)).c_str());
    gtk_label_set_text(GTK_LABEL(shortcut), tab == std::string::npos ? "" : text.substr(tab + 1).c_str());
  }
  if (GTK_IS_CHECK_MENU_ITEM(widget))
  {
    // The radio look is only drawing: these items form no GTK group, so setting one does not clear
    // the others, and the model must do that.
    gtk_check_menu_item_set_draw_as_radio(GTK_CHECK_MENU_ITEM(widget), item.radio ? TRUE : FALSE);
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget), item.checked ? TRUE : FALSE);
  }
  if (!item.popup)
    g_object_set_data(G_OBJECT(widget), "velmor-id", GUINT_TO_POINTER(item.id));
  gtk_widget_set_sensitive(widget, item.grayed ? FALSE : TRUE);
}

void DesktopHost::OnItemActivate(GtkWidget* widget, gpointer self)
{
  auto* host = static_cast<DesktopHost*>(self);
  if (host->MenuGuard)
    return;
  HostMenuCommand(GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(widget), "velmor-id")), false);
}

void DesktopHost::OnPopupShow(GtkWidget*, gpointer self)
{
  auto* host = static_cast<DesktopHost*>(self);
  // Sliding from one open menu to the next shows another pop-up without deactivating the bar, so
  // only the first one reports the start of the loop.
  if (host->InMenuLoop || host->MenuGuard)
    return;
  // Set before the call, because the program may change menus from inside it, and a pop-up shown
  // then must not start a second loop.
  host->InMenuLoop = true;
  HostMenuLoop(true);
}

void DesktopHost::OnBarDeactivate(GtkMenuShell*, gpointer self)
{
  auto* host = static_cast<DesktopHost*>(self);
  // The bar can be deactivated without a pop-up having been shown; the end is reported only after
  // a start.
  if (!host->InMenuLoop)
    return;
  host->InMenuLoop = false;
  HostMenuLoop(false);
}

gboolean DesktopHost::OnKey(GtkWidget*, GdkEventKey* event, gpointer self)
{
  if (static_cast<DesktopHost*>(self)->MenuKeyForGtk)
    return FALSE;
  // Read from the modifier state of each key event, so a Caps Lock change made in another program
  // is picked up with the next key.
  SetKeyToggled(VK_CAPITAL, (event->state & GDK_LOCK_MASK) != 0);
  int vk = VirtualKeyFromHostKey(event->hardware_keycode, event->keyval);
  if (vk)
    HostVirtualKey(vk, event->type == GDK_KEY_PRESS, (event->state & GDK_MOD1_MASK) != 0);
  // Claims the key even when it has no virtual key code. GTK's own window handling, such as
  // mnemonics and F10, therefore does not run unless ActivateMenuBar asks for it.
  return TRUE;
}

gboolean DesktopHost::OnDelete(GtkWidget*, GdkEvent*, gpointer)
{
  HostCloseRequested();
  // TRUE stops GTK from destroying the window; whether to close is left to the program.
  return TRUE;
}

void DesktopHost::OnActive(GObject* object, GParamSpec*, gpointer self)
{
  // Tests GTK's own state, not IsActive: without a window manager the latter stays true, and a
  // loss of the keyboard would go unreported.
  if (!gtk_window_is_active(GTK_WINDOW(object)))
    HostKeyboardLost();
  // Without a window manager the window counts as active throughout.
  HostActivated(static_cast<DesktopHost*>(self)->IsActive());
}

gboolean DesktopHost::OnWindowState(GtkWidget* widget, GdkEventWindowState* event, gpointer self)
{
  if (event->changed_mask & GDK_WINDOW_STATE_ICONIFIED)
    HostMinimised((event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0);
  // The main window is never maximised: a maximise asks for full screen.
  if ((event->changed_mask & GDK_WINDOW_STATE_MAXIMIZED) &&
      (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) && !static_cast<DesktopHost*>(self)->Fullscreen)
  {
    // The window is put back before the request is passed on. With Fullscreen already set, the
    // maximised state is ignored, so the request is not repeated.
    gtk_window_unmaximize(GTK_WINDOW(widget));
    HostMaximiseRequested();
  }
  return FALSE;
}

void DesktopHost::OnBarAllocate(GtkWidget*, GdkRectangle*, gpointer self)
{
  static_cast<DesktopHost*>(self)->QueueMenuPlaces();
}

gboolean DesktopHost::OnConfigure(GtkWidget* widget, GdkEventConfigure*, gpointer self)
{
  auto* host = static_cast<DesktopHost*>(self);
  host->QueueMenuPlaces();
  // In full screen the position is the monitor's and must not replace the window's own; off X11
  // there is no meaningful position to report.
  if (!host->Fullscreen && IsX11())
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
void DesktopHost::OnBoxAllocate(GtkWidget*, GdkRectangle* allocation, gpointer self)
{
  auto* host = static_cast<DesktopHost*>(self);
  // The monitor's size must not become the model's window size.
  if (host->Fullscreen)
    return;
  if (host->PendingWidth > 0)
  {
    if (allocation->width == host->PendingWidth && allocation->height == host->PendingHeight)
    {
      host->PendingWidth = 0;
      return;
    }
    // After a request for 800x600, an allocation of 640x480 arriving 40 ms later is held back. If
    // 800x600 follows, nothing is reported; if not, RecheckAllocation passes on the size the box
    // then has.
    if (Clock::now() - host->PendingSince < std::chrono::milliseconds(250))
    {
      // No later allocation may come: look again once the request is old.
      if (!host->RecheckSource)
        host->RecheckSource = g_timeout_add(300, RecheckAllocation, host);
      return;
    }
    host->PendingWidth = 0;
  }
  HostWindowResized(allocation->width, allocation->height);
}

gboolean DesktopHost::RecheckAllocation(gpointer self)
{
  auto* host = static_cast<DesktopHost*>(self);
  host->RecheckSource = 0;
  // A request met or replaced by a report in the meantime has left PendingWidth at 0, and there is
  // nothing more to say.
  if (host->Content && !host->Fullscreen && host->PendingWidth > 0)
  {
    GtkAllocation allocation;
    gtk_widget_get_allocation(host->Content, &allocation);
    host->PendingWidth = 0;
    HostWindowResized(allocation.width, allocation.height);
  }
  return G_SOURCE_REMOVE;
}

gboolean DesktopHost::OnDraw(GtkWidget* widget, cairo_t* cr, gpointer)
{
  // The allocated size is in GTK's logical units; the scale factor gives the device pixels per
  // unit, 2 on a double-density screen.
  PaintPresentImage(cr, gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget),
                    gtk_widget_get_scale_factor(widget));
  return TRUE;
}

// Pointer positions in client coordinates (mode pixels in full screen).
bool DesktopHost::ClientPosition(GtkWidget* widget, double x, double y, int* cx, int* cy)
{
  if (!Fullscreen)
  {
    *cx = static_cast<int>(x);
    *cy = static_cast<int>(y);
    return true;
  }
  RECT client{};
  GetClientRect(MainWindowHandle(), &client);
  int aw = gtk_widget_get_allocated_width(widget), ah = gtk_widget_get_allocated_height(widget);
  // With no client area there is nothing to map to. The outputs are left unset, so the caller must
  // test the result, as OnMotion does.
  if (client.right <= 0 || client.bottom <= 0)
    return false;
  POINT mode = AreaToFullscreenMode(x, y, aw, ah, client.right, client.bottom);
  *cx = mode.x;
  *cy = mode.y;
  return true;
}

gboolean DesktopHost::OnMotion(GtkWidget* widget, GdkEventMotion* event, gpointer self)
{
  int x, y;
  if (static_cast<DesktopHost*>(self)->ClientPosition(widget, event->x, event->y, &x, &y))
    HostMouseMoved(x, y);
  return TRUE;
}

gboolean DesktopHost::OnButton(GtkWidget*, GdkEventButton* event, gpointer)
{
  // GDK sends these in addition to the ordinary press of a double or triple click; passing them on
  // would count that press twice.
  if (event->type == GDK_2BUTTON_PRESS || event->type == GDK_3BUTTON_PRESS)
    return TRUE;
  // Buttons 1 to 3 keep their numbers; others, such as the side buttons, become 0 and are not
  // reported.
  int button = event->button == 1 ? 1 : event->button == 2 ? 2 : event->button == 3 ? 3 : 0;
  if (button)
    HostMouseButton(button, event->type == GDK_BUTTON_PRESS);
  return TRUE;
}

gboolean DesktopHost::OnLeave(GtkWidget*, GdkEventCrossing* event, gpointer)
{
  // Crossings caused by a grab, as when a menu opens, do not mean that the pointer moved off the
  // picture.
  if (event->mode == GDK_CROSSING_NORMAL)
    HostMouseLeft();
  return FALSE;
}

void DesktopHost::OnDrop(GtkWidget*, GdkDragContext* context, int, int, GtkSelectionData* data, guint,
                         guint time, gpointer)
{
  std::vector<std::string> paths;
  gchar** uris = gtk_selection_data_get_uris(data);
  for (gchar** uri = uris; uri && *uri; uri++)
  {
    // Null for a URI that names no local file, such as a web address; it is skipped and the rest
    // of the drop still counts.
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

} // namespace plat
