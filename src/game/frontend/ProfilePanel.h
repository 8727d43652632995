// The profile panel: the nickname with its editor and the grid of avatar cells. A nickname is taken
// when it holds 3 to 16 characters (UTF-16 code units, as the backend counts them) once the white space
// around it is trimmed. When the panel closes after the nickname or avatar changed, the profile client
// uploads a fresh snapshot.
#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"

namespace vq {

class GameObject;
class GenericDictionary;
class Image;
class InputField;
class Transform;
struct OfferServices;

class ProfilePanel : public Component {
 public:
  static constexpr int NICKNAME_MIN = 3;
  static constexpr int NICKNAME_MAX = 16;

  /// Set in the scene.
  struct SceneRefs {
    Ref<GameObject> nicknameDisplay;
    Ref<InputField> inputNickname;
    Ref<GameObject> nicknameInvalid;
    Ref<GameObject> nicknameRules;
    Ref<GameObject> avatarsNode;
    Ref<GameObject> editNicknameNode;
    Ref<Transform> avatarsScrollView;
    Prefab avatarItemPrefab;
    Ref<Image> imageProfile;
  };
  SceneRefs sceneRefs;
  bool changedProfile = false;

  void TouchChangeAvatar();
  void TouchChangeNickname();
  void ConfirmChangeNickname();
  void TouchCancelNickname();
  void Close();

  /// The text with white space trimmed at both ends.
  static std::string Trim(const std::string& text);
  /// Its length in UTF-16 code units.
  static int Utf16Length(const std::string& utf8);
  static bool IsValidNickname(const std::string& trimmed);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnAvatarUse(GenericDictionary*);
  OfferServices* offers_ = nullptr;
};

}  // namespace vq
