#pragma once

// Blocking socket reads and writes with time limits, for the share server's connections.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lf {

struct RequestLine {
  std::string text;       // up to and including the first line feed, or all before the end
  bool too_long = false;  // the limit was reached before a line feed
};

// Reads the first line of a request, at most max_bytes, all of it before the deadline. None on
// a read failure and when the deadline passes first. Bytes after the line feed that arrived in
// the same read are dropped.
std::optional<RequestLine> read_request_line(int fd, std::size_t max_bytes,
                                             std::chrono::steady_clock::time_point deadline);

// Writes all bytes, retrying interrupted and partial writes; false on the first failure
// (including the socket's send time-out). Never raises SIGPIPE.
bool send_all(int fd, std::string_view bytes);

// Ends the answer: sends the end of stream, then reads and drops what the peer still sends
// for a short while, so that closing with unread input does not reset the connection and
// throw away answer bytes still on their way.
void finish_answer(int fd);

}  // namespace lf
