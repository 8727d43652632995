/*
 * Runs the nickname editor and fills the avatar grid. Opening the editor swaps the name display
 * and avatars for the input field, and confirming or cancelling swaps them back. A stored nickname
 * or an AVATAR_USE event sets changedProfile, which Close reads to decide on the upload. The flag
 * is cleared on each activation, so it covers one showing of the panel.
 */
#include "game/frontend/ProfilePanel.h"

#include <cstdint>

#include "game/common/NotificationCenter.h"
#include "game/config/RacingGameConfig.h"
#include "game/data/DataPlayer.h"
#include "game/frontend/AvatarGridItem.h"
#include "game/frontend/OfferServices.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/InputField.h"

namespace vq {
namespace {

void SetActive(const Ref<GameObject>& go, bool on) {
  if (GameObject* g = go.get()) g->SetActive(on);
}

/// The code point at s[i] and its length in bytes (a broken sequence counts as one byte).
char32_t Decode(const std::string& s, size_t i, size_t& len) {
  const auto b = static_cast<unsigned char>(s[i]);
  // The lead byte gives the length: 0xC3 is at least 0xC0 but below 0xE0, so 2 bytes. A stray
  // continuation byte (0x80 to 0xBF) falls through to 1.
  len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
  // A sequence cut off by the end of the text is taken as a single byte, so the loop below never
  // reads past the end.
  if (i + len > s.size()) len = 1;
  if (len == 1) return b;
  // Keeps the lead byte's payload bits, then appends six from each following byte: C3 A9 gives
  // 0x03, then 0x03 << 6 | 0x29 = 0xE9.
  char32_t c = b & (0xFF >> (len + 1));
  for (size_t k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return c;
}

bool IsSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

// Steps by whole code points so that multi-byte spaces are trimmed too. begin stays at the first
// non-space and end moves past each later one, so inner spaces survive: "  Al B " has begin 2 and
// end 6, giving "Al B". Text of spaces alone gives an empty string.
std::string ProfilePanel::Trim(const std::string& text) {
  size_t begin = 0, end = 0, i = 0;
  bool seen = false;
  while (i < text.size()) {
    size_t len = 1;
    const char32_t c = Decode(text, i, len);
    if (!IsSpace(c)) {
      if (!seen) begin = i;
      seen = true;
      end = i + len;
    }
    i += len;
  }
  return seen ? text.substr(begin, end - begin) : std::string();
}

int ProfilePanel::Utf16Length(const std::string& utf8) {
  int n = 0;
  for (size_t i = 0; i < utf8.size();) {
    size_t len = 1;
    // Code points above 0xFFFF take a surrogate pair in UTF-16, so one such emoji counts as 2 and
    // two of them already pass the minimum of 3.
    n += Decode(utf8, i, len) > 0xFFFF ? 2 : 1;
    i += len;
  }
  return n;
}

bool ProfilePanel::IsValidNickname(const std::string& trimmed) {
  const int n = Utf16Length(trimmed);
  return n >= NICKNAME_MIN && n <= NICKNAME_MAX;
}

void ProfilePanel::Awake() { offers_ = OffersOf(this); }

void ProfilePanel::Start() {
  if (Transform* grid = sceneRefs.avatarsScrollView.get()) {
    // Loops over a copy of the child list, so removing cells cannot disturb the iteration.
    for (Transform* child : std::vector<Transform*>(grid->children())) Destroy(child->gameObject());
    if (const RacingGameConfig* cfg = RacingGameConfig::instance)
      for (const auto& [id, avatar] : cfg->AvatarsCfg()) {
        GameObject* cell = Instantiate(sceneRefs.avatarItemPrefab, grid);
        if (!cell) continue;
        cell->transform()->setLocalScale({1, 1, 1});
        if (auto* item = cell->GetComponentInChildren<AvatarGridItem>(true)) item->initGrid(id);
      }
  }
  SetActive(sceneRefs.editNicknameNode, false);
  SetActive(sceneRefs.nicknameInvalid, false);
  SetActive(sceneRefs.nicknameRules, false);
}

void ProfilePanel::OnEnable() {
  changedProfile = false;
  NotificationCenter::getInstance()->Register(NotificationCenter::AVATAR_USE,
                                              DelegateNoti::bind<&ProfilePanel::OnAvatarUse>(this));
}

void ProfilePanel::OnDisable() {
  NotificationCenter::getInstance()->UnRegister(NotificationCenter::AVATAR_USE,
                                                DelegateNoti::bind<&ProfilePanel::OnAvatarUse>(this));
}

void ProfilePanel::OnAvatarUse(GenericDictionary*) { changedProfile = true; }

void ProfilePanel::TouchChangeAvatar() {
  if (GameObject* a = sceneRefs.avatarsNode.get()) a->SetActive(!a->activeSelf());
}

void ProfilePanel::TouchChangeNickname() {
  SetActive(sceneRefs.avatarsNode, false);
  SetActive(sceneRefs.nicknameDisplay, false);
  SetActive(sceneRefs.nicknameRules, true);
  SetActive(sceneRefs.editNicknameNode, true);
  // Starts the editor from the stored name, which also discards text left from a cancelled edit.
  if (InputField* in = sceneRefs.inputNickname.get()) in->SetTextWithoutNotify(DataPlayer::getInstance()->getUname());
}

// A name that fails the check shows the warning and returns with the editor open and nothing
// stored.
void ProfilePanel::ConfirmChangeNickname() {
  InputField* in = sceneRefs.inputNickname.get();
  const std::string name = Trim(in ? in->text() : std::string());
  if (!IsValidNickname(name)) {
    SetActive(sceneRefs.nicknameInvalid, true);
    return;
  }
  changedProfile = true;
  DataPlayer::getInstance()->setUname(name);
  SetActive(sceneRefs.nicknameInvalid, false);
  SetActive(sceneRefs.editNicknameNode, false);
  SetActive(sceneRefs.nicknameDisplay, true);
  SetActive(sceneRefs.avatarsNode, true);
  // Sent after setUname, because the NickName labels read the name from DataPlayer when they hear
  // this.
  NotificationCenter::getInstance()->Notify(NotificationCenter::CHANGE_NICKNAME);
}

void ProfilePanel::TouchCancelNickname() {
  SetActive(sceneRefs.nicknameInvalid, false);
  SetActive(sceneRefs.editNicknameNode, false);
  SetActive(sceneRefs.nicknameDisplay, true);
  SetActive(sceneRefs.avatarsNode, true);
}

void ProfilePanel::Close() {
  if (changedProfile)
    if (OfferProfile* p = offers_ ? offers_->profile.get() : nullptr) p->Snapshot();
  gameObject()->SetActive(false);
}

}  // namespace vq
