#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lf::platform::gtk {

// Turns files dragged from other programs onto a webview into page events ("lf://drag-enter",
// "lf://drag-over", "lf://drag-leave", "lf://drag-drop", payload {paths}). Drags that start in
// the page itself stay with WebKit. Main thread; lives no longer than the view.
class FileDropTarget {
 public:
  using Emit = std::function<void(std::string_view event, const std::vector<std::string>& paths)>;

  FileDropTarget(GtkWidget* view, Emit emit);
  FileDropTarget(const FileDropTarget&) = delete;
  FileDropTarget& operator=(const FileDropTarget&) = delete;
  ~FileDropTarget();

 private:
  static gboolean on_motion(GtkWidget*, GdkDragContext*, gint, gint, guint, gpointer);
  static void on_leave(GtkWidget*, GdkDragContext*, guint, gpointer);
  static gboolean on_drop(GtkWidget*, GdkDragContext*, gint, gint, guint, gpointer);
  static void on_data(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData*, guint, guint,
                      gpointer);
  static gboolean on_leave_settled(gpointer);

  void request_paths(GdkDragContext* context, guint time);
  void cancel_pending_leave();
  void reset();

  GtkWidget* view_;
  Emit emit_;
  bool active_ = false;   // an outside file drag is over the view
  bool entered_ = false;  // its paths are known and "enter" was sent
  bool dropped_ = false;
  int requests_in_flight_ = 0;
  std::vector<std::string> paths_;
  guint leave_source_ = 0;
};

}  // namespace lf::platform::gtk
