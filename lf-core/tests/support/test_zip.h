#pragma once

// ZIP archives made entry by entry with libzip for the package reader's tests, and a way to
// make an archive lie about an entry's size.

#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace lf::testing {

// One entry of an archive made for a test.
struct TestEntry {
  std::string name;
  std::string data;
  bool folder = false;
  zip_int32_t method = ZIP_CM_DEFLATE;
  std::optional<zip_uint32_t> unix_mode;  // stored in the external attributes
  bool encrypted = false;
};

// Writes the entries with libzip, in order; names are stored as given.
inline void write_zip(const std::filesystem::path& path, const std::vector<TestEntry>& entries) {
  int code = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(zip, nullptr) << code;
  for (const TestEntry& entry : entries) {
    zip_int64_t index = -1;
    if (entry.folder) {
      index = zip_dir_add(zip, entry.name.c_str(), ZIP_FL_ENC_RAW);
    } else {
      zip_source_t* source = zip_source_buffer(zip, entry.data.data(), entry.data.size(), 0);
      ASSERT_NE(source, nullptr);
      index = zip_file_add(zip, entry.name.c_str(), source, ZIP_FL_ENC_RAW);
      if (index < 0) zip_source_free(source);
    }
    ASSERT_GE(index, 0) << entry.name << ": " << zip_strerror(zip);
    const auto at = static_cast<zip_uint64_t>(index);
    if (!entry.folder) {
      ASSERT_EQ(zip_set_file_compression(zip, at, entry.method, 0), 0);
    }
    if (entry.unix_mode) {
      ASSERT_EQ(
          zip_file_set_external_attributes(zip, at, 0, ZIP_OPSYS_UNIX, *entry.unix_mode << 16), 0);
    }
    if (entry.encrypted) {
      ASSERT_EQ(zip_file_set_encryption(zip, at, ZIP_EM_AES_256, "secret"), 0) << zip_strerror(zip);
    }
  }
  ASSERT_EQ(zip_close(zip), 0) << zip_strerror(zip);
}

inline std::uint32_t le32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}

inline std::uint16_t le16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

inline void put_le32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i)
    bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// Rewrites the uncompressed size that the central directory and the local header declare for
// the entry `name`, leaving its data as it is.
inline void declare_size(const std::filesystem::path& path, std::string_view name,
                         std::uint32_t size) {
  std::string bytes = read_file(path);
  const std::size_t end = bytes.rfind(std::string("PK\x05\x06", 4));
  ASSERT_NE(end, std::string::npos);
  std::size_t at = le32(bytes, end + 16);
  bool found = false;
  for (std::uint16_t n = le16(bytes, end + 10); n > 0; --n) {
    ASSERT_EQ(le32(bytes, at), 0x02014b50u);
    const std::uint16_t name_length = le16(bytes, at + 28);
    const std::size_t next = at + 46 + name_length + le16(bytes, at + 30) + le16(bytes, at + 32);
    if (bytes.compare(at + 46, name_length, name) == 0) {
      put_le32(bytes, at + 24, size);
      put_le32(bytes, le32(bytes, at + 42) + 22, size);
      found = true;
    }
    at = next;
  }
  ASSERT_TRUE(found) << name;
  write_file(path, bytes);
}

}  // namespace lf::testing
