/*
 * Delivers calls to a headless platform as if pages had made them, then checks the replies and the
 * side effects. Names starting with `host:` are handled by the platform, and other names go to the
 * IPC handler, which here just records them. Dialogs and window closing finish on a later loop
 * turn, so those tests call `run_pending` between the call and the check, while links and refusals
 * are answered during delivery.
 */
#include "platform/host_calls.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/headless/headless_platform.h"

namespace lf::platform {
namespace {

using headless::HeadlessPlatform;
using headless::ShownDialog;
using nlohmann::json;
using Payload = IpcPayload;

WindowSpec spec(std::string label, WindowKind kind) {
  WindowSpec spec;
  spec.label = std::move(label);
  spec.kind = kind;
  return spec;
}

// The headless platform with the main window and one wallpaper window; calls are delivered as
// the pages of those windows make them.
struct Desktop {
  Desktop() {
    platform.windows.create_window(spec("main", WindowKind::Main));
    platform.windows.create_window(spec("wallpaper-0", WindowKind::Wallpaper));
    // The handler captures `this`, so a Desktop must stay where it was built. It records the
    // command without replying, so a call that is passed on leaves its reply list empty.
    platform.windows.set_ipc_handler([this](IpcCall call) { handled.push_back(call.command); });
  }

  // The replies the call has had so far; more come as the loop runs.
  std::shared_ptr<std::vector<IpcReply>> call(const std::string& window, std::string command,
                                              Payload payload = json::object()) {
    // Shared with the reply callback, which may run after this function has returned. Keeping a
    // list rather than one value also shows a call that is answered twice.
    auto replies = std::make_shared<std::vector<IpcReply>>();
    IpcCall call{.command = std::move(command),
                 .payload = std::move(payload),
                 .window_label = window,
                 .reply = [replies](IpcReply reply) { replies->push_back(std::move(reply)); }};
    // Delivery reports true for refused calls as well; the refusal itself arrives as a reply.
    EXPECT_TRUE(platform.windows.deliver(std::move(call)));
    return replies;
  }

  HeadlessPlatform platform;
  std::vector<std::string> handled;  // commands that reached the IPC handler
};

// The size is asserted first so that an empty list ends this helper before `replies[0]` is read.
void expect_one_reply(const std::vector<IpcReply>& replies, bool ok, const std::string& text,
                      const std::string& context) {
  ASSERT_EQ(replies.size(), 1u) << context;
  EXPECT_EQ(replies[0].ok, ok) << context;
  EXPECT_EQ(replies[0].json_text, text) << context;
}

TEST(HostCalls, DialogsAnswerOnALaterTurnWithTheUsersChoice) {
  using enum ShownDialog::Kind;
  // `options` is what the page sends and must reach the dialog unchanged, `chosen` is the scripted
  // answer, and `reply` is the exact JSON text the page gets.
  struct Case {
    std::string command;
    json options;
    json chosen;
    std::string reply;
    ShownDialog::Kind kind;
    MessageButtons buttons = MessageButtons::Ok;
  };
  // Several files come back as an array and a single choice as a plain string. The file name with
  // the byte 0xFF is not valid UTF-8, so the reply carries the replacement character, EF BF BD, in
  // its place.
  const std::vector<Case> cases = {
      {"host:dialog_open",
       {{"multiple", true}},
       {"/a/1.mp4", "/b/视频.mp4"},
       R"(["/a/1.mp4","/b/视频.mp4"])",
       Open},
      {"host:dialog_open", {{"directory", true}}, "/home/u/壁纸", R"("/home/u/壁纸")", Open},
      {"host:dialog_open", json::object(), "/a/\xff.mp4", "\"/a/\xEF\xBF\xBD.mp4\"", Open},
      {"host:dialog_save",
       {{"defaultPath", "/tmp/a.json"}},
       "/tmp/b.json",
       R"("/tmp/b.json")",
       Save},
      {"host:dialog_message", {{"message", "完成"}, {"kind", "info"}}, nullptr, "null", Message},
      {"host:dialog_ask", {{"message", "删除？"}}, true, "true", Message, MessageButtons::YesNo},
      {"host:dialog_confirm",
       {{"message", "确定？"}},
       true,
       "true",
       Message,
       MessageButtons::OkCancel},
  };
  for (const Case& c : cases) {
    // A new desktop for each case, so the list of shown dialogs holds this case's dialog alone.
    Desktop desktop;
    desktop.platform.dialogs.script(c.chosen);
    const auto replies = desktop.call("main", c.command, c.options);
    EXPECT_TRUE(replies->empty()) << c.command << ": answered before the user chose";
    // The count of 1 shows that the answer was queued as a single task.
    EXPECT_EQ(desktop.platform.loop.run_pending(), 1) << c.command;
    expect_one_reply(*replies, true, c.reply, c.command);
    const ShownDialog expected{
        .kind = c.kind, .buttons = c.buttons, .parent = "main", .options = c.options};
    EXPECT_EQ(desktop.platform.dialogs.shown(), std::vector<ShownDialog>{expected}) << c.command;
    EXPECT_TRUE(desktop.handled.empty()) << c.command;
  }
}

TEST(HostCalls, DismissedDialogsAnswerNullOrFalse) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"host:dialog_open", "null"},     {"host:dialog_save", "null"},
      {"host:dialog_message", "null"},  {"host:dialog_ask", "false"},
      {"host:dialog_confirm", "false"},
  };
  for (const auto& [command, reply] : cases) {
    // No answer is scripted, which the headless dialogs treat as dismissed: the open, save and
    // message calls reply null, the two questions false.
    Desktop desktop;
    const auto replies = desktop.call("main", command);
    desktop.platform.loop.run_pending();
    expect_one_reply(*replies, true, reply, command);
  }
}

// The bytes spell valid JSON but are not parsed. The dialog still opens, with an empty object as
// its options.
TEST(HostCalls, RawBytesCountAsNoOptions) {
  Desktop desktop;
  desktop.call("main", "host:dialog_open", RawPayload{"{\"multiple\":true}"});
  desktop.platform.loop.run_pending();
  ASSERT_EQ(desktop.platform.dialogs.shown().size(), 1u);
  EXPECT_EQ(desktop.platform.dialogs.shown()[0].options, json::object());
}

// The same text sent as `JsonText` is parsed, so here `multiple` does reach the dialog.
TEST(HostCalls, ABodyTextIsReadAsItsJson) {
  Desktop desktop;
  desktop.call("main", "host:dialog_open", JsonText{R"({"multiple":true})"});
  desktop.platform.loop.run_pending();
  ASSERT_EQ(desktop.platform.dialogs.shown().size(), 1u);
  EXPECT_EQ(desktop.platform.dialogs.shown()[0].options, json({{"multiple", true}}));
}

TEST(HostCalls, RefusedCallsSayWhyAndDoNothing) {
  struct Case {
    std::string window;
    std::string command;
    Payload payload;
    std::string error;
  };
  constexpr char kLinksOnly[] = "only http, https, mailto and tel links are opened";
  // The cases also fix the order of the checks. Unparsable text is reported first, even for the
  // unknown window `wallpaper`. Next comes the window, so `host:nope` from `wallpaper-0` is told
  // that it is not available. From `main` the same name gets as far as the lookup and is not
  // found. Names are case-sensitive, and a link that is missing, empty or not a string gets the
  // same error as a scheme that is not allowed.
  const std::vector<Case> cases = {
      {"wallpaper-0", "host:dialog_open", json::object(),
       "host:dialog_open is not available in this window"},
      {"wallpaper-0", "host:close_window", json::object(),
       "host:close_window is not available in this window"},
      {"wallpaper-0", "host:open_link", json{{"url", "https://example.com"}},
       "host:open_link is not available in this window"},
      {"wallpaper-0", "host:nope", json::object(), "host:nope is not available in this window"},
      {"", "host:dialog_message", json::object(),
       "host:dialog_message is not available in this window"},
      {"gone", "host:close_window", json::object(),
       "host:close_window is not available in this window"},
      {"main", "host:nope", json::object(), "Command host:nope not found"},
      {"main", "host:", json::object(), "Command host: not found"},
      {"main", "host:Dialog_open", json::object(), "Command host:Dialog_open not found"},
      {"main", "host:open_link", json{{"url", "javascript:alert(1)"}}, kLinksOnly},
      {"main", "host:open_link", json{{"url", "file:///etc/passwd"}}, kLinksOnly},
      {"main", "host:open_link", json{{"url", "lf://localhost/index.html"}}, kLinksOnly},
      {"main", "host:open_link", json{{"url", ""}}, kLinksOnly},
      {"main", "host:open_link", json{{"url", 5}}, kLinksOnly},
      {"main", "host:open_link", json{{"href", "https://example.com"}}, kLinksOnly},
      {"main", "host:open_link", json::array({"https://example.com"}), kLinksOnly},
      {"main", "host:open_link", RawPayload{R"({"url":"https://example.com"})"}, kLinksOnly},
      {"main", "host:open_link", JsonText{R"({"url":"https://example.com"} x)"},
       "invalid arguments: not JSON"},
      {"wallpaper", "host:open_link", JsonText{"{"}, "invalid arguments: not JSON"},
  };
  for (const Case& c : cases) {
    Desktop desktop;
    int close_requests = 0;
    // Counts the request and allows it, so a close that slipped through would show in the counter.
    desktop.platform.windows.set_close_handler([&](Window&) { return ++close_requests, true; });
    const std::string context = c.window + " " + c.command;
    const auto replies = desktop.call(c.window, c.command, c.payload);
    expect_one_reply(*replies, false, c.error, context);
    // Zero tasks: a refusal leaves nothing queued that could act on a later turn.
    EXPECT_EQ(desktop.platform.loop.run_pending(), 0) << context;
    EXPECT_TRUE(desktop.platform.dialogs.shown().empty()) << context;
    EXPECT_TRUE(desktop.platform.opener.opened().empty()) << context;
    EXPECT_EQ(close_requests, 0) << context;
    EXPECT_TRUE(desktop.handled.empty()) << context;
  }
}

TEST(HostCalls, ExternalLinksGoToTheSystemHandler) {
  for (const std::string url : {"https://example.com/a?b=1#c", "http://example.com",
                                "mailto:someone@example.com", "tel:+861234567", "HTTPS://X.CN"}) {
    Desktop desktop;
    const auto replies = desktop.call("main", "host:open_link", json{{"url", url}});
    expect_one_reply(*replies, true, "null", url);
    EXPECT_EQ(desktop.platform.opener.opened(), std::vector<std::string>{url});
  }
}

// The opener's own text becomes the error, with nothing added to it.
TEST(HostCalls, TheOpenersFailureIsTheReply) {
  Desktop desktop;
  desktop.platform.opener.fail_with("no handler for https");
  const auto replies = desktop.call("main", "host:open_link", json{{"url", "https://example.com"}});
  expect_one_reply(*replies, false, "no handler for https", "open_link");
}

// The reply goes out while the page still exists. On the next turn the handler decides: if it
// returns false, the window stays, although the page was already told null.
TEST(HostCalls, CloseWindowRepliesNullBeforeTheCloseHandlerRuns) {
  for (const bool allowed : {true, false}) {
    Desktop desktop;
    std::vector<std::string> asked;
    desktop.platform.windows.set_close_handler([&](Window& window) {
      asked.push_back(window.label());
      return allowed;
    });
    const auto replies = desktop.call("main", "host:close_window");
    expect_one_reply(*replies, true, "null", "close_window");
    EXPECT_TRUE(asked.empty()) << "closing waits for the next turn";
    EXPECT_EQ(desktop.platform.loop.run_pending(), 1);
    EXPECT_EQ(asked, std::vector<std::string>{"main"});
    EXPECT_EQ(desktop.platform.windows.find("main") == nullptr, allowed);
  }
}

// The window is closed while the request is still queued. The task runs all the same, finds no
// `main` and leaves the other window alone, and the reply already given stays the only one.
TEST(HostCalls, CloseWindowOfAWindowGoneMeanwhileDoesNothing) {
  Desktop desktop;
  const auto replies = desktop.call("main", "host:close_window");
  desktop.platform.windows.find("main")->close();
  EXPECT_EQ(desktop.platform.loop.run_pending(), 1);
  expect_one_reply(*replies, true, "null", "close_window");
  EXPECT_EQ(desktop.platform.windows.find("wallpaper-0")->label(), "wallpaper-0");
}

// The prefix must match exactly: an underscore for the colon or a capital H makes it an ordinary
// command. A wallpaper window may send those too.
TEST(HostCalls, OtherCommandsGoToTheIpcHandler) {
  Desktop desktop;
  for (const std::string command : {"get_config", "host_dialog_open", "Host:dialog_open"})
    desktop.call("main", command);
  desktop.call("wallpaper-0", "engine_status");
  EXPECT_EQ(desktop.handled, (std::vector<std::string>{"get_config", "host_dialog_open",
                                                       "Host:dialog_open", "engine_status"}));
}

// Host calls are answered by what the full platform attaches to its windows. A window system used
// alone has no such part, so the same `host:` name reaches the IPC handler.
TEST(HostCalls, AWindowSystemWithoutHostServicesPassesThemOn) {
  headless::HeadlessWindowSystem windows;
  windows.create_window(spec("main", WindowKind::Main));
  std::vector<std::string> handled;
  windows.set_ipc_handler([&](IpcCall call) { handled.push_back(call.command); });
  EXPECT_TRUE(windows.deliver({.command = "host:dialog_open",
                               .payload = json::object(),
                               .window_label = "main",
                               .reply = [](IpcReply) {}}));
  EXPECT_EQ(handled, std::vector<std::string>{"host:dialog_open"});
}

}  // namespace
}  // namespace lf::platform
