// Taps on the real UI as a finger would: pointer down and up at the centre of an object on screen,
// failing (with what was hit instead) when something else lies on top there.
#pragma once
#include <gtest/gtest.h>

#include <string>

namespace vq {
class GameObject;
}

namespace vq::test {

/// The active object of that name, or null.
GameObject* Named(const std::string& name);
::testing::AssertionResult Tap(GameObject* go);
::testing::AssertionResult Tap(const std::string& name);

}  // namespace vq::test
