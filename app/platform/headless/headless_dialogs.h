#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/dialogs.h"
#include "platform/main_loop.h"

namespace lf::platform::headless {

// A dialog as the headless dialogs were asked to show it.
struct ShownDialog {
  enum class Kind : std::uint8_t { Open, Save, Message } kind = Kind::Open;
  MessageButtons buttons = MessageButtons::Ok;  // Message
  std::string parent;                           // the parent window's label
  nlohmann::json options;
  bool operator==(const ShownDialog&) const = default;
};

// Answers each dialog with the next scripted answer, or as if it was dismissed (null; false
// for Yes/No and OK/Cancel) when none is left; the answer is posted to the main loop, as a
// user's choice comes later. Remembers every dialog it showed. Main thread.
class HeadlessDialogs final : public Dialogs {
 public:
  explicit HeadlessDialogs(MainLoop& loop) : loop_(loop) {}

  void open(Window& parent, const nlohmann::json& options, DialogAnswer answer) override;
  void save(Window& parent, const nlohmann::json& options, DialogAnswer answer) override;
  void message(Window& parent, const nlohmann::json& options, MessageButtons buttons,
               DialogAnswer answer) override;

  // The answer of the next dialog shown, after those scripted before it.
  void script(nlohmann::json answer) { scripted_.push_back(std::move(answer)); }
  const std::vector<ShownDialog>& shown() const { return shown_; }

 private:
  void show(ShownDialog dialog, nlohmann::json dismissed, DialogAnswer answer);

  MainLoop& loop_;
  std::deque<nlohmann::json> scripted_;
  std::vector<ShownDialog> shown_;
};

}  // namespace lf::platform::headless
