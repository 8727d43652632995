// Makes file permissions count for this thread while it lives. Tests run as root on CI, and root reads
// and writes a file of mode 000 or 444 as if it had no mode at all; dropping the two capabilities that
// override file modes gives the test the view an ordinary player's process has of the same file.
#pragma once

namespace vq::test {

class PermissionsApply {
 public:
  PermissionsApply();
  ~PermissionsApply();
  PermissionsApply(const PermissionsApply&) = delete;
  PermissionsApply& operator=(const PermissionsApply&) = delete;
  /// False when the overriding capabilities could not be dropped (then modes may not apply).
  bool ok() const { return ok_; }

 private:
  bool dropped_ = false;
  bool ok_ = true;
  unsigned saved_[2] = {0, 0};
};

}  // namespace vq::test
