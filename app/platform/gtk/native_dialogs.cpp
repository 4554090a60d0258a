/*
 * Builds GTK file choosers and message dialogs from JSON options and turns the user's choice into
 * a JSON answer. The entry points return without waiting: the callback is stored in a
 * heap-allocated DialogJob tied to the dialog's "response" signal. When the response comes, a
 * handler works out the answer, passes it on and then lets go of the dialog. Opening and saving
 * share one route and differ in the chooser action. A title, path or flag of the wrong JSON type
 * counts as absent.
 */
#include "platform/gtk/native_dialogs.h"

#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/gtk/gobject_ptr.h"

namespace lf::platform::gtk {
namespace {

// What a response handler needs to know after the function that showed the dialog has returned.
// The buttons matter to message dialogs, the multiple flag to file choosers.
struct DialogJob {
  DialogAnswer done;
  MessageButtons buttons = MessageButtons::Ok;
  bool multiple = false;
};

// The job lives as long as the signal connection: dropped unanswered, its reply still answers.
void connect_response(gpointer dialog, GCallback handler, std::unique_ptr<DialogJob> job) {
  // release() hands the job to the closure, whose destroy notifier deletes it when the connection
  // goes away. Handlers therefore borrow the pointer and must not delete it.
  g_signal_connect_data(
      dialog, "response", handler, job.release(),
      [](gpointer data, GClosure*) { delete static_cast<DialogJob*>(data); }, GConnectFlags{});
}

// Gives none for a missing key, a non-string value or options that are not an object, so callers
// can chain value_or() without checking types. An empty string still counts as present.
std::optional<std::string> text_option(const nlohmann::json& options, const char* key) {
  if (!options.is_object()) return std::nullopt;
  auto it = options.find(key);
  if (it == options.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// A value such as 1 or "true" counts as false, because a JSON boolean is required.
bool flag_option(const nlohmann::json& options, const char* key) {
  if (!options.is_object()) return false;
  auto it = options.find(key);
  return it != options.end() && it->is_boolean() && it->get<bool>();
}

// "mp4" -> "*.[mM][pP]4": GTK's patterns are case-sensitive, file names here are not.
std::string extension_pattern(const std::string& extension) {
  std::string pattern = "*.";
  for (char c : extension) {
    // The cast is needed because isalpha() and its relatives are undefined for negative values,
    // which a plain char holds for UTF-8 bytes where char is signed.
    const auto u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) {
      pattern += '[';
      pattern += static_cast<char>(std::tolower(u));
      pattern += static_cast<char>(std::toupper(u));
      pattern += ']';
    } else {
      // Digits and other characters have no case and go in as they are: "7z" becomes "*.7[zZ]".
      pattern += c;
    }
  }
  return pattern;
}

// Adds one chooser filter for each usable entry, in the order given. Extensions are expected
// without their dot, as the pattern supplies it.
void add_filters(GtkFileChooser* chooser, const nlohmann::json& options) {
  // The contains() check must come before the lookup, because operator[] on a const JSON object
  // may not be used with a missing key.
  if (!options.is_object() || !options.contains("filters") || !options["filters"].is_array()) {
    return;
  }
  for (const auto& entry : options["filters"]) {
    if (!entry.is_object() || !entry.contains("extensions")) continue;
    GtkFileFilter* filter = gtk_file_filter_new();
    const std::string name = text_option(entry, "name").value_or("");
    gtk_file_filter_set_name(filter, name.c_str());
    for (const auto& extension : entry["extensions"]) {
      if (!extension.is_string()) continue;
      const std::string text = extension.get<std::string>();
      // A lone "*" means any file and stays bare; as an extension it would become "*.*" and leave
      // out names that have no dot.
      const std::string pattern = text == "*" ? "*" : extension_pattern(text);
      gtk_file_filter_add_pattern(filter, pattern.c_str());
    }
    gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
  }
}

// Opens the chooser at a default path, which may be a folder, an existing file or a file still to
// be created. Saving to "/home/me/new.txt" starts in "/home/me" with "new.txt" in the name field,
// if that folder exists.
void start_at(GtkFileChooser* chooser, const std::string& path, bool saving) {
  if (g_file_test(path.c_str(), G_FILE_TEST_IS_DIR)) {
    gtk_file_chooser_set_current_folder(chooser, path.c_str());
    return;
  }
  GCharPtr folder(g_path_get_dirname(path.c_str()));
  GCharPtr name(g_path_get_basename(path.c_str()));
  // With a missing parent folder the chooser keeps its own starting folder, while a name to save
  // under is still filled in below.
  if (g_file_test(folder.get(), G_FILE_TEST_IS_DIR)) {
    gtk_file_chooser_set_current_folder(chooser, folder.get());
  }
  if (saving) {
    // A suggested name need not exist on disk, whereas set_filename() below selects an existing
    // file.
    gtk_file_chooser_set_current_name(chooser, name.get());
  } else if (g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) {
    gtk_file_chooser_set_filename(chooser, path.c_str());
  }
}

// Answers with null unless the user accepted, so cancelling and closing look the same to the
// caller.
void on_file_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto& job = *static_cast<DialogJob*>(data);
  nlohmann::json answer = nullptr;
  if (response == GTK_RESPONSE_ACCEPT) {
    GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    nlohmann::json paths = nlohmann::json::array();
    for (GSList* it = names; it; it = it->next)
      paths.push_back(static_cast<char*>(it->data));
    // The list and its strings belong to this function; the JSON array already holds copies of the
    // names.
    g_slist_free_full(names, g_free);
    // The shape follows the request and not the number of files: with multiple set, one chosen
    // file still gives an array of one.
    if (job.multiple) {
      answer = std::move(paths);
    } else if (!paths.empty()) {
      answer = paths.front();
    }
  }
  // The exchange empties the stored callback before calling it, so a repeated response cannot
  // answer twice. It comes before the unref, which may free the dialog and the job with it.
  if (job.done) std::exchange(job.done, nullptr)(std::move(answer));
  g_object_unref(dialog);  // ours since show_file_dialog; emission holds its own reference
}

// Common route of the open and save dialogs. The signal is connected after the options are applied
// and before the dialog is shown, so no response can be missed.
void show_file_dialog(GtkWindow* parent, const nlohmann::json& options, GtkFileChooserAction action,
                      const char* default_title, DialogAnswer done) {
  const std::string title = text_option(options, "title").value_or(default_title);
  GtkFileChooserNative* chooser =
      gtk_file_chooser_native_new(title.c_str(), parent, action, nullptr, nullptr);
  auto* file_chooser = GTK_FILE_CHOOSER(chooser);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  const bool saving = action == GTK_FILE_CHOOSER_ACTION_SAVE;
  // Saving yields one path even when the options ask for multiple; the job gets this same value,
  // which keeps the answer's shape in step with the chooser.
  const bool multiple = !saving && flag_option(options, "multiple");
  gtk_file_chooser_set_select_multiple(file_chooser, multiple);
  if (saving) gtk_file_chooser_set_do_overwrite_confirmation(file_chooser, TRUE);
  add_filters(file_chooser, options);
  if (auto path = text_option(options, "defaultPath"); path && !path->empty()) {
    start_at(file_chooser, *path, saving);
  }
  connect_response(
      chooser, G_CALLBACK(on_file_response),
      std::make_unique<DialogJob>(
          DialogJob{.done = std::move(done), .buttons = MessageButtons::Ok, .multiple = multiple}));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

// Yes/No and OK/Cancel give a boolean, and a plain OK dialog leaves the answer null. Closing the
// window sends neither YES nor OK, so it counts as false.
void on_message_response(GtkDialog* dialog, gint response, gpointer data) {
  auto& job = *static_cast<DialogJob*>(data);
  nlohmann::json answer = nullptr;
  if (job.buttons == MessageButtons::YesNo) answer = response == GTK_RESPONSE_YES;
  if (job.buttons == MessageButtons::OkCancel) answer = response == GTK_RESPONSE_OK;
  if (job.done) std::exchange(job.done, nullptr)(std::move(answer));
  // Comes last because destroying the dialog can drop the signal connection, which deletes the job
  // used above.
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

// An explicit warning or error wins. Other kinds, including "info", fall back on the buttons: a
// lone OK informs, while two buttons ask a question.
GtkMessageType message_type(const nlohmann::json& options, MessageButtons buttons) {
  const std::string kind = text_option(options, "kind").value_or("");
  if (kind == "warning") return GTK_MESSAGE_WARNING;
  if (kind == "error") return GTK_MESSAGE_ERROR;
  return buttons == MessageButtons::Ok ? GTK_MESSAGE_INFO : GTK_MESSAGE_QUESTION;
}

GtkButtonsType gtk_buttons(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::YesNo:
      return GTK_BUTTONS_YES_NO;
    case MessageButtons::OkCancel:
      return GTK_BUTTONS_OK_CANCEL;
    case MessageButtons::Ok:
      break;
  }
  return GTK_BUTTONS_OK;
}

}  // namespace

void show_open_dialog(GtkWindow* parent, const nlohmann::json& options, DialogAnswer done) {
  // Folder and file selection are separate chooser actions in GTK, so one dialog cannot offer
  // both.
  const bool folders = flag_option(options, "directory");
  show_file_dialog(parent, options,
                   folders ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN,
                   folders ? "选择文件夹" : "打开文件", std::move(done));
}

void show_save_dialog(GtkWindow* parent, const nlohmann::json& options, DialogAnswer done) {
  show_file_dialog(parent, options, GTK_FILE_CHOOSER_ACTION_SAVE, "保存文件", std::move(done));
}

void show_message_dialog(GtkWindow* parent, const nlohmann::json& options, MessageButtons buttons,
                         DialogAnswer done) {
  const std::string message = text_option(options, "message").value_or("");
  // The message is passed as an argument to "%s" and not as the format itself, so a text such as
  // "50% done" is shown literally.
  GtkWidget* dialog = gtk_message_dialog_new(
      parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      message_type(options, buttons), gtk_buttons(buttons), "%s", message.c_str());
  const std::string title = text_option(options, "title").value_or("Lumiframe");
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  connect_response(dialog, G_CALLBACK(on_message_response),
                   std::make_unique<DialogJob>(
                       DialogJob{.done = std::move(done), .buttons = buttons, .multiple = false}));
  gtk_widget_show(dialog);
}

}  // namespace lf::platform::gtk
