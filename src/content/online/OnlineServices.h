// The long-lived backend clients: profile and login, report uploader, leaderboards, server time and
// daily login rewards, each on its own object that outlives scene loads.
#pragma once

namespace vq::content {

/// Makes every backend client that is not running yet (the first scene of a run calls it).
void CreateOnlineServices();

}  // namespace vq::content
