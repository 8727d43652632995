/*
 * Reads the calling thread's effective capabilities by raw syscall, clears the two file-mode
 * overrides, and puts the saved words back in the destructor, which therefore has to run on the
 * same thread.
 */
#include "support/FileAccess.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vq::test {
namespace {

constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool GetCaps(__user_cap_header_struct& h, __user_cap_data_struct (&d)[2]) {
  h = {_LINUX_CAPABILITY_VERSION_3, 0};
  return syscall(SYS_capget, &h, d) == 0;
}

}  // namespace

PermissionsApply::PermissionsApply() {
  __user_cap_header_struct h{};
  __user_cap_data_struct d[2]{};
  if (!GetCaps(h, d)) {
    ok_ = geteuid() != 0;
    return;
  }
  // Neither override is held, so ok_ stays true and the destructor has nothing to restore.
  if ((d[0].effective & kOverrides) == 0) return;
  saved_[0] = d[0].effective;
  saved_[1] = d[1].effective;
  // The permitted set keeps both bits, which lets the destructor raise them again.
  d[0].effective &= ~kOverrides;
  // Capabilities belong to the calling thread, so the rest of the test process keeps them.
  dropped_ = syscall(SYS_capset, &h, d) == 0;
  ok_ = dropped_;
}

PermissionsApply::~PermissionsApply() {
  if (!dropped_) return;
  __user_cap_header_struct h{};
  __user_cap_data_struct d[2]{};
  if (!GetCaps(h, d)) return;
  d[0].effective = saved_[0];
  d[1].effective = saved_[1];
  syscall(SYS_capset, &h, d);
}

}  // namespace vq::test
