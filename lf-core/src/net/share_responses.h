#pragma once

// The bytes the share server answers with: the share page, the file's header and the empty
// not-found answer. Pure text work; the server writes them.

#include <cstdint>
#include <string>
#include <string_view>

namespace lf {

inline constexpr std::string_view kNotFoundResponse =
    "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

// Replaces &, <, > and the double quote by their entities; nothing else changes.
std::string html_escape(std::string_view text);

// "2.9 MB" from one MiB up, else whole KiB ("1 KB" at least).
std::string share_size_text(std::uint64_t size);

// The page body: title and file name are escaped here; file_path is the page's own link.
std::string share_page_html(std::string_view title, std::string_view file_name,
                            std::uint64_t file_size, std::string_view file_path);

// The page body behind its 200 header.
std::string share_page_response(std::string_view title, std::string_view file_name,
                                std::uint64_t file_size, std::string_view file_path);

// The media type of a file name by its ending, any case; application/octet-stream otherwise.
std::string_view share_content_type(std::string_view file_name);

// The name offered for saving: each character other than an ASCII letter, digit, "-", "." or
// "_" becomes "_"; "lumiframe-media" for an empty name.
std::string share_download_name(std::string_view file_name);

// The 200 header of a file answer of the given length.
std::string share_file_header(std::string_view file_name, std::uint64_t length);

}  // namespace lf
