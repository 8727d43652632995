// Writing JSON text directly, for replies too large to build as a JSON tree first.
#pragma once
#include <string>
#include <string_view>

namespace vq::server {

/// Appends s as a JSON string literal; the text is already known to be UTF-8.
void AppendJsonString(std::string& out, std::string_view s);

}  // namespace vq::server
