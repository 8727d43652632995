/*
 * Gives the harnesses a scratch folder made on first use, binary file reads and writes, a log
 * switch and one way to stop on a failure.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/services/Log.h"

namespace vq::fuzz {

const std::string& ScratchFolder() {
  // Kept to the very end (never destroyed), since the exit handler that removes the folder needs it.
  static const std::string& folder = *new std::string([] {
    const std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
    std::string tmpl = base + "/velquora-fuzz-XXXXXX";
    if (!mkdtemp(tmpl.data())) Fail("no scratch folder under " + base);
    std::atexit([] {
      // The error code overload reports a failed removal without throwing a filesystem error out
      // of the exit handler.
      std::error_code ec;
      std::filesystem::remove_all(ScratchFolder(), ec);
    });
    return tmpl;
  }());
  return folder;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) Fail("cannot write " + path);
}

// A file that cannot be opened reads as an empty string, not as a failure.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void QuietLogs() { spdlog::set_level(spdlog::level::off); }

// abort raises SIGABRT, which libFuzzer reports as a crash on the current input; exit handlers do
// not run.
void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz property failed: %s\n", what.c_str());
  std::abort();
}

}  // namespace vq::fuzz
