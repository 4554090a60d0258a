/*
 * Reads a tree of small text files and folds it into one PowerSupplies value. Each supply folder
 * is sorted by its type file and adds what it says to a Survey. The result is worked out only
 * after the last folder, because one online charger outweighs a discharging battery wherever it
 * comes in the order. Missing or malformed values become empty optionals, so one bad folder does
 * not spoil the rest.
 */
#include "platform/linux/power_supplies.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace lf::platform::linux_desktop {

namespace {

namespace fs = std::filesystem;

// Attribute files hold one short line; anything longer is not a value we know.
constexpr std::size_t max_attribute_size = 64;

std::optional<std::string> read_attribute(const fs::path& folder, const char* name) {
  std::error_code error;
  const fs::path path = folder / name;
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // One byte over the limit, so that excess shows: 64 bytes are accepted, 65 rejected. A shorter
  // file sets the stream's fail bit, which is why bad() and gcount() are checked instead.
  std::string text(max_attribute_size + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) return std::nullopt;
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > max_attribute_size) return std::nullopt;
  const auto is_space = [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; };
  while (!text.empty() && is_space(text.back()))
    text.pop_back();
  const auto first = std::find_if_not(text.begin(), text.end(), is_space);
  text.erase(text.begin(), first);
  // A blank file gives an empty string, not nullopt.
  return text;
}

std::optional<long long> read_integer(const fs::path& folder, const char* name) {
  const auto text = read_attribute(folder, name);
  if (!text || text->empty()) return std::nullopt;
  long long value = 0;
  const char* end = text->data() + text->size();
  const auto [next, error] = std::from_chars(text->data(), end, value);
  // The whole text must be the number: "87" gives 87, while "87%" and "+87" give nothing.
  if (error != std::errc() || next != end) return std::nullopt;
  return value;
}

// Batteries in mice, keyboards and phones say "Device"; the machine's own say "System" or
// nothing at all on older kernels.
bool belongs_to_system(const fs::path& folder) {
  const auto scope = read_attribute(folder, "scope");
  return !scope || *scope != "Device";
}

std::vector<fs::path> supply_folders(const fs::path& root) {
  std::vector<fs::path> folders;
  std::error_code error;
  fs::directory_iterator it(root, error);
  if (error) return folders;
  for (const fs::directory_iterator end; it != end; it.increment(error)) {
    if (error) break;
    // is_directory follows symbolic links, which is what the entries of a sysfs class folder are.
    if (it->is_directory(error)) folders.push_back(it->path());
  }
  std::sort(folders.begin(), folders.end());
  return folders;
}

struct Survey {
  bool battery_discharging = false;
  bool mains_online = false;
  std::vector<long long> capacities;
};

void survey_battery(const fs::path& folder, Survey& survey) {
  // Only a readable 0 means absent; a missing or junk file compares unequal and the battery
  // counts.
  if (read_integer(folder, "present") == 0) return;
  if (read_attribute(folder, "status") == "Discharging") survey.battery_discharging = true;
  const auto capacity = read_integer(folder, "capacity");
  // A negative value is dropped, not counted as 0; 104 counts as 100.
  if (capacity && *capacity >= 0) survey.capacities.push_back(std::min(*capacity, 100LL));
}

}  // namespace

PowerSupplies read_power_supplies(const fs::path& root) {
  Survey survey;
  for (const auto& folder : supply_folders(root)) {
    const auto type = read_attribute(folder, "type");
    if (!type || !belongs_to_system(folder)) continue;
    // A UPS is passed over entirely, and every type other than these two is treated as a charger.
    if (*type == "Battery") {
      survey_battery(folder, survey);
    } else if (*type != "UPS") {
      if (read_integer(folder, "online").value_or(0) > 0) survey.mains_online = true;
    }
  }

  PowerSupplies result;
  // A battery that drains while a weak USB charger is online therefore counts as on mains.
  result.on_battery = survey.battery_discharging && !survey.mains_online;
  if (!survey.capacities.empty()) {
    long long sum = 0;
    for (const long long capacity : survey.capacities)
      sum += capacity;
    const auto count = static_cast<long long>(survey.capacities.size());
    // Adding half the count rounds to nearest: 80 and 91 give (171 + 1) / 2 = 86. As each capacity
    // lies in 0 to 100, so does the mean, and it fits the byte.
    result.battery_percent = static_cast<std::uint8_t>((sum + count / 2) / count);
  }
  return result;
}

}  // namespace lf::platform::linux_desktop
