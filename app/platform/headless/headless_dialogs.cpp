/*
 * Stands in for real dialogs by recording each request and posting an answer to the main loop. The
 * three entry points differ in the record they make and in the answer used when nothing is
 * scripted; show() does the rest.
 */
#include "platform/headless/headless_dialogs.h"

#include <utility>

namespace lf::platform::headless {

void HeadlessDialogs::open(Window& parent, const nlohmann::json& options, DialogAnswer answer) {
  show({.kind = ShownDialog::Kind::Open,
        .buttons = MessageButtons::Ok,
        .parent = parent.label(),
        .options = options},
       nullptr, std::move(answer));
}

void HeadlessDialogs::save(Window& parent, const nlohmann::json& options, DialogAnswer answer) {
  show({.kind = ShownDialog::Kind::Save,
        .buttons = MessageButtons::Ok,
        .parent = parent.label(),
        .options = options},
       nullptr, std::move(answer));
}

void HeadlessDialogs::message(Window& parent, const nlohmann::json& options, MessageButtons buttons,
                              DialogAnswer answer) {
  nlohmann::json dismissed = nullptr;
  // Dialogs with two buttons answer with a boolean, so dismissal is false there and null for a
  // lone OK.
  if (buttons != MessageButtons::Ok) dismissed = false;
  show({.kind = ShownDialog::Kind::Message,
        .buttons = buttons,
        .parent = parent.label(),
        .options = options},
       std::move(dismissed), std::move(answer));
}

void HeadlessDialogs::show(ShownDialog dialog, nlohmann::json dismissed, DialogAnswer answer) {
  shown_.push_back(std::move(dialog));
  nlohmann::json chosen = std::move(dismissed);
  // Scripted answers are used in order, whatever the kind of dialog, and are not checked against
  // it.
  if (!scripted_.empty()) {
    chosen = std::move(scripted_.front());
    scripted_.pop_front();
  }
  // Posting keeps the callback from running inside the caller's own call. The choice is fixed now,
  // so answers scripted later do not change it.
  loop_.post([answer = std::move(answer), chosen = std::move(chosen)] { answer(chosen); });
}

}  // namespace lf::platform::headless
