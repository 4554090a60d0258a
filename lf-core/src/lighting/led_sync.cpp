/*
 * Sends one test colour through the provider chosen in the settings and words the outcome for the
 * user. Colour and brightness are settled before the switch, so the providers work from the same
 * scaled colour and the success sentence shows what was sent.
 */
#include "lighting/led_sync.h"

#include "lighting/led_color.h"
#include "lighting/openrgb_client.h"
#include "lighting/webhook_client.h"

namespace lf {

Expected<std::string, std::string> test_led_sync_blocking(
    const LedSyncConfig& config, const std::optional<std::string>& hex_color,
    const std::function<Config()>& load_config, const LedSyncOptions& options) {
  // The factor is kept because it is used twice: to scale the colour here and as a byte for the
  // webhook.
  const float factor = led_brightness_factor(config.brightness);
  const RgbColor color =
      scale_led_color(parse_led_color(led_color_text(hex_color, load_config)), factor);
  const std::string text = hex_color_text(color);

  switch (config.provider) {
    case LedProvider::OpenRgb: {
      auto controllers = sync_openrgb(config.host, config.port, color, options.openrgb_timeout);
      if (!controllers) return unexpected(std::move(controllers).error());
      return "OpenRGB 连接成功（发现 " + std::to_string(*controllers) + " 台设备，已同步灯效 " +
             text + "）";
    }
    case LedProvider::RazerChroma:
      LF_TRY(sync_chroma(options.chroma, color, options.http));
      return "Razer Chroma 连接成功（已同步灯效 " + text + "）";
    case LedProvider::Webhook:
      LF_TRY(sync_webhook(config.webhookUrl, color, led_brightness_byte(factor), options.http));
      return "WLED / Webhook 推送成功（" + text + "）";
  }
  // Reached only when the provider holds a value outside the cases above, as each of them returns.
  return unexpected(std::string("未知的灯效方式"));
}

}  // namespace lf
