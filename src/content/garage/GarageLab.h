// The garage on its own in a plain showroom with a stand-in for the home menu ("GarageLab"), and the
// same with the editing view open ("GarageLabEditing").
#pragma once

namespace vq {
class Engine;
}

namespace vq::content {

inline constexpr const char* GARAGE_LAB_SCENE = "GarageLab";
void RegisterGarageLab(Engine& engine);

}  // namespace vq::content
