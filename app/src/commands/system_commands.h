#pragma once

// Questions about the machine (ffmpeg, processor and memory load, hardware video decoding, the
// audio spectrum) and the commands of features other desktops have, which always fail here.
// Each runs on the thread that delivered its call and answers before returning.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command_call.h"
#include "commands/command_environment.h"

namespace lf {

inline constexpr std::string_view kDesktopIconsUnsupported = "当前系统暂不支持一键隐藏桌面图标";
inline constexpr std::string_view kWindowsScreensaverOnly = "仅 Windows 支持注册 .scr 系统屏保";
inline constexpr std::string_view kGnomeExtensionOnly = "仅 Linux GNOME 桌面需要安装扩展";

struct SystemStats {
  static constexpr std::string_view json_name = "SystemStats";

  std::uint32_t cpuPercent = 0;
  std::uint32_t memPercent = 0;

  template <class V>
  static void fields(V& v) {
    v.field("cpuPercent", &SystemStats::cpuPercent);
    v.field("memPercent", &SystemStats::memPercent);
  }
  bool operator==(const SystemStats&) const = default;
};

struct DecoderCapability {
  static constexpr std::string_view json_name = "DecoderCapability";

  std::string codec;
  std::string status;  // "硬件" or "仅软件"
  bool hardware = false;
  bool software = false;

  template <class V>
  static void fields(V& v) {
    v.field("codec", &DecoderCapability::codec);
    v.field("status", &DecoderCapability::status);
    v.field("hardware", &DecoderCapability::hardware);
    v.field("software", &DecoderCapability::software);
  }
  bool operator==(const DecoderCapability&) const = default;
};

inline constexpr std::size_t kSpectrumBands = 16;

struct AudioSpectrum {
  static constexpr std::string_view json_name = "AudioSpectrum";

  std::vector<float> bands = std::vector<float>(kSpectrumBands, 0.0f);
  float bass = 0.0f;
  float mid = 0.0f;
  float treble = 0.0f;
  float peak = 0.0f;

  template <class V>
  static void fields(V& v) {
    v.field("bands", &AudioSpectrum::bands);
    v.field("bass", &AudioSpectrum::bass);
    v.field("mid", &AudioSpectrum::mid);
    v.field("treble", &AudioSpectrum::treble);
    v.field("peak", &AudioSpectrum::peak);
  }
};

// Whether "ffmpeg -version", found in the search path (none: the environment's PATH), starts
// and exits with status 0 within a few seconds.
bool ffmpeg_runs(const std::optional<std::string>& search_path = std::nullopt);

// H.264, HEVC, AV1 and VP9 in that order; AV1 is decoded in hardware only by the processors
// whose name holds "M3", "M4" or "M5".
std::vector<DecoderCapability> decoder_caps_for(std::string_view processor_name);

void check_ffmpeg_command(const CommandContext& ctx, CommandCall& call);
void system_stats_command(const CommandContext& ctx, CommandCall& call);
void decoder_caps_command(const CommandContext& ctx, CommandCall& call);
void audio_spectrum_command(const CommandContext& ctx, CommandCall& call);
void toggle_desktop_icons_command(const CommandContext& ctx, CommandCall& call);
void register_windows_screensaver_command(const CommandContext& ctx, CommandCall& call);
void install_gnome_extension_command(const CommandContext& ctx, CommandCall& call);

}  // namespace lf
