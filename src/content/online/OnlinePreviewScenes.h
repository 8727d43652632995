// Scenes that show the online panels with sample data (for looking at them and screenshots), and the
// tool scene that claims the daily reward against a real backend.
#pragma once

namespace vq {
class Engine;
}

namespace vq::content {

inline constexpr const char* RANK_PREVIEW_SCENE = "RankPreview";
inline constexpr const char* RANK_PREVIEW_RACE_SCENE = "RankPreviewRace";
inline constexpr const char* LOGIN_REWARD_PREVIEW_SCENE = "LoginRewardPreview";
inline constexpr const char* DAILY_REWARD_CLAIM_SCENE = "DailyRewardClaim";
void RegisterOnlinePreviewScenes(Engine& engine);

}  // namespace vq::content
