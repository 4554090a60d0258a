/*
 * Builds complete HTTP answers as strings, without touching a socket. share_page_response wraps
 * the page from share_page_html in its header, while share_file_header gives only the header, and
 * the caller sends the file's bytes after it. Text that comes from the share is made fit for its
 * place first: html_escape for the page, share_download_name for the header.
 */
#include "net/share_responses.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "util/ascii.h"
#include "util/utf8.h"

namespace lf {

namespace {

// Ends inside an open div and strong element: share_page_html puts the title next and closes both.
constexpr std::string_view kPageHead =
    "<!doctype html>\n"
    "<html lang=\"zh-CN\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">\n"
    "<title>Lumiframe 手机壁纸接收</title>\n"
    "<style>\n"
    "body{margin:0;min-height:100vh;display:flex;align-items:center;justify-content:center;"
    "background:#0b1220;color:#eef2ff;font-family:-apple-system,BlinkMacSystemFont,\"Segoe "
    "UI\",sans-serif;padding:20px;box-sizing:border-box}\n"
    ".card{max-width:420px;width:100%;background:#131c2e;border:1px solid "
    "rgba(56,189,248,.35);border-radius:18px;padding:24px;box-shadow:0 16px 40px "
    "rgba(0,0,0,.45)}\n"
    "h1{margin:0 0 8px;font-size:20px}\n"
    "p{margin:6px 0;color:#94a3b8;font-size:14px;line-height:1.6}\n"
    ".btn{display:block;margin-top:18px;text-align:center;background:#0284c7;color:#fff;"
    "text-decoration:none;font-weight:700;padding:13px 16px;border-radius:12px;font-size:15px}\n"
    ".meta{margin-top:12px;padding:10px 12px;background:#0b1220;border-radius:10px;"
    "font-size:12.5px;color:#cbd5e1;word-break:break-all}\n"
    "</style>\n"
    "</head>\n"
    "<body>\n"
    "<div class=\"card\">\n"
    "<h1>Lumiframe 局域网壁纸推送</h1>\n"
    "<p>来自同一 Wi-Fi 下的电脑端，全程局域网直传，不消耗流量。</p>\n"
    "<div class=\"meta\"><strong>";

constexpr std::string_view kPageTail =
    "<p style=\"margin-top:14px;font-size:12px\">提示：下载后可在手机相册或 Lumiframe "
    "移动版中一键设为动态 / 静态壁纸。</p>\n"
    "</div>\n"
    "</body>\n"
    "</html>\n";

// Endings are in lower case, to match the lowered name. None is the end of another, so their order
// does not matter.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kContentTypes{{
    {".mp4", "video/mp4"},
    {".m4v", "video/mp4"},
    {".webm", "video/webm"},
    {".mkv", "video/x-matroska"},
    {".mov", "video/quicktime"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".webp", "image/webp"},
}};

// None of these characters needs quoting or escaping inside the quoted filename of the header.
bool is_download_name_char(char c) {
  return is_ascii_letter(c) || is_ascii_digit(c) || c == '-' || c == '.' || c == '_';
}

}  // namespace

std::string html_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      // The file name also stands in the double-quoted download attribute, which a bare quote
      // would end early. The single quote is left alone, so escaped text must not go into a
      // single-quoted attribute.
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// 1572864 bytes give "1.5 MB"; 1048575 bytes are just below one MiB and give "1023 KB", as whole
// KiB are cut, not rounded. An empty file shows "1 KB".
std::string share_size_text(std::uint64_t size) {
  const double mebibytes = static_cast<double>(size) / 1048576.0;
  if (mebibytes >= 1.0) {
    // The largest 64-bit size prints as "17592186044416.0 MB", well within the buffer.
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%.1f MB", mebibytes);
    return text.data();
  }
  return std::to_string(std::max<std::uint64_t>(size / 1024, 1)) + " KB";
}

std::string share_page_html(std::string_view title, std::string_view file_name,
                            std::uint64_t file_size, std::string_view file_path) {
  const std::string name = html_escape(file_name);
  std::string page(kPageHead);
  page += html_escape(title);
  page += "</strong><br>文件：";
  page += name;
  page += "（";
  page += share_size_text(file_size);
  page += "）</div>\n<a class=\"btn\" href=\"";
  // Put in as it is, unlike title and name, so the caller must pass a path free of quotes and
  // markup. The server passes "/file/" plus the token.
  page += file_path;
  page += "\" download=\"";
  page += name;
  page += "\">立即保存到手机</a>\n";
  page += kPageTail;
  return page;
}

std::string share_page_response(std::string_view title, std::string_view file_name,
                                std::uint64_t file_size, std::string_view file_path) {
  const std::string body = share_page_html(title, file_name, file_size, file_path);
  std::string response = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n";
  // Counts bytes, not characters, so the UTF-8 body must be finished before the header is written.
  response += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  response += "Connection: close\r\n\r\n";
  response += body;
  return response;
}

// "Clip.MP4" is lowered to "clip.mp4" and gives video/mp4. The view returned points to a string
// literal, not to the local copy, so it stays valid.
std::string_view share_content_type(std::string_view file_name) {
  std::string lower(file_name);
  for (char& c : lower)
    c = to_ascii_lower(c);
  for (const auto& [ending, type] : kContentTypes) {
    if (std::string_view(lower).ends_with(ending)) return type;
  }
  return "application/octet-stream";
}

// Works by character, not by byte: "壁纸 1.mp4" becomes "___1.mp4", one underscore for each Chinese
// character and one for the space. The result is plain ASCII without quotes or line breaks, so it
// cannot break out of the header field.
std::string share_download_name(std::string_view file_name) {
  if (file_name.empty()) return "lumiframe-media";
  std::string name;
  const auto* p = reinterpret_cast<const unsigned char*>(file_name.data());
  const auto* end = p + file_name.size();
  while (p < end) {
    // At least one byte is taken each round, so a length of 0 cannot stall the loop.
    const std::size_t length = std::max<std::size_t>(utf8_sequence_length(p, end), 1);
    const char c = static_cast<char>(*p);
    name += length == 1 && is_download_name_char(c) ? c : '_';
    p += length;
  }
  return name;
}

// The length must be the number of bytes the caller will send, since the peer uses it to tell a
// whole file from a cut one.
std::string share_file_header(std::string_view file_name, std::uint64_t length) {
  std::string header = "HTTP/1.1 200 OK\r\n";
  header += "Content-Type: ";
  header += share_content_type(file_name);
  header += "\r\nContent-Length: " + std::to_string(length) + "\r\n";
  header +=
      "Content-Disposition: attachment; filename=\"" + share_download_name(file_name) + "\"\r\n";
  header += "Connection: close\r\n\r\n";
  return header;
}

}  // namespace lf
