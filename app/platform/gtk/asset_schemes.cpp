/*
 * Answers requests on two URI schemes: the app scheme from the lookup function's bytes, the asset
 * scheme from local files. The first is answered within the call. For the second, headers and
 * content type are settled on the calling thread, a GTask opens the file on a worker, and the
 * reply is sent from the task's callback. The file goes out through a GInputStream subclass that
 * owns the descriptor and gives no more bytes than the size found at opening.
 */
#include "platform/gtk/asset_schemes.h"

#include <gio/gio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <utility>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/scheme_response.h"
#include "platform/origin_policy.h"
#include "util/file_io.h"

namespace lf::platform::gtk {
namespace {

constexpr std::string_view kPlainText = "text/plain; charset=utf-8";

// Without a charset WebKit reads pages as Latin-1 and mangles every non-ASCII text.
std::string with_utf8_charset(std::string content_type) {
  if (content_type == "text/html") content_type += "; charset=utf-8";
  return content_type;
}

// The type comes from the name alone, since no data is passed, so the file need not be open yet.
// With no known MIME type the generic binary one is used.
std::string guess_content_type(const std::string& path) {
  GCharPtr type(g_content_type_guess(path.c_str(), nullptr, 0, nullptr));
  GCharPtr mime(type ? g_content_type_get_mime_type(type.get()) : nullptr);
  return mime ? mime.get() : "application/octet-stream";
}

void not_found(WebKitURISchemeRequest* request, const HeaderList& headers = {}) {
  respond(request, 404, kPlainText, "not found", headers);
}

// An input stream that owns a file descriptor and gives at most `remaining` more bytes of it.
struct LfBoundedFileStream {
  GInputStream parent;
  int fd;
  guint64 remaining;
};

struct LfBoundedFileStreamClass {
  GInputStreamClass parent_class;
};

G_DEFINE_TYPE(LfBoundedFileStream, lf_bounded_file_stream, G_TYPE_INPUT_STREAM)

LfBoundedFileStream* as_bounded(gpointer stream) {
  return G_TYPE_CHECK_INSTANCE_CAST(stream, lf_bounded_file_stream_get_type(), LfBoundedFileStream);
}

void set_errno_error(GError** error, int code) {
  g_set_error_literal(error, G_IO_ERROR, g_io_error_from_errno(code), g_strerror(code));
}

// Gives at most the bytes left under the bound, then 0 as the end of the stream. With 10 bytes
// left and an 8-byte buffer that is filled each time, the reads ask for 8, then 2, then nothing,
// so bytes appended to the file after opening are not sent.
gssize bounded_read(GInputStream* stream, void* buffer, gsize count, GCancellable* cancellable,
                    GError** error) {
  LfBoundedFileStream* self = as_bounded(stream);
  if (g_cancellable_set_error_if_cancelled(cancellable, error)) return -1;
  const auto wanted = static_cast<gsize>(std::min<guint64>(count, self->remaining));
  if (wanted == 0) return 0;
  for (;;) {
    const ssize_t got = ::read(self->fd, buffer, wanted);
    // A signal interrupted the read before any byte came, so nothing is lost by trying again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      set_errno_error(error, errno);
      return -1;
    }
    if (got == 0) {
      // Fewer bytes than the length sent would pass for the whole file.
      g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_FAILED, "the file shrank while served");
      return -1;
    }
    self->remaining -= static_cast<guint64>(got);
    return got;
  }
}

gboolean bounded_close(GInputStream* stream, GCancellable*, GError** error) {
  LfBoundedFileStream* self = as_bounded(stream);
  // The field becomes -1 before the result is known, so a failed close is not repeated in finalize
  // on a number that may by then belong to another file.
  if (self->fd >= 0 && ::close(std::exchange(self->fd, -1)) != 0) {
    set_errno_error(error, errno);
    return FALSE;
  }
  return TRUE;
}

void bounded_finalize(GObject* object) {
  LfBoundedFileStream* self = as_bounded(object);
  if (self->fd >= 0) ::close(self->fd);
  G_OBJECT_CLASS(lf_bounded_file_stream_parent_class)->finalize(object);
}

void lf_bounded_file_stream_class_init(LfBoundedFileStreamClass* stream_class) {
  G_OBJECT_CLASS(stream_class)->finalize = bounded_finalize;
  G_INPUT_STREAM_CLASS(stream_class)->read_fn = bounded_read;
  G_INPUT_STREAM_CLASS(stream_class)->close_fn = bounded_close;
}

void lf_bounded_file_stream_init(LfBoundedFileStream* self) {
  // GObject zero-fills the instance, but 0 is a valid descriptor; -1 marks none, so that finalize
  // closes nothing.
  self->fd = -1;
  self->remaining = 0;
}

GObjectPtr<GInputStream> bounded_file_stream(UniqueFd fd, guint64 length) {
  auto* stream =
      static_cast<LfBoundedFileStream*>(g_object_new(lf_bounded_file_stream_get_type(), nullptr));
  stream->fd = fd.release();
  stream->remaining = length;
  return GObjectPtr<GInputStream>(G_INPUT_STREAM(stream));
}

// One asset request while its file is opened off the main thread.
struct LocalFileJob {
  std::string path;
  std::string content_type;
  HeaderList headers;
  std::optional<LocalFileStream> opened;  // set by the worker
};

void open_on_worker(GTask* task, gpointer, gpointer data, GCancellable*) {
  auto& job = *static_cast<LocalFileJob*>(data);
  job.opened = open_local_file(job.path);
  // TRUE is returned even when the open failed; an empty `opened` tells the callback. The job must
  // be written before this call, because the callback may read it right afterwards.
  g_task_return_boolean(task, TRUE);
}

// Main thread, once the worker is done.
void answer_local_file(GObject* source, GAsyncResult* result, gpointer) {
  auto* request = WEBKIT_URI_SCHEME_REQUEST(source);
  auto& job = *static_cast<LocalFileJob*>(g_task_get_task_data(G_TASK(result)));
  if (!job.opened) return not_found(request, job.headers);
  respond_stream(request, 200, job.content_type, job.opened->stream.get(), job.opened->length,
                 job.headers);
}

}  // namespace

std::optional<LocalFileStream> open_local_file(const std::string& path) {
  auto file = open_regular_file(path);
  if (!file) return std::nullopt;
  const auto length = static_cast<gint64>(file->size);
  // One size is both the stream's bound and the announced length, so the two agree.
  return LocalFileStream{.stream = bounded_file_stream(std::move(file->fd), file->size),
                         .length = length};
}

void serve_app_asset(WebKitURISchemeRequest* request, const AssetSource& assets) {
  const std::string path = webkit_uri_scheme_request_get_path(request);
  auto asset = assets.lookup ? assets.lookup(path) : std::nullopt;
  if (!asset) return not_found(request);
  HeaderList headers;
  // Our pages load their module scripts in CORS mode; only our own origin may read them.
  if (auto allowed = asset_allow_origin(request_header(request, "Origin"))) {
    headers.emplace_back("Access-Control-Allow-Origin", *allowed);
  }
  if (!assets.content_security_policy.empty()) {
    headers.emplace_back("Content-Security-Policy", assets.content_security_policy);
  }
  respond(request, 200, with_utf8_charset(std::move(asset->content_type)), std::move(asset->bytes),
          headers);
}

void serve_local_file(WebKitURISchemeRequest* request, const AssetSource& assets) {
  // The headers are built before the path is checked, so that a not-found answer carries them too.
  HeaderList headers;
  if (auto allowed = asset_allow_origin(request_header(request, "Origin"))) {
    headers.emplace_back("Access-Control-Allow-Origin", *allowed);
    headers.emplace_back("Vary", "Origin");
  }
  const std::string url_path = webkit_uri_scheme_request_get_path(request);
  auto path = assets.decode_asset_path ? assets.decode_asset_path(url_path) : std::nullopt;
  if (!path) return not_found(request, headers);

  auto job = std::make_unique<LocalFileJob>();
  job->path = *path;
  job->content_type = guess_content_type(*path);
  job->headers = std::move(headers);
  // The task holds a reference to the request, which keeps it alive until the answer, and calls
  // back in the main context that is this thread's default. That is why this function has to be
  // called on the main thread.
  GObjectPtr<GTask> task(g_task_new(request, nullptr, answer_local_file, nullptr));
  // From here the task owns the job and deletes it when the task itself is freed.
  g_task_set_task_data(task.get(), job.release(),
                       [](gpointer data) { delete static_cast<LocalFileJob*>(data); });
  // The thread run keeps its own reference, so the task outlives the local pointer.
  g_task_run_in_thread(task.get(), open_on_worker);
}

}  // namespace lf::platform::gtk
