// Writes a whole file through a temporary file, fsync and rename, so readers see the old or the new text.
// The temporary file is created new (never through a link) next to the target, and it and the directory
// are synced before and after the rename, so a crash leaves the old file or the new one, whole.
#pragma once
#include <string>

namespace vq {
bool WriteFileAtomically(const std::string& path, const std::string& content);
}
