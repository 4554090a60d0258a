/*
 * Follows a drag from another program through GTK's signals and reports it as page events. The
 * first motion marks the drag active and asks for its URI list; the answer comes later in on_data,
 * which sends enter, and motions after that send over. A drop asks for the list again, and the
 * answer sends drop. A leave is settled in an idle callback, which a further motion or a drop
 * cancels. Drags that are not active here, and data this class did not ask for, are left to the
 * widget's other handlers.
 */
#include "platform/gtk/file_drop.h"

#include "platform/gtk/gobject_ptr.h"

namespace lf::platform::gtk {
namespace {

GdkAtom uri_list_atom() {
  return gdk_atom_intern_static_string("text/uri-list");
}

bool is_outside_file_drag(GdkDragContext* context) {
  if (gtk_drag_get_source_widget(context)) return false;  // started inside this program
  for (GList* it = gdk_drag_context_list_targets(context); it; it = it->next) {
    if (GDK_POINTER_TO_ATOM(it->data) == uri_list_atom()) return true;
  }
  return false;
}

std::vector<std::string> local_paths(GtkSelectionData* data) {
  std::vector<std::string> paths;
  gchar** uris = gtk_selection_data_get_uris(data);
  for (gchar** it = uris; it && *it; ++it) {
    // A URI that names no local file, such as a web page, gives null and is left out.
    GCharPtr path(g_filename_from_uri(*it, nullptr, nullptr));
    if (path) paths.emplace_back(path.get());
  }
  g_strfreev(uris);
  return paths;
}

}  // namespace

FileDropTarget::FileDropTarget(GtkWidget* view, Emit emit) : view_(view), emit_(std::move(emit)) {
  // Connected before WebKit's own class handlers, which run last.
  g_signal_connect(view_, "drag-motion", G_CALLBACK(on_motion), this);
  g_signal_connect(view_, "drag-leave", G_CALLBACK(on_leave), this);
  g_signal_connect(view_, "drag-drop", G_CALLBACK(on_drop), this);
  g_signal_connect(view_, "drag-data-received", G_CALLBACK(on_data), this);
}

FileDropTarget::~FileDropTarget() {
  cancel_pending_leave();
  g_signal_handlers_disconnect_by_data(view_, this);
}

void FileDropTarget::request_paths(GdkDragContext* context, guint time) {
  // Counts the answers still due, so that on_data can tell whether an answer may be its own.
  ++requests_in_flight_;
  gtk_drag_get_data(view_, context, uri_list_atom(), time);
}

void FileDropTarget::cancel_pending_leave() {
  if (leave_source_) g_source_remove(leave_source_);
  leave_source_ = 0;
}

void FileDropTarget::reset() {
  active_ = entered_ = dropped_ = false;
  paths_.clear();
}

gboolean FileDropTarget::on_motion(GtkWidget*, GdkDragContext* context, gint, gint, guint time,
                                   gpointer data) {
  auto& self = *static_cast<FileDropTarget*>(data);
  if (!self.active_ && !is_outside_file_drag(context)) return FALSE;
  // The drag is still over the view, so a leave waiting to be settled no longer holds.
  self.cancel_pending_leave();
  if (!self.active_) {
    self.active_ = true;
    self.request_paths(context, time);
  } else if (self.entered_) {
    self.emit_("lf://drag-over", self.paths_);
  }
  // The drag is accepted before its paths are known; waiting for them would show it as refused in
  // the meantime.
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  return TRUE;
}

// GTK also sends a leave right before a drop, so a leave counts only once the loop is idle again.
void FileDropTarget::on_leave(GtkWidget* view, GdkDragContext*, guint, gpointer data) {
  auto& self = *static_cast<FileDropTarget*>(data);
  if (!self.active_) return;
  g_signal_stop_emission_by_name(view, "drag-leave");
  self.cancel_pending_leave();
  self.leave_source_ = g_idle_add(on_leave_settled, &self);
}

gboolean FileDropTarget::on_leave_settled(gpointer data) {
  auto& self = *static_cast<FileDropTarget*>(data);
  // Returning G_SOURCE_REMOVE ends this source, so its id is forgotten first; otherwise
  // cancel_pending_leave would later try to remove a source that is gone.
  self.leave_source_ = 0;
  if (self.active_ && !self.dropped_) {
    const bool entered = self.entered_;
    self.reset();
    if (entered) self.emit_("lf://drag-leave", {});
  }
  return G_SOURCE_REMOVE;
}

gboolean FileDropTarget::on_drop(GtkWidget*, GdkDragContext* context, gint, gint, guint time,
                                 gpointer data) {
  auto& self = *static_cast<FileDropTarget*>(data);
  if (!self.active_) return FALSE;
  self.cancel_pending_leave();
  self.dropped_ = true;
  self.request_paths(context, time);
  return TRUE;
}

void FileDropTarget::on_data(GtkWidget* view, GdkDragContext* context, gint, gint,
                             GtkSelectionData* selection, guint, guint time, gpointer data) {
  auto& self = *static_cast<FileDropTarget*>(data);
  if (self.requests_in_flight_ == 0) return;  // WebKit's own request
  --self.requests_in_flight_;
  g_signal_stop_emission_by_name(view, "drag-data-received");
  if (!self.active_) return;  // the drag ended before this answer came
  // When the drop comes before the first answer, two answers are due: the one that arrives first
  // ends the drag, and the other finds active_ false and is swallowed.
  if (self.dropped_) {
    const auto paths = local_paths(selection);
    gtk_drag_finish(context, !paths.empty(), FALSE, time);
    // The state is cleared before the event goes out; `paths` is a separate list that reset does
    // not touch.
    self.reset();
    self.emit_("lf://drag-drop", paths);
    return;
  }
  if (!self.entered_) {
    self.paths_ = local_paths(selection);
    self.entered_ = true;
    self.emit_("lf://drag-enter", self.paths_);
  }
}

}  // namespace lf::platform::gtk
