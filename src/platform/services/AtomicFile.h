// Writes a whole file through a temporary file, fsync and rename, so readers see the old or the new text.
#pragma once
#include <string>

namespace vq {
bool WriteFileAtomically(const std::string& path, const std::string& content);
}
