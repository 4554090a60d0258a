#pragma once

#include <string_view>

namespace lf {

// The program's version, as the status snapshot and the about reply give it.
inline constexpr std::string_view kAppVersion = "1.1.13";

// The platform and architecture this build runs on, as replies and crash reports name them.
inline constexpr std::string_view kBuildOs = "linux";
inline constexpr std::string_view kBuildArch =
#if defined(__x86_64__)
    "x86_64";
#elif defined(__aarch64__)
    "aarch64";
#elif defined(__i386__)
    "x86";
#elif defined(__arm__)
    "arm";
#elif defined(__riscv) && __riscv_xlen == 64
    "riscv64";
#else
    "unknown";
#endif

}  // namespace lf
