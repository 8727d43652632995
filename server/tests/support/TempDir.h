// A directory under /tmp that is removed with everything in it when the object goes.
#pragma once
#include <string>

namespace vq::server::testing {

class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "vq-server");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace vq::server::testing
