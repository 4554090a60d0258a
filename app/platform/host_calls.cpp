/*
 * Answers the commands a page sends to the host itself: dialogs, external links and closing the
 * window. A call is checked for valid JSON, then for coming from a main window, and is then
 * matched by name against a table of handlers. Refusals are sent back as failed replies. Dialog
 * handlers move the reply into a callback that runs when the user has chosen, while the others
 * reply before they return.
 */
#include "platform/host_calls.h"

#include <utility>

#include "platform/origin_policy.h"

namespace lf::platform {
namespace {

IpcReply failure(std::string text) {
  return {.ok = false, .json_text = std::move(text)};
}

IpcReply null_reply() {
  return {.ok = true, .json_text = "null"};
}

// Moves the reply out of the call, so the callback can outlive it. The call's own reply must not
// be used after this.
DialogAnswer reply_with_answer(IpcCall& call) {
  return [reply = std::move(call.reply)](nlohmann::json answer) {
    // A chosen path need not be UTF-8; its stray bytes become U+FFFD rather than a throw.
    reply({.ok = true,
           .json_text = answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)});
  };
}

// A missing or non-string url gives an empty string, which leaves the decision to the link check
// in open_link().
std::string url_of(const nlohmann::json& arguments) {
  if (!arguments.is_object()) return {};
  const auto it = arguments.find("url");
  return it != arguments.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void open_link(IpcCall& call, const nlohmann::json& arguments, Opener& opener) {
  const std::string url = url_of(arguments);
  // Checked before the opener is called, so a refused link never reaches the desktop.
  if (!is_external_link(url)) {
    return call.reply(failure("only http, https, mailto and tel links are opened"));
  }
  auto opened = opener.open(url);
  call.reply(opened ? null_reply() : failure(std::move(opened).error()));
}

// Holds references to locals of answer_host_call(), so a handler must not keep it past its own
// return; what a later callback needs has to be moved or copied out.
struct Request {
  IpcCall& call;
  const HostCaller& caller;
  const HostServices& services;
  const nlohmann::json& arguments;
};

struct HostCall {
  std::string_view name;
  void (*answer)(const Request&);
};

// The names here lack the host call prefix, which is stripped before the lookup. The handlers
// capture nothing, as they must convert to plain function pointers.
constexpr HostCall kHostCalls[] = {
    {"dialog_open",
     [](const Request& r) {
       r.services.dialogs.open(r.caller.window, r.arguments, reply_with_answer(r.call));
     }},
    {"dialog_save",
     [](const Request& r) {
       r.services.dialogs.save(r.caller.window, r.arguments, reply_with_answer(r.call));
     }},
    {"dialog_message",
     [](const Request& r) {
       r.services.dialogs.message(r.caller.window, r.arguments, MessageButtons::Ok,
                                  reply_with_answer(r.call));
     }},
    {"dialog_ask",
     [](const Request& r) {
       r.services.dialogs.message(r.caller.window, r.arguments, MessageButtons::YesNo,
                                  reply_with_answer(r.call));
     }},
    {"dialog_confirm",
     [](const Request& r) {
       r.services.dialogs.message(r.caller.window, r.arguments, MessageButtons::OkCancel,
                                  reply_with_answer(r.call));
     }},
    {"open_link", [](const Request& r) { open_link(r.call, r.arguments, r.services.opener); }},
    {"close_window",
     [](const Request& r) {
       // The reply goes out before the close is requested, because closing takes away the window
       // whose page is waiting for it.
       r.call.reply(null_reply());
       r.services.close_later(r.caller.window.label());
     }},
};

}  // namespace

bool is_host_call(std::string_view command) {
  return command.starts_with(kHostCallPrefix);
}

void answer_host_call(IpcCall call, std::optional<HostCaller> caller,
                      const HostServices& services) {
  // Comes first, so unreadable arguments are reported as such whichever window sent them.
  if (!parse_json_text(call.payload)) return call.reply(failure(std::string(kNotJsonText)));
  // Dialogs, links and closing belong to the main window's pages; wallpaper pages only listen.
  if (!caller || caller->kind != WindowKind::Main) {
    return call.reply(failure(call.command + " is not available in this window"));
  }
  const std::string_view command = call.command;
  // A command without the prefix gives an empty name, which matches no table entry and ends in the
  // "not found" reply.
  const std::string_view name =
      is_host_call(command) ? command.substr(kHostCallPrefix.size()) : std::string_view();
  const auto* json_arguments = std::get_if<nlohmann::json>(&call.payload);
  // A payload that holds no JSON value is treated as an empty object, so handlers see their
  // options as absent.
  const nlohmann::json arguments = json_arguments ? *json_arguments : nlohmann::json::object();
  for (const HostCall& host_call : kHostCalls) {
    if (host_call.name == name) {
      return host_call.answer(
          {.call = call, .caller = *caller, .services = services, .arguments = arguments});
    }
  }
  call.reply(failure("Command " + call.command + " not found"));
}

}  // namespace lf::platform
