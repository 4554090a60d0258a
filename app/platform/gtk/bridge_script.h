#pragma once

#include <string>
#include <string_view>

namespace lf::platform::gtk {

// Page scripts injected at document start into the top frame of our own pages only. Their text
// is frontend/src/bridge/{bridge,dialog,link}Script.js, compiled in.
//
// window.__LF_HOST__ (frozen):
//   invoke(command, args) -> Promise of the reply's JSON value; rejects with the error text.
//     args: a JSON-able value (default {}), or an ArrayBuffer / typed array sent as raw bytes.
//   listen(event, handler) -> Promise of an unlisten function; handler({event, payload}).
//   convertFileSrc(path) -> "file://" + the percent-encoded path for video and audio files
//     (WebKitGTK plays media from file: only), else "asset://localhost/" +
//     encodeURIComponent(path).
//   dialog.open({title, multiple, directory, defaultPath, filters: [{name, extensions}]})
//     -> Promise of a path, an array of paths (multiple), or null when cancelled.
//   dialog.save({title, defaultPath, filters}) -> Promise of a path or null.
//   dialog.message(text, options) -> Promise of null once closed; dialog.ask(text, options)
//     (Yes/No) and dialog.confirm(text, options) (OK/Cancel) -> Promise of a boolean.
//     options: {title, kind: "info" | "warning" | "error"}, or a title text.
//   closeWindow() -> asks to close the calling window, as its close button does.
// Page events from the native side: "lf://wallpaper-state" and, on the main window, file drops:
//   "lf://drag-enter", "lf://drag-over", "lf://drag-drop" with {paths: [absolute paths]} and
//   "lf://drag-leave" with {paths: []}.
// window.alert(text) shows a native message box and returns at once; window.confirm(text)
// returns a Promise of true when OK was chosen. A primary click without Meta or Alt on a link
// that the page did not handle opens an http:, https:, mailto: or tel: address with the
// system's handler instead.
std::string bridge_script(std::string_view launch_secret);
std::string dialog_script();
std::string link_script();

// The script that delivers one event to the page's listeners; the payload must be JSON text.
std::string event_script(std::string_view event_json, std::string_view payload_json);

}  // namespace lf::platform::gtk
