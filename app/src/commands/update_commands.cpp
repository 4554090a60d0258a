/*
 * Two blocking commands for program updates: one asks whether an update exists, the other
 * downloads one, verifies it and can then open it. Each passes its decoded arguments to a service
 * function and answers with its record or its error text. They share no state, so the page must
 * send the asset's details with the download call.
 */
#include "commands/update_commands.h"

#include <optional>
#include <string>
#include <utility>

#include "commands/command_reply.h"
#include "ipc/async_runtime.h"
#include "services/update_check.h"
#include "services/verified_update.h"

namespace lf {

namespace {

struct CheckForUpdateArgs {
  // Passed on as received, so an absent channel is left to the check to interpret.
  std::optional<std::string> channel;

  template <class V>
  static void fields(V& v) {
    v.field("channel", &CheckForUpdateArgs::channel);
  }
};

struct DownloadUpdateArgs {
  std::string assetUrl;
  std::string expectedSha256;
  std::string assetName;
  std::optional<std::string> signedManifest;
  // Not part of the download request: this command reads it itself once the file is verified.
  bool launchAfter = false;

  template <class V>
  static void fields(V& v) {
    v.field("assetUrl", &DownloadUpdateArgs::assetUrl);
    v.field("expectedSha256", &DownloadUpdateArgs::expectedSha256);
    v.field("assetName", &DownloadUpdateArgs::assetName);
    v.field("signedManifest", &DownloadUpdateArgs::signedManifest);
    v.field("launchAfter", &DownloadUpdateArgs::launchAfter);
  }
};

}  // namespace

void check_for_update_command(const CommandContext&, CommandCall& call) {
  auto args = call.args<CheckForUpdateArgs>();
  if (!args) return call.reject(std::move(args).error());
  auto result = check_for_update_blocking(args->channel);
  if (!result) return call.reject(std::move(result).error());
  reply_record(call, *result);
}

void download_and_verify_update_command(const CommandContext& ctx, CommandCall& call) {
  auto args = call.args<DownloadUpdateArgs>();
  if (!args) return call.reject(std::move(args).error());
  // Starts from the defaults and replaces just the stop token, which ties the download to the
  // async runtime's life.
  UpdateDownloadSetup setup = default_update_download_setup();
  setup.agent.stop = ctx.env.async->stop_token();  // quitting does not wait for the download
  // The strings are moved out of the arguments, so from here on only launchAfter may still be read
  // from them.
  auto verified = download_and_verify_update_blocking(
      UpdateDownloadRequest{.assetUrl = std::move(args->assetUrl),
                            .expectedSha256 = std::move(args->expectedSha256),
                            .assetName = std::move(args->assetName),
                            .signedManifest = std::move(args->signedManifest)},
      setup);
  // Returning here keeps a file that failed the download or verification from reaching the opener
  // below.
  if (!verified) return call.reject(std::move(verified).error());
  // The installer is the desktop's to open; a failure leaves the reply as it is.
  if (args->launchAfter) (void)ctx.app.platform->opener.open(verified->filePath);
  // Sent after the attempt to open the file, so the caller hears of success only once that call
  // has returned.
  reply_record(call, *verified);
}

}  // namespace lf
