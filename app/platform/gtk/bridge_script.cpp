/*
 * Builds the scripts for the page: the bridge script by filling markers in its compiled-in text,
 * the dialog and link scripts unchanged, and one short call per event.
 */
#include "platform/gtk/bridge_script.h"

#include "platform/gtk/page_script_texts.h"
#include "platform/origin_policy.h"

namespace lf::platform::gtk {
namespace {

void replace_all(std::string& text, std::string_view marker, std::string_view value) {
  for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
    text.replace(at, marker.size(), value);
    // Searching resumes behind the inserted value, so a value that contains its own marker cannot
    // loop forever.
    at += value.size();
  }
}

}  // namespace

std::string bridge_script(std::string_view launch_secret) {
  std::string script(bridge_script_text());
  replace_all(script, "@ORIGIN@", kAppOrigin);
  replace_all(script, "@SECRET_HEADER@", kLaunchSecretHeader);
  replace_all(script, "@SECRET@", launch_secret);
  return script;
}

std::string dialog_script() {
  return std::string(dialog_script_text());
}

std::string link_script() {
  return std::string(link_script_text());
}

// Both arguments are pasted in unescaped, so the event name must arrive already quoted as JSON.
// The leading test makes the script do nothing on a page without the bridge.
std::string event_script(std::string_view event_json, std::string_view payload_json) {
  std::string script = "window.__LF_EMIT__ && window.__LF_EMIT__(";
  script += event_json;
  script += ", ";
  script += payload_json;
  script += ");";
  return script;
}

}  // namespace lf::platform::gtk
