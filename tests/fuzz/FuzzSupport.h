// Helpers the fuzz harnesses share: a scratch folder that goes when the harness ends, whole-file reads and
// writes, and silent logs (a harness runs millions of inputs; their log lines are not what it checks).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace vq::fuzz {

/// A folder of its own under /dev/shm (or the temporary directory), removed at exit.
const std::string& ScratchFolder();
void WriteFile(const std::string& path, const std::string& text);
std::string ReadFile(const std::string& path);
void QuietLogs();
inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }
/// Stops the harness with a message when a property of the code under test does not hold.
[[noreturn]] void Fail(const std::string& what);

}  // namespace vq::fuzz
