// The replay's text form: what goes in comes out bit for bit, and every malformed, foreign or
// out-of-bounds text is refused with a message saying why (a replay is outside input for the backend).
#include <gtest/gtest.h>

#include <cstring>

#include "game/race/replay/ReplayBytes.h"
#include "game/race/replay/ReplayCodec.h"
#include "platform/services/Compression.h"

namespace vq {
namespace {

constexpr const char* kBuild = "1.0.0+test-x86_64";

// Compares the bytes, since == would take 0 and -0 for equal and a replay has to feed back the
// very same floats.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A replay with every list filled, its values chosen for the codec's special cases: repeats,
// numbers off the grid, negative answers and the largest digest.
RaceReplay Sample() {
  RaceReplay r;
  r.buildId = kBuild;
  r.choices = {9903, 2, 4, 3, 5, 1};
  r.quality = 4;
  BikeConfigLink::Values v;
  v.found = true;
  v.attrInit = {0, 1.5f, 220, 0.7f, 3, 40};
  v.attrAdd = {0, 0.25f, 6, 0.05f, 0.5f, 2};
  v.levels = {0, 3, 2, 1, 4, 5};
  // The second bike has no values found, so both forms of an entry are stored.
  r.bikes = {{5, v}, {1, {}}};
  r.seed = 0xfeedfacecafebeefULL;
  r.clock.time = 812.25;
  r.clock.realtime = 900.125;
  r.clock.unscaledTime = 812.5;
  r.clock.levelLoadTime = 812.25;
  r.clock.fixedTime = 812.24;
  r.clock.accumulator = 0.0137;
  r.clock.deltaTime = 0.016667f;
  r.clock.realDeltaTime = 0.016667f;
  r.clock.frameCount = 48123;
  r.outcome = {2, 301234, 301234, 10000};
  r.stepsAtEnd = 9;
  r.endDigest = 0xdeadbeef;
  // Whole microseconds, a repeat, a step that is not whole microseconds, a long stall, a zero step.
  r.steps = {0.016667f, 0.016667f, 0.016667f, 0.0166667f, 0.020001f, 2.5f, 0.0f, 0.016001f, 0.033333f};
  RaceReplay::Controls a{0.25f, true, false, false, false, false};
  RaceReplay::Controls b{-1.0f, true, true, true, false, true};
  RaceReplay::Controls c{0.123456f, false, false, false, true, false};  // off the grid: kept as it is
  // Reading numbers must rise from one change to the next. They are not frame numbers: 40 is
  // accepted in a race of nine steps.
  r.controls = {{0, a}, {3, b}, {4, c}, {40, a}};
  // Two commands may share a frame, and their order is kept. Frame 10 is one past the nine steps,
  // for a command that came after the last of them.
  r.commands = {{1, RaceCommand::Pause}, {1, RaceCommand::Resume}, {7, RaceCommand::ReviveAd},
                {10, RaceCommand::AdClosed}};
  // Holds runs of equal answers as well as single ones, because answers are stored as a value with
  // a count.
  r.answers = {1, 1, 1, 0, -7, 2, 2};
  r.checkpoints = {{3, 0x1234}, {6, 0xffffffffu}};
  return r;
}

TEST(ReplayCodec, WhatGoesInComesOutBitForBit) {
  const RaceReplay in = Sample();
  const std::string text = ReplayCodec::Encode(in);
  // rfind from position 0 can match only at the very start, so this tests the prefix.
  ASSERT_EQ(text.rfind("vqr1:", 0), 0u);
  const auto d = ReplayCodec::Decode(text, kBuild);
  // Asserted before the reference below is taken, which needs a replay to be there; the decoder's
  // message is shown if there is none.
  ASSERT_TRUE(d.replay) << d.error;
  const RaceReplay& out = *d.replay;
  EXPECT_EQ(out.buildId, in.buildId);
  EXPECT_EQ(out.choices, in.choices);
  EXPECT_EQ(out.quality, in.quality);
  ASSERT_EQ(out.bikes.size(), 2u);
  EXPECT_EQ(out.bikes[0].first, 5);
  EXPECT_EQ(out.bikes[0].second.attrInit, in.bikes[0].second.attrInit);
  EXPECT_EQ(out.bikes[0].second.attrAdd, in.bikes[0].second.attrAdd);
  EXPECT_EQ(out.bikes[0].second.levels, in.bikes[0].second.levels);
  EXPECT_TRUE(out.bikes[0].second.found);
  EXPECT_FALSE(out.bikes[1].second.found);
  EXPECT_EQ(out.seed, in.seed);
  EXPECT_EQ(out.clock.time, in.clock.time);
  EXPECT_EQ(out.clock.realtime, in.clock.realtime);
  EXPECT_EQ(out.clock.accumulator, in.clock.accumulator);
  EXPECT_EQ(out.clock.frameCount, in.clock.frameCount);
  EXPECT_TRUE(SameBits(out.clock.realDeltaTime, in.clock.realDeltaTime));
  EXPECT_EQ(out.outcome, in.outcome);
  EXPECT_EQ(out.stepsAtEnd, in.stepsAtEnd);
  EXPECT_EQ(out.endDigest, in.endDigest);
  ASSERT_EQ(out.steps.size(), in.steps.size());
  // Compared by bits, with the index in the message, so the kind of step that was changed can be
  // looked up in Sample.
  for (size_t i = 0; i < in.steps.size(); ++i) EXPECT_TRUE(SameBits(out.steps[i], in.steps[i])) << "step " << i;
  ASSERT_EQ(out.controls.size(), in.controls.size());
  for (size_t i = 0; i < in.controls.size(); ++i) {
    EXPECT_EQ(out.controls[i].read, in.controls[i].read);
    EXPECT_TRUE(out.controls[i].controls == in.controls[i].controls) << "change " << i;
    EXPECT_TRUE(SameBits(out.controls[i].controls.steer, in.controls[i].controls.steer));
  }
  ASSERT_EQ(out.commands.size(), in.commands.size());
  for (size_t i = 0; i < in.commands.size(); ++i) {
    EXPECT_EQ(out.commands[i].frame, in.commands[i].frame);
    EXPECT_EQ(out.commands[i].code, in.commands[i].code);
  }
  EXPECT_EQ(out.answers, in.answers);
  ASSERT_EQ(out.checkpoints.size(), 2u);
  EXPECT_EQ(out.checkpoints[1].frame, 6);
  EXPECT_EQ(out.checkpoints[1].digest, 0xffffffffu);
}

TEST(ReplayCodec, AnotherBuildIsRefusedNamingBoth) {
  const auto d = ReplayCodec::Decode(ReplayCodec::Encode(Sample()), "1.0.1+other-x86_64");
  EXPECT_FALSE(d.replay);
  // The recorded build is reported even though the replay is refused, so a caller can name it.
  EXPECT_EQ(d.recordedBuild, kBuild);
  EXPECT_NE(d.error.find("recorded on build 1.0.0+test-x86_64"), std::string::npos) << d.error;
  EXPECT_NE(d.error.find("this is build 1.0.1+other-x86_64"), std::string::npos) << d.error;
  EXPECT_NE(d.error.find("plays only on the build that recorded it"), std::string::npos) << d.error;
  EXPECT_TRUE(ReplayCodec::Decode(ReplayCodec::Encode(Sample()), "").replay) << "no build named: any build reads";
}

/// A record as the encoder would pack it, built from raw bytes.
std::string Pack(const std::string& record) {
  // Wraps any bytes in a valid prefix, compression and base64, so that a damaged record gets past
  // the outer layers and is judged by its fields.
  return "vqr1:" + Compression::Base64Encode(Compression::Deflate(record));
}

/// The start of a sound record up to (not including) the steps.
std::string HeadBytes(const RaceReplay& r) {
  // Written field by field in the order the decoder reads. The assertion on the sound record in
  // the next test shows that this head is accepted, so a later refusal comes from the damage put
  // in after it.
  ReplayWriter w;
  w.Text(r.buildId);
  for (int v : {r.choices.mode, r.choices.way, r.choices.scene, r.choices.weather, r.choices.bike, r.choices.racer})
    w.Signed(v);
  w.Var(3);
  w.Var(0);  // no bikes
  w.U64(1);
  for (double d : {1.0, 1.0, 1.0, 1.0, 1.0, 0.0}) w.F64(d);
  for (float f : {0.016f, 0.016f, 0.016f, 0.02f, 1.0f, 0.33f}) w.F32(f);
  w.Signed(10);
  w.Byte(0);
  for (int v : {0, 10, 1000, 30}) w.Signed(v);
  w.Var(1);
  w.U32(7);
  return w.bytes();
}

// Starts from one sound record and spoils one thing in each case. The expected words of the
// message matter as much as the refusal, because they show that the intended check fired and not
// an earlier one.
TEST(ReplayCodec, MalformedTextIsRefusedWithAReason) {
  RaceReplay r = Sample();
  const std::string head = HeadBytes(r);
  auto oneStep = [] {
    ReplayWriter w;
    w.Var(1);
    // 16667 microseconds zigzag to 33334, shifted by two to 133336, and the low bits 1 mark a step
    // given in ticks: 133337 in all.
    w.Var(16667u << 3 | 1);  // zigzag(16667) << 2 | ticks
    return w.bytes();
  };
  // Writes bare counts. Four zeros stand for no input changes, no commands, no answers and no
  // checkpoints.
  auto tail = [](std::initializer_list<uint64_t> counts) {
    ReplayWriter w;
    for (uint64_t c : counts) w.Var(c);
    return w.bytes();
  };
  // The record closes with the byte 0xE5, which the decoder expects right after the last list. The
  // cast is there because the value does not fit a signed char.
  const std::string sound = head + oneStep() + tail({0, 0, 0, 0}) + std::string(1, static_cast<char>(0xE5));
  ASSERT_TRUE(ReplayCodec::Decode(Pack(sound), kBuild).replay) << ReplayCodec::Decode(Pack(sound), kBuild).error;

  std::string badMode = sound;
  {
    ReplayWriter w;
    w.Text(r.buildId);
    w.Signed(9999);  // not a mode of the game (as long as a code the game has)
    // 9999 and the sound mode 9903 zigzag to 19998 and 19806, three bytes each as variable-length
    // numbers. The new start therefore covers exactly the old one and the rest stays in place.
    badMode = w.bytes() + sound.substr(w.bytes().size());
  }
  ReplayWriter manyFrames;
  // Only the count is written and no steps follow. It must be refused for the number itself,
  // before the decoder goes looking for steps and reports an early end.
  manyFrames.Var(ReplayCodec::MAX_FRAMES + 1);
  ReplayWriter runFirst;
  runFirst.Var(1);
  // The low two bits are 0, which marks a run, and the rest is its length, here 1.
  runFirst.Var(1u << 2);  // a run of repeats with nothing before it
  const std::string cmdBeyond = [&] {
    ReplayWriter w;
    w.Var(0);  // no input changes
    w.Var(1);
    w.Var(5);  // a command before frame 5 of a one-frame race
    w.Byte(3);
    w.Var(0);
    w.Var(0);
    w.Byte(0xE5);
    return head + oneStep() + w.bytes();
  }();
  const std::string unknownCmd = [&] {
    ReplayWriter w;
    w.Var(0);
    w.Var(1);
    // Frame 1 is within the race, so only the code 99 can be the reason for the refusal.
    w.Var(1);
    w.Byte(99);
    w.Var(0);
    w.Var(0);
    w.Byte(0xE5);
    return head + oneStep() + w.bytes();
  }();
  // One run with the value 1 (zigzag 2) and a length of 0. The size 2 is passed because a string
  // built from the literal alone would stop at its zero byte.
  const std::string emptyRun = head + oneStep() + tail({0, 0, 1}) + std::string("\x02\x00", 2) + tail({0}) +
                               std::string(1, static_cast<char>(0xE5));
  const std::string controlsBack = [&] {
    ReplayWriter w;
    w.Var(2);
    // Changes are stored as the distance from the one before: the first is at reading 5, and the 0
    // below repeats that reading.
    w.Var(5);
    w.Byte(1);
    w.Var(0);  // the second change at the same reading as the first
    w.Byte(0);
    w.Var(0);
    w.Var(0);
    w.Var(0);
    w.Byte(0xE5);
    return head + oneStep() + w.bytes();
  }();
  const std::string steerFar = [&] {
    ReplayWriter w;
    w.Var(1);
    w.Var(0);
    // 32 says that a steering number follows; the flag bytes 1 and 0 in the case above have none.
    // The number counts thousandths of full lock, so 5000 is 5.0.
    w.Byte(32);
    w.Signed(5000);  // five times full lock
    w.Var(0);
    w.Var(0);
    w.Var(0);
    w.Byte(0xE5);
    return head + oneStep() + w.bytes();
  }();

  struct Case {
    const char* what;
    std::string text;
    // A part of the message that has to appear, so the wording around it may change.
    const char* says;
  };
  const Case cases[] = {
      {"plain text", "hello", "not a replay"},
      {"an empty text", "", "not a replay"},
      {"a later format", "vqr2:AAAA", "format 2"},
      {"not base64", "vqr1:@@@@", "not base64"},
      {"base64 of no zlib stream", "vqr1:aGVsbG8=", "does not unpack"},
      {"a cut zlib stream", Pack(sound).substr(0, Pack(sound).size() - 8), "damaged"},
      {"a record cut short", Pack(sound.substr(0, sound.size() - 3)), "ends early"},
      {"bytes after the end", Pack(sound + "x"), "does not end where it should"},
      {"a mode the game does not have", Pack(badMode), "mode"},
      {"more frames than a replay may have", Pack(head + manyFrames.bytes()), "number of frames"},
      {"a run of steps with nothing before it", Pack(head + runFirst.bytes()), "run of frames"},
      {"a command after the race's frames", Pack(cmdBeyond), "command out of range"},
      {"a command the game does not have", Pack(unknownCmd), "command out of range"},
      {"an empty run of answers", Pack(emptyRun), "run of answers"},
      {"input changes out of order", Pack(controlsBack), "out of order"},
      {"steering past full lock", Pack(steerFar), "steering out of range"},
      {"a text larger than a replay can be", "vqr1:" + std::string(ReplayCodec::MAX_TEXT_BYTES, 'A'), "larger"},
  };
  // All cases run even if one fails, and the message names the case and the error it gave.
  for (const Case& c : cases) {
    const auto d = ReplayCodec::Decode(c.text, kBuild);
    EXPECT_FALSE(d.replay) << c.what;
    EXPECT_NE(d.error.find(c.says), std::string::npos) << c.what << ": " << d.error;
  }
}

TEST(ReplayCodec, AZipBombIsRefusedBeforeItUnpacks) {
  // A megabyte of zeros per kilobyte of text, far more than any record: refused by the unpack bound.
  const std::string zeros(ReplayCodec::MAX_RECORD_BYTES + 1, '\0');
  const std::string text = "vqr1:" + Compression::Base64Encode(Compression::Deflate(zeros));
  // The text itself stays short, so the limit on text size cannot be what refuses it; the message
  // checked below confirms that the unpacking did.
  EXPECT_LT(text.size(), 100'000u);
  const auto d = ReplayCodec::Decode(text, kBuild);
  EXPECT_FALSE(d.replay);
  EXPECT_NE(d.error.find("does not unpack"), std::string::npos) << d.error;
}

}  // namespace
}  // namespace vq
