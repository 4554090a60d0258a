/*
 * Finds library files that are gone and items whose files look identical, without changing
 * anything on disk. Each user video or image item gets a status check; a missing file is listed at
 * once, and a readable one is reduced to a fingerprint of its size and a few samples. Items with
 * equal fingerprints share a group, and a group of two or more is reported with the copy to keep.
 * One sample buffer serves the whole run, so memory use does not grow with file size.
 */
#include "library/library_health.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <unordered_map>

#include "util/file_io.h"
#include "util/utf8.h"

namespace lf {

namespace {

constexpr std::size_t kSampleBytes = 256 * 1024;
// Three samples' worth: above this size the start, middle and end samples cannot overlap.
constexpr std::uint64_t kSingleSampleLimit = 768 * 1024;
constexpr std::uint64_t kFnvOffsetBasis = 0xcbf29ce484222325ULL;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;

// Continues from the value in `hash`, so successive calls act as one hash over the joined bytes.
// The multiplication wraps modulo 2^64, as FNV expects.
void fnv1a(std::uint64_t& hash, const unsigned char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    hash ^= bytes[i];
    hash *= kFnvPrime;
  }
}

// Hashes what can be read from `offset` up to one sample or the end of the file.
bool hash_sample(int fd, std::uint64_t offset, std::vector<unsigned char>& buffer,
                 std::uint64_t& hash) {
  std::size_t filled = 0;
  // One pread may return less than asked, so the loop goes on until the sample is full or the file
  // ends.
  while (filled < kSampleBytes) {
    const ssize_t got = ::pread(fd, buffer.data() + filled, kSampleBytes - filled,
                                static_cast<off_t>(offset + filled));
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  fnv1a(hash, buffer.data(), filled);
  return true;
}

// Chooses the bucket from both members. Fingerprints that land in one bucket are still told apart
// by operator==, so a clash costs time, not correctness.
struct FingerprintHash {
  std::size_t operator()(const FileFingerprint& f) const noexcept {
    return static_cast<std::size_t>(f.hash ^ (f.size * kFnvPrime));
  }
};

// The size of the regular file at `path`, following links; none when its status cannot be read
// or it is not a regular file.
std::optional<std::uint64_t> regular_file_size(const std::string& path) {
  // stat stops at the first NUL, so a path holding one would be checked under a shorter, different
  // name.
  if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

bool is_checked_kind(const WallpaperItem& item) {
  return !item.builtin && (item.kind == WallpaperKind::Video || item.kind == WallpaperKind::Image);
}

// Positive when `a` is the better copy to keep: a favourite, then a recent use (any above
// none), then the earlier import.
int compare_keep(const WallpaperItem& a, const WallpaperItem& b) {
  if (a.favorite != b.favorite) return a.favorite ? 1 : -1;
  if (a.lastUsedAt.has_value() != b.lastUsedAt.has_value()) return a.lastUsedAt ? 1 : -1;
  // Here both items have a use time or neither has, so testing `a` also covers the dereference of
  // `b`.
  if (a.lastUsedAt) {
    const int used = a.lastUsedAt->compare(*b.lastUsedAt);
    if (used != 0) return used > 0 ? 1 : -1;
  }
  const int added = a.addedAt.compare(b.addedAt);
  if (added != 0) return added < 0 ? 1 : -1;
  return 0;
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  // Compares with the room left, since a + b could already have wrapped.
  return b > max - a ? max : a + b;
}

std::uint64_t saturating_multiply(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  return a != 0 && b > max / a ? max : a * b;
}

// Bytes the copies beyond the first distinct path take.
std::uint64_t redundant_bytes(const std::vector<const WallpaperItem*>& members,
                              std::uint64_t size) {
  std::vector<std::string_view> paths;
  paths.reserve(members.size());
  for (const WallpaperItem* member : members)
    paths.emplace_back(member->path);
  std::sort(paths.begin(), paths.end());
  // Items that share a path share one file and waste nothing: paths a, a, b at 10 bytes give 2
  // distinct paths and 10 redundant bytes. `members` must not be empty, or distinct - 1 would
  // wrap.
  const auto distinct =
      static_cast<std::uint64_t>(std::unique(paths.begin(), paths.end()) - paths.begin());
  return saturating_multiply(distinct - 1, size);
}

DuplicateGroup make_group(const std::vector<const WallpaperItem*>& members, std::uint64_t size) {
  const WallpaperItem* keep = members.front();
  for (const WallpaperItem* member : members) {
    // `<=` hands a tie to the later member, so of equally good copies the last in library order is
    // kept.
    if (compare_keep(*keep, *member) <= 0) keep = member;
  }
  DuplicateGroup group{.size = size, .keepId = keep->id, .ids = {keep->id}};
  for (const WallpaperItem* member : members) {
    if (member->id != keep->id) group.ids.push_back(member->id);
  }
  return group;
}

}  // namespace

std::optional<FileFingerprint> fingerprint_file(const std::string& path, std::uint64_t size,
                                                std::vector<unsigned char>& buffer) {
  if (buffer.size() < kSampleBytes) buffer.resize(kSampleBytes);
  const auto file = open_regular_file(path);
  if (!file) return std::nullopt;
  const int fd = file->fd.get();

  std::uint64_t hash = kFnvOffsetBasis;
  unsigned char size_bytes[8];
  for (int i = 0; i < 8; ++i)
    size_bytes[i] = static_cast<unsigned char>(size >> (8 * i));
  fnv1a(hash, size_bytes, sizeof size_bytes);

  if (!hash_sample(fd, 0, buffer, hash)) return std::nullopt;
  if (size > kSingleSampleLimit) {
    // For a 1 MiB file the samples begin at 0, 393216 and 786432. The size test above also keeps
    // both subtractions from going below zero.
    if (!hash_sample(fd, size / 2 - kSampleBytes / 2, buffer, hash)) return std::nullopt;
    if (!hash_sample(fd, size - kSampleBytes, buffer, hash)) return std::nullopt;
  }
  return FileFingerprint{.size = size, .hash = hash};
}

LibraryHealthReport check_library_health_blocking(const std::vector<WallpaperItem>& library) {
  LibraryHealthReport report;
  std::vector<unsigned char> buffer(kSampleBytes);
  // Maps a fingerprint to its index in `groups`, and `first_seen` runs parallel to `groups`. The
  // report walks them by index, so duplicates come out in library order, not in the map's.
  std::unordered_map<FileFingerprint, std::size_t, FingerprintHash> group_of;
  std::vector<FileFingerprint> first_seen;
  std::vector<std::vector<const WallpaperItem*>> groups;

  for (const WallpaperItem& item : library) {
    if (!is_checked_kind(item)) continue;
    ++report.checked;
    const std::optional<std::uint64_t> size = regular_file_size(item.path);
    if (!size) {
      report.missing.push_back(
          {.id = item.id, .title = item.title, .path = to_valid_utf8(item.path)});
      continue;
    }
    const std::optional<FileFingerprint> fingerprint = fingerprint_file(item.path, *size, buffer);
    if (!fingerprint) continue;
    // try_emplace leaves an existing entry alone, so groups.size() becomes the index just when the
    // fingerprint is new. The additions to both vectors must stay paired with that.
    const auto [slot, added] = group_of.try_emplace(*fingerprint, groups.size());
    if (added) {
      first_seen.push_back(*fingerprint);
      groups.emplace_back();
    }
    groups[slot->second].push_back(&item);
  }

  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (groups[i].size() < 2) continue;
    const std::uint64_t size = first_seen[i].size;
    report.duplicateBytes = saturating_add(report.duplicateBytes, redundant_bytes(groups[i], size));
    report.duplicates.push_back(make_group(groups[i], size));
  }
  return report;
}

}  // namespace lf
