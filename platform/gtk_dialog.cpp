// The desktop host's dialogs: message boxes, the property sheet with its
// pages sized to their tables, the controls mirrored from the dialog model,
// the file and folder choosers, and the dialog dump the tests read.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <gtk/gtk.h>

#include "platform/dialog.h"
#include "platform/gtk_host.h"
#include "platform/input.h"
#include "platform/locale.h"
#include "platform/resources.h"
#include "platform/window.h"

namespace plat
{

int DesktopHost::MessageBox(const char* text, const char* caption, UINT flags)
{
  GtkMessageType type = (flags & MB_ICONERROR)      ? GTK_MESSAGE_ERROR
                        : (flags & MB_ICONQUESTION) ? GTK_MESSAGE_QUESTION
                                                    : GTK_MESSAGE_INFO;
  bool ok_cancel = (flags & 0xF) == MB_OKCANCEL;
  GtkWidget* dialog =
      gtk_message_dialog_new(Toplevel ? GTK_WINDOW(Toplevel) : nullptr, GTK_DIALOG_MODAL, type,
                             ok_cancel ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK, "%s", UiText(text).c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), UiText(caption).c_str());
  FollowModalKeys(dialog);
  int response = gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  if (response == GTK_RESPONSE_OK)
    return IDOK;
  return ok_cancel ? IDCANCEL : IDOK;
}

void DesktopHost::SheetOpened(SheetView* sheet)
{
  if (!DisplayOpen)
    return;
  GtkWidget* dialog = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  DialogGuard++;
  gtk_window_set_title(GTK_WINDOW(dialog), UiText(sheet->Frame->Caption.c_str()).c_str());
  if (Toplevel)
    gtk_window_set_transient_for(GTK_WINDOW(dialog), GTK_WINDOW(Toplevel));
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  if (const IconImage* icon = FindIcon(sheet->Icon))
  {
    if (GdkPixbuf* pixbuf = Pixbuf(*icon))
    {
      gtk_window_set_icon(GTK_WINDOW(dialog), pixbuf);
      g_object_unref(pixbuf);
    }
  }
  g_object_set_data(G_OBJECT(dialog), "velmor-dialog", sheet->Frame->Handle);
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
  for (const std::string& caption : sheet->Captions)
  {
    GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_notebook_append_page(GTK_NOTEBOOK(notebook), scroller,
                             gtk_label_new(UiText(caption.c_str()).c_str()));
  }
  g_object_set_data(G_OBJECT(notebook), "velmor-dialog", sheet->Frame->Handle);
  g_signal_connect_after(notebook, "switch-page", G_CALLBACK(OnSwitchPage), this);
  gtk_box_pack_start(GTK_BOX(box), notebook, TRUE, TRUE, 0);
  GtkWidget* buttons = gtk_button_box_new(GTK_ORIENTATION_HORIZONTAL);
  gtk_button_box_set_layout(GTK_BUTTON_BOX(buttons), GTK_BUTTONBOX_END);
  gtk_box_set_spacing(GTK_BOX(buttons), 6);
  for (ControlView* control : sheet->Frame->Controls)
    gtk_container_add(GTK_CONTAINER(buttons), MakeControl(control));
  gtk_box_pack_start(GTK_BOX(box), buttons, FALSE, FALSE, 0);
  sheet->Frame->Widget = dialog;
  Notebook = notebook;
  ShownSheet = dialog;
  FitSheetToPages(sheet);
  gtk_widget_show_all(dialog);
  DialogGuard--;
}

// The sheet opens at the size of its largest page, so that every row of
// every page shows without scrolling, as far as the work area allows: the
// pages are measured from their tables before they exist, and a page too
// tall for the screen puts its groups in two columns.  A page built
// larger than it was measured (its combo boxes filled) grows the sheet.
void DesktopHost::FitSheetToPages(SheetView* sheet)
{
  GtkWidget* dialog = static_cast<GtkWidget*>(sheet->Frame->Widget);
  gtk_widget_show_all(gtk_bin_get_child(GTK_BIN(dialog))); // measured, not yet on the screen
  GtkRequisition frame, scroller;
  gtk_widget_get_preferred_size(dialog, nullptr, &frame); // the tabs and buttons: its width is theirs
  gtk_widget_get_preferred_size(gtk_notebook_get_nth_page(GTK_NOTEBOOK(Notebook), 0), nullptr, &scroller);
  RECT area = WorkArea();
  // Beside the sheet's own frame, room for a window manager's borders and
  // title bar.
  const int frame_height = frame.height - scroller.height + 40;
  const int frame_width = 40;
  ColumnLimit = std::max(200, static_cast<int>(area.bottom - area.top) - frame_height);
  WidthLimit = std::max(300, static_cast<int>(area.right - area.left) - frame_width);
  PageSize = {0, 0};
  for (const DialogTemplate* page : sheet->Templates)
  {
    if (!page)
      continue;
    // The tables never change: each is measured once for the limits.
    MeasuredPage& measured = MeasuredPages[page];
    if (measured.ColumnLimit != ColumnLimit || measured.WidthLimit != WidthLimit)
      measured = {ColumnLimit, WidthLimit, MeasurePage(*page, ColumnLimit, WidthLimit)};
    GrowPages(measured.Size);
  }
}

// The scrollers of every page show at least `content` (within the limits).
void DesktopHost::GrowPages(GtkRequisition content)
{
  PageSize.width = std::min(std::max(PageSize.width, content.width), WidthLimit);
  PageSize.height = std::min(std::max(PageSize.height, content.height), ColumnLimit);
  int pages = gtk_notebook_get_n_pages(GTK_NOTEBOOK(Notebook));
  for (int i = 0; i < pages; i++)
  {
    // A scroller that never scrolls across takes its width from its page,
    // not from its minimum content width.
    GtkWidget* scroller = gtk_notebook_get_nth_page(GTK_NOTEBOOK(Notebook), i);
    gtk_widget_set_size_request(scroller, PageSize.width, -1);
    gtk_scrolled_window_set_min_content_height(GTK_SCROLLED_WINDOW(scroller), PageSize.height);
  }
}

void DesktopHost::SheetPageBuilt(SheetView* sheet, int index)
{
  if (!Notebook)
    return;
  DialogGuard++;
  GtkWidget* scroller = gtk_notebook_get_nth_page(GTK_NOTEBOOK(Notebook), index);
  GtkWidget* content = BuildDialogWidgets(sheet->Pages[static_cast<size_t>(index)], ColumnLimit, WidthLimit);
  gtk_container_add(GTK_CONTAINER(scroller), content);
  gtk_widget_show_all(scroller);
  GtkRequisition natural;
  gtk_widget_get_preferred_size(content, nullptr, &natural);
  GrowPages(natural);
  DialogGuard--;
}

void DesktopHost::SheetPageShown(SheetView*, int index)
{
  if (!Notebook)
    return;
  DialogGuard++;
  if (gtk_notebook_get_current_page(GTK_NOTEBOOK(Notebook)) != index)
    gtk_notebook_set_current_page(GTK_NOTEBOOK(Notebook), index);
  DialogGuard--;
  if (!DialogDumpFile().empty())
  {
    DumpPage = index;
    DumpTries = 0;
    g_timeout_add(400, DumpShownPage, this);
  }
}

void DesktopHost::SheetClosed(SheetView* sheet)
{
  if (auto* dialog = static_cast<GtkWidget*>(sheet->Frame->Widget))
    gtk_widget_destroy(dialog);
  sheet->Frame->Widget = nullptr;
  Notebook = nullptr;
  ShownSheet = nullptr;
  for (ControlView* c : sheet->Frame->Controls)
    c->Widget = nullptr;
  for (DialogView* page : sheet->Pages)
  {
    if (page)
      for (ControlView* c : page->Controls)
        c->Widget = nullptr;
  }
}

void DesktopHost::ControlChanged(ControlView* c)
{
  if (c->Widget)
  {
    DialogGuard++;
    SyncControl(c);
    DialogGuard--;
  }
}

void DesktopHost::ControlFocused(ControlView* c)
{
  if (c->Widget)
  {
    DialogGuard++;
    gtk_widget_grab_focus(static_cast<GtkWidget*>(c->Widget));
    DialogGuard--;
  }
}

bool DesktopHost::ChooseFile(const FileChooserRequest& request, std::string* path)
{
  if (!DisplayOpen)
    return false;
  GtkWidget* chooser = gtk_file_chooser_dialog_new(
      UiText(request.Title.c_str()).c_str(), Toplevel ? GTK_WINDOW(Toplevel) : nullptr,
      GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel", GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
  gtk_window_set_modal(GTK_WINDOW(chooser), TRUE);
  FollowModalKeys(chooser);
  gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(chooser), TRUE);
  if (!request.Folder.empty())
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), request.Folder.c_str());
  if (!request.Proposed.empty())
    gtk_file_chooser_select_filename(GTK_FILE_CHOOSER(chooser),
                                     (request.Folder + "/" + request.Proposed).c_str());
  std::vector<std::vector<std::string>*> patterns;
  for (const auto& [name, list] : request.Filters)
  {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, UiText(name.c_str()).c_str());
    auto* copy = new std::vector<std::string>(list);
    gtk_file_filter_add_custom(
        filter, static_cast<GtkFileFilterFlags>(GTK_FILE_FILTER_FILENAME | GTK_FILE_FILTER_DISPLAY_NAME),
        FilterMatches, copy, [](gpointer data) { delete static_cast<std::vector<std::string>*>(data); });
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), filter);
  }
  if (request.Child)
  {
    DialogGuard++;
    gtk_file_chooser_set_extra_widget(GTK_FILE_CHOOSER(chooser), BuildDialogWidgets(request.Child));
    DialogGuard--;
  }
  int response = GTK_RESPONSE_NONE;
  g_signal_connect(chooser, "response", G_CALLBACK(OnChooserResponse), &response);
  // Esc or the close box: the dialog's default would destroy it under us.
  g_signal_connect(chooser, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);
  gtk_widget_show_all(chooser);
  FitInWorkArea(chooser);
  if (!DialogDumpFile().empty())
  {
    ShownChooser = {chooser, request.Child,
                    request.Proposed.empty() ? "" : request.Folder + "/" + request.Proposed, 0};
    ShownChooser.Source = g_timeout_add(200, DumpChooser, this);
  }
  while (response == GTK_RESPONSE_NONE)
    PumpModal();
  if (ShownChooser.Source)
    g_source_remove(ShownChooser.Source);
  ShownChooser = {};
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
  if (request.Child)
    for (ControlView* c : request.Child->Controls)
      c->Widget = nullptr;
  gtk_widget_destroy(chooser);
  return chosen;
}

bool DesktopHost::ChooseFolder(HWND, const std::string& title, const std::string& initial, std::string* path)
{
  if (!DisplayOpen)
    return false;
  GtkWidget* chooser = gtk_file_chooser_dialog_new(
      UiText(title.c_str()).c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Cancel",
      GTK_RESPONSE_CANCEL, "_Select", GTK_RESPONSE_ACCEPT, nullptr);
  gtk_window_set_modal(GTK_WINDOW(chooser), TRUE);
  FollowModalKeys(chooser);
  if (ShownSheet)
    gtk_window_set_transient_for(GTK_WINDOW(chooser), GTK_WINDOW(ShownSheet));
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

HWND DesktopHost::HandleOf(GtkWidget* widget)
{
  return static_cast<HWND>(g_object_get_data(G_OBJECT(widget), "velmor-control"));
}

ControlKind DesktopHost::KindOf(const ControlView* c)
{
  return c->Source ? c->Source->kind : ControlKind::BUTTON;
}

GtkWidget* DesktopHost::MakeControl(ControlView* c)
{
  GtkWidget* widget = nullptr;
  std::string text = UiText(c->Text.c_str());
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
      const IconImage* image = c->Source ? FindBitmap(c->Source->picture) : nullptr;
      GdkPixbuf* pixbuf = image ? Pixbuf(*image) : nullptr;
      widget = pixbuf ? gtk_image_new_from_pixbuf(pixbuf) : gtk_image_new();
      if (pixbuf)
        g_object_unref(pixbuf);
      break;
    }
  }
  g_object_set_data(G_OBJECT(widget), "velmor-control", c->Handle);
  if (gtk_widget_get_can_focus(widget))
    g_signal_connect(widget, "focus-in-event", G_CALLBACK(OnFocusIn), this);
  c->Widget = widget;
  SyncControl(c);
  return widget;
}

// A page or child dialog: its groups one below the other, each a frame
// around a grid of its controls.
GtkWidget* DesktopHost::BuildDialogWidgets(DialogView* dialog, int column_limit, int width_limit)
{
  std::vector<std::pair<const DialogControlTemplate*, GtkWidget*>> controls;
  for (ControlView* c : dialog->Controls)
    controls.push_back({c->Source, MakeControl(c)});
  return LayOutDialog(controls, column_limit, width_limit);
}

// The groups in order, each a frame around a grid of its controls (a bare
// grid for the controls of no group), stacked; when the stack is taller
// than `column_limit` (0: no limit) the groups go into two columns, split
// where the taller column is shortest.  A control keeps its own height in
// a row that something taller (the controller picture) makes higher.
GtkWidget*
DesktopHost::LayOutDialog(const std::vector<std::pair<const DialogControlTemplate*, GtkWidget*>>& controls,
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
GtkWidget* DesktopHost::StandInControl(const DialogControlTemplate& t)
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
GtkRequisition DesktopHost::MeasurePage(const DialogTemplate& page, int column_limit, int width_limit)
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

void DesktopHost::SyncControl(ControlView* c)
{
  auto* widget = static_cast<GtkWidget*>(c->Widget);
  std::string text = UiText(c->Text.c_str());
  switch (KindOf(c))
  {
    case ControlKind::LABEL: gtk_label_set_text(GTK_LABEL(widget), text.c_str()); break;
    case ControlKind::BUTTON: gtk_button_set_label(GTK_BUTTON(widget), text.c_str()); break;
    case ControlKind::CHECK:
      gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget), c->Check ? TRUE : FALSE);
      break;
    case ControlKind::RADIO:
      if (c->Check)
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget), TRUE);
      else
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(g_object_get_data(G_OBJECT(widget), "velmor-hidden")),
                                     TRUE);
      break;
    case ControlKind::COMBO:
    {
      auto& shown = ComboItems[widget];
      if (shown != c->Items)
      {
        gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(widget));
        for (const std::string& item : c->Items)
          gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(widget), UiText(item.c_str()).c_str());
        shown = c->Items;
      }
      if (gtk_combo_box_get_active(GTK_COMBO_BOX(widget)) != c->Selection)
        gtk_combo_box_set_active(GTK_COMBO_BOX(widget), c->Selection);
      break;
    }
    case ControlKind::EDIT:
    case ControlKind::READONLY_EDIT:
    {
      if (text != gtk_entry_get_text(GTK_ENTRY(widget)))
        gtk_entry_set_text(GTK_ENTRY(widget), text.c_str());
      gtk_entry_set_max_length(GTK_ENTRY(widget), c->Limit);
      SetBackground(widget, c->Colour);
      break;
    }
    case ControlKind::PICTURE: break;
  }
  gtk_widget_set_sensitive(widget, c->Enabled ? TRUE : FALSE);
}

void DesktopHost::SetBackground(GtkWidget* widget, int64_t colour)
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

gboolean DesktopHost::FilterMatches(const GtkFileFilterInfo* info, gpointer data)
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

void DesktopHost::OnChooserResponse(GtkDialog*, int response, gpointer result)
{
  *static_cast<int*>(result) = response == GTK_RESPONSE_NONE ? GTK_RESPONSE_CANCEL : response;
}

void DesktopHost::OnClicked(GtkWidget* widget, gpointer self)
{
  if (static_cast<DesktopHost*>(self)->DialogGuard)
    return;
  HostControlClicked(HandleOf(widget));
}

void DesktopHost::OnComboDestroyed(GtkWidget* widget, gpointer self)
{
  static_cast<DesktopHost*>(self)->ComboItems.erase(widget);
}

void DesktopHost::OnComboChanged(GtkWidget* widget, gpointer self)
{
  if (static_cast<DesktopHost*>(self)->DialogGuard)
    return;
  HostComboPicked(HandleOf(widget), gtk_combo_box_get_active(GTK_COMBO_BOX(widget)));
}

void DesktopHost::OnInsertText(GtkEditable* editable, gchar* text, gint length, gint*, gpointer self)
{
  if (static_cast<DesktopHost*>(self)->DialogGuard)
    return;
  std::string typed(text, length < 0 ? std::strlen(text) : static_cast<size_t>(length));
  if (!HostEditTyped(HandleOf(GTK_WIDGET(editable)), typed, true))
    g_signal_stop_emission_by_name(editable, "insert-text");
}

void DesktopHost::OnEntryChanged(GtkWidget* widget, gpointer self)
{
  if (static_cast<DesktopHost*>(self)->DialogGuard)
    return;
  HostEditChanged(HandleOf(widget), gtk_entry_get_text(GTK_ENTRY(widget)));
}

gboolean DesktopHost::OnFocusIn(GtkWidget* widget, GdkEvent*, gpointer self)
{
  if (!static_cast<DesktopHost*>(self)->DialogGuard)
    HostFocusChanged(HandleOf(widget));
  return FALSE;
}

// A shown chooser is sized and placed inside the work area, its buttons
// on the screen also where no window manager would move or shrink it:
// GTK sizes it by the font (and the size it saved last), taller than a
// 768-line screen once the controls beside it are added.
void DesktopHost::FitInWorkArea(GtkWidget* dialog)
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
void DesktopHost::FollowModalKeys(GtkWidget* dialog)
{
  g_signal_connect(dialog, "key-release-event", G_CALLBACK(OnModalKeyReleased), nullptr);
}

gboolean DesktopHost::OnModalKeyReleased(GtkWidget*, GdkEventKey* event, gpointer)
{
  if (int vk = VirtualKeyFromHostKey(event->hardware_keycode, event->keyval))
    HostModalKeyReleased(vk);
  return FALSE;
}

// The mouse wheel scrolls the page under the pointer; a closed combo box
// in its way never changes its entry (GTK's default would pick one by the
// wheel, unseen, as a user's pick).
gboolean DesktopHost::OnComboScroll(GtkWidget* widget, GdkEvent*, gpointer)
{
  g_signal_stop_emission_by_name(widget, "scroll-event");
  return FALSE;
}

gboolean DesktopHost::OnDialogKey(GtkWidget* widget, GdkEventKey* event, gpointer)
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

gboolean DesktopHost::OnSheetDelete(GtkWidget* widget, GdkEvent*, gpointer)
{
  HostSheetCommand(static_cast<HWND>(g_object_get_data(G_OBJECT(widget), "velmor-dialog")), IDCANCEL);
  return TRUE;
}

void DesktopHost::OnSwitchPage(GtkNotebook* notebook, GtkWidget*, guint index, gpointer self)
{
  if (static_cast<DesktopHost*>(self)->DialogGuard)
    return;
  HostSheetPageChosen(static_cast<HWND>(g_object_get_data(G_OBJECT(notebook), "velmor-dialog")),
                      static_cast<int>(index));
}

// A line of the dialog dump: the control as DescribeControl gives it, and
// the centre of the widget on the screen.
std::string DesktopHost::PlacedLine(GtkWidget* widget, int id, ControlKind kind, const std::string& shown,
                                    bool checked)
{
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  return DescribeControl(id, kind, shown, checked, gtk_widget_is_sensitive(widget)) + " " +
         std::to_string(a.width) + "x" + std::to_string(a.height) + " @" + ScreenCentre(widget) + "\n";
}

// The control as its widget shows it; "" for one not shown.
std::string DesktopHost::ControlLine(ControlView* c)
{
  auto* widget = static_cast<GtkWidget*>(c->Widget);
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
  return PlacedLine(widget, c->Source ? c->Source->id : 0, KindOf(c), shown, checked);
}

void DesktopHost::WriteDump(const std::string& text)
{
  WriteWhole(DialogDumpFile(), text);
}

// The shown page's controls as the widgets show them, with their screen
// rectangles: "page N" then one line per control.
gboolean DesktopHost::DumpShownPage(gpointer self)
{
  auto* host = static_cast<DesktopHost*>(self);
  HWND sheet_handle = ActiveSheet();
  SheetView* sheet = SheetViewOf(sheet_handle);
  if (!sheet || !host->Notebook || sheet->Current != host->DumpPage)
    return G_SOURCE_REMOVE;
  std::vector<ControlView*> controls = sheet->Pages[static_cast<size_t>(sheet->Current)]->Controls;
  controls.insert(controls.end(), sheet->Frame->Controls.begin(), sheet->Frame->Controls.end());
  // The places are written once the sheet has its size and every control
  // of the page is on the screen: on a busy machine GTK lays a page out
  // later than this timer runs.
  if (host->DumpTries++ < 25 && !SheetSettled(host->ShownSheet, controls))
    return G_SOURCE_CONTINUE;
  std::string text = "page " + std::to_string(sheet->Current) + "\n";
  for (ControlView* c : controls)
    text += ControlLine(c);
  WriteDump(text);
  return G_SOURCE_REMOVE;
}

bool DesktopHost::SheetSettled(GtkWidget* sheet, const std::vector<ControlView*>& controls)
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
    auto* widget = static_cast<GtkWidget*>(c->Widget);
    if (widget && gtk_widget_get_visible(widget) &&
        (!gtk_widget_get_mapped(widget) || gtk_widget_get_allocated_width(widget) <= 1))
      return false;
  }
  return true;
}

// The open file chooser, once the file it proposes is selected: "chooser",
// the controls beside it, then its Open button as control 1 (IDOK).
gboolean DesktopHost::DumpChooser(gpointer self)
{
  auto* host = static_cast<DesktopHost*>(self);
  ChooserDump& dump = host->ShownChooser;
  if (!dump.Chooser)
    return G_SOURCE_REMOVE;
  if (!dump.Proposed.empty())
  {
    gchar* selected = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dump.Chooser));
    bool ready = selected && dump.Proposed == selected;
    g_free(selected);
    if (!ready)
      return G_SOURCE_CONTINUE;
  }
  std::string text = "chooser\n";
  if (dump.Child)
    for (ControlView* c : dump.Child->Controls)
      text += ControlLine(c);
  if (GtkWidget* open = gtk_dialog_get_widget_for_response(GTK_DIALOG(dump.Chooser), GTK_RESPONSE_ACCEPT))
    text += PlacedLine(open, IDOK, ControlKind::BUTTON, gtk_button_get_label(GTK_BUTTON(open)), false);
  WriteDump(text);
  dump.Source = 0;
  return G_SOURCE_REMOVE;
}

} // namespace plat
