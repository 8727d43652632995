// The ghost's track: what it stores comes back to the millimetre (its distance to the centimetre), the
// pose and the gap are read between samples, and a damaged text gives no ghost rather than a wrong one.
#include <gtest/gtest.h>

#include "game/race/replay/GhostRider.h"
#include "game/race/replay/GhostTrack.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"

namespace vq {
namespace {

// A made-up ride of 51 samples, 0.1 s apart, so 5 s and 112.5 m long. The lean steps through -10,
// 0 and 10 degrees, which makes neighbouring rotations differ.
GhostTrack Ride() {
  GhostTrack g;
  for (int i = 0; i <= 50; ++i) {
    const float t = static_cast<float>(i) * GhostTrack::INTERVAL;
    GhostTrack::Sample s;
    s.t = t;
    s.metres = 20.0f * t + 0.5f * t * t;  // speeding up
    s.position = {1.8f, 0.45f, -4900.0f + s.metres};
    s.rotation = Quaternion::Euler(0, 0, 10.0f * static_cast<float>(i % 3) - 10.0f);
    g.samples.push_back(s);
  }
  return g;
}

TEST(GhostTrack, ComesBackFromItsTextToTheMillimetre) {
  const GhostTrack in = Ride();
  const auto out = GhostTrack::Decode(in.Encode());
  ASSERT_TRUE(out);
  ASSERT_EQ(out->samples.size(), in.samples.size());
  for (size_t i = 0; i < in.samples.size(); ++i) {
    EXPECT_NEAR(out->samples[i].t, in.samples[i].t, 0.0005f);
    // The tolerances are half a stored step plus a little for floats: half a millisecond, half a
    // centimetre, half a millimetre. Near z = -4900 a float itself moves in steps of about 0.0005.
    EXPECT_NEAR(out->samples[i].metres, in.samples[i].metres, 0.0051f);
    EXPECT_NEAR(out->samples[i].position.z, in.samples[i].position.z, 0.0006f);
    EXPECT_NEAR(out->samples[i].rotation.z, in.samples[i].rotation.z, 0.0001f);
  }
}

TEST(GhostTrack, PoseAndTimeAreReadBetweenSamplesAndHeldAtTheEnds) {
  const GhostTrack g = Ride();
  const GhostTrack::Sample mid = g.At(0.25f);
  // Samples 2 and 3 stand at 4.02 m and 6.045 m, so a straight line gives 5.0325. The ride's own
  // curve gives 5.03125, which the tolerance would refuse.
  EXPECT_NEAR(mid.metres, (g.samples[2].metres + g.samples[3].metres) / 2, 1e-4f);
  EXPECT_FLOAT_EQ(g.At(-1).position.z, g.samples.front().position.z);
  EXPECT_FLOAT_EQ(g.At(99).position.z, g.samples.back().position.z);

  const float half = (g.samples[10].metres + g.samples[11].metres) / 2;
  ASSERT_TRUE(g.TimeAt(half));
  // Samples 10 and 11 stand at 20.5 m and 22.605 m; their middle, 21.5525 m, falls halfway between
  // 1.0 s and 1.1 s.
  EXPECT_NEAR(*g.TimeAt(half), 1.05f, 1e-4f);
  EXPECT_FLOAT_EQ(*g.TimeAt(0), 0);
  EXPECT_FALSE(g.TimeAt(g.samples.back().metres + 1)) << "the ghost never rode that far";
}

TEST(GhostTrack, DamagedOrForeignTextGivesNoGhost) {
  const std::string good = Ride().Encode();
  std::string flipped = good;
  // Always a different character, yet still one of the base64 alphabet, so the text can be refused
  // only for its content.
  flipped[good.size() / 2] = flipped[good.size() / 2] == 'A' ? 'B' : 'A';
  // substr(5) drops the ghost's own prefix, so one case is a whole ghost under the replay's
  // prefix.
  for (const std::string& bad : {std::string(), std::string("vqg1:"), std::string("vqr1:") + good.substr(5),
                                 good.substr(0, good.size() / 2), flipped, std::string("vqg1:!!!!")})
    EXPECT_FALSE(GhostTrack::Decode(bad)) << bad.substr(0, 40);
}

TEST(GhostTrack, TheGapReadsBehindWithAPlusAndAheadWithAMinus) {
  EXPECT_EQ(GhostRider::GapText(1.254f), "+1.25 s");
  EXPECT_EQ(GhostRider::GapText(-0.4f), "-0.40 s");
  // No gap at all counts as behind and gets the plus.
  EXPECT_EQ(GhostRider::GapText(0), "+0.00 s");
}

}  // namespace
}  // namespace vq
