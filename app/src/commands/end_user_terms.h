#pragma once

#include <string_view>

namespace lf {

// The end-user terms (Markdown, Chinese) that the about page shows.
std::string_view end_user_terms();

}  // namespace lf
