// The long-lived foundation controllers every scene can count on: the analytics reporter and the
// notification manager (each made once; a later call only returns).
#pragma once

namespace vq::content {

void EnsureFoundationControllers();

}  // namespace vq::content
