/*
 * Reads the machine's state from /proc and a short ffmpeg run, and derives the decoder list from
 * the processor's name alone, without probing a decoder. The commands wrap these results as
 * replies; those for features of other desktops reject with fixed texts.
 */
#include "commands/system_commands.h"

#include <chrono>

#include "commands/command_reply.h"
#include "system/proc_stats.h"
#include "util/process_runner.h"

namespace lf {

namespace {

using namespace std::chrono_literals;

// The command runs on the thread that delivered the call, so this bounds how long a hanging ffmpeg
// can hold it.
constexpr auto kFfmpegTimeout = 5s;

constexpr std::string_view kHardware = "硬件";
constexpr std::string_view kSoftwareOnly = "仅软件";

// Memory information that cannot be parsed gives 0, which the caller cannot tell from a real 0
// percent.
std::uint32_t read_memory_percent() {
  const std::optional<MemoryInfo> memory = parse_meminfo(read_proc_file("/proc/meminfo"));
  return memory ? memory_used_percent(*memory) : 0;
}

// A case-sensitive search anywhere in the name: "M3 Pro" matches, "M1" and "m3" do not.
bool is_newer_chip(std::string_view processor_name) {
  for (std::string_view generation : {"M3", "M4", "M5"}) {
    if (processor_name.find(generation) != std::string_view::npos) return true;
  }
  return false;
}

// For codecs listed as hardware decoded whatever the processor; AV1 is the one built separately.
DecoderCapability hardware_codec(std::string codec) {
  return {.codec = std::move(codec),
          .status = std::string(kHardware),
          .hardware = true,
          .software = true};
}

}  // namespace

bool ffmpeg_runs(const std::optional<std::string>& search_path) {
  const auto result = run_process(ProcessRequest{.program = "ffmpeg",
                                                 .args = {"-version"},
                                                 .timeout = kFfmpegTimeout,
                                                 .search_path = search_path});
  // No result and an unsuccessful exit give the same answer, so the cause is not reported.
  return result && result->succeeded();
}

std::vector<DecoderCapability> decoder_caps_for(std::string_view processor_name) {
  // Decided once, so the status text and the hardware flag cannot disagree.
  const bool av1_in_hardware = is_newer_chip(processor_name);
  return {
      hardware_codec("H.264"),
      hardware_codec("HEVC"),
      {.codec = "AV1",
       .status = std::string(av1_in_hardware ? kHardware : kSoftwareOnly),
       .hardware = av1_in_hardware,
       .software = true},
      hardware_codec("VP9"),
  };
}

void check_ffmpeg_command(const CommandContext&, CommandCall& call) {
  reply_bool(call, ffmpeg_runs());
}

void system_stats_command(const CommandContext& ctx, CommandCall& call) {
  // The load comes from an object in the environment shared between calls, while memory is read
  // afresh for each call.
  reply_record(call, SystemStats{.cpuPercent = ctx.env.cpu_load->percent(),
                                 .memPercent = read_memory_percent()});
}

void decoder_caps_command(const CommandContext&, CommandCall& call) {
  reply_record(call, decoder_caps_for(parse_cpu_model_name(read_proc_file("/proc/cpuinfo"))));
}

void audio_spectrum_command(const CommandContext&, CommandCall& call) {
  // A default record: 16 bands of 0 and zero levels, so pages receive the full shape.
  reply_record(call, AudioSpectrum{});
}

void toggle_desktop_icons_command(const CommandContext&, CommandCall& call) {
  call.reject(std::string(kDesktopIconsUnsupported));
}

void register_windows_screensaver_command(const CommandContext&, CommandCall& call) {
  // The argument is decoded although its value is not used: a missing or malformed "enable" is
  // rejected with its own error before the platform text.
  if (auto enable = call.arg<bool>("enable"); !enable) return call.reject(enable.error());
  call.reject(std::string(kWindowsScreensaverOnly));
}

void install_gnome_extension_command(const CommandContext&, CommandCall& call) {
  call.reject(std::string(kGnomeExtensionOnly));
}

}  // namespace lf
