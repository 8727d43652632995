/*
 * Turns a RaceReplay into one line of text and back. Encode writes the fields in a fixed order,
 * then deflates the bytes, encodes them as base64 and puts the prefix and format number in front;
 * Decode undoes these layers and hands the fields to ReadBody. Each Write function has a Read
 * function that must keep the same order and the same running values, because most lists are
 * stored as differences from the entry before. The reading side checks counts and ranges as it
 * goes and throws ReplayDamaged, which Decode turns into an error text.
 */
#include "game/race/replay/ReplayCodec.h"

#include <cmath>
#include <cstring>

#include "game/race/replay/ReplayBytes.h"
#include "platform/services/Compression.h"

namespace vq::ReplayCodec {
namespace {

// The last byte of a record; ReadBody demands it with nothing behind it, which shows that the
// fields were read in step to the end.
constexpr uint8_t kEndMark = 0xE5;
constexpr int64_t kMaxTicks = 86'400'000'000;  // a day, in microseconds
// In steps of 1/STEER_STEPS. Larger steering is written as a raw float, and the reader uses twice
// this as the limit for a difference.
constexpr int64_t kMaxSteer = 1'000'000;

// Compares bits where == would not do: 0 and -0 count as different, so a replay never gets the
// other zero back.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Used by the writer's test and by the reader, so a step that passes the test comes back bit for
// bit.
float TicksToSeconds(int64_t ticks) { return static_cast<float>(static_cast<double>(ticks) / 1e6); }

/// The whole microseconds dt is, when it is exactly that many (as the game loop makes its steps).
bool AsTicks(float dt, int64_t& ticks) {
  // Written as a negation so that NaN is turned away too.
  if (!(dt >= 0) || dt > 86400.0f) return false;
  // 0.016667f gives 16667 and converts back to the same float, so it passes. 1/60 also rounds to
  // 16667 but converts back to a different float, so it has to be stored raw.
  ticks = std::llround(static_cast<double>(dt) * 1e6);
  return SameBits(TicksToSeconds(ticks), dt);
}

// A mode not listed here can be recorded, but Decode then refuses the replay.
bool KnownMode(int m) { return m == 99 || (m >= 9901 && m <= 9905) || m == 9908; }

// ---- writing -------------------------------------------------------------------------------------

void WriteClock(ReplayWriter& w, const Clock& c) {
  // ReadClock takes the fields in this same order; swapping two of the same width would go
  // unnoticed by the byte layout.
  w.F64(c.time);
  w.F64(c.unscaledTime);
  w.F64(c.realtime);
  w.F64(c.levelLoadTime);
  w.F64(c.fixedTime);
  w.F64(c.accumulator);
  w.F32(c.deltaTime);
  w.F32(c.unscaledDeltaTime);
  w.F32(c.realDeltaTime);
  w.F32(c.fixedDeltaTime);
  w.F32(c.timeScale);
  w.F32(c.maximumDeltaTime);
  w.Signed(c.frameCount);
  w.Byte(c.inFixedTimeStep ? 1 : 0);
}

// The low two bits of each varint choose the form: 0 repeats the last step, 1 is a difference in
// microseconds, 2 announces a raw float. Steps of 0.016, 0.016, 0.016 and 0.017 become 128001
// (16000 zigzagged to 32000, times 4, plus 1), 8 (two repeats) and 8001 (1000 more).
void WriteSteps(ReplayWriter& w, const std::vector<float>& steps) {
  w.Var(steps.size());
  int64_t lastTicks = 0;
  for (size_t i = 0; i < steps.size();) {
    // The first step has nothing before it to repeat, so a run cannot open the list.
    if (i > 0 && SameBits(steps[i], steps[i - 1])) {
      size_t j = i;
      while (j < steps.size() && SameBits(steps[j], steps[i - 1])) ++j;
      w.Var(static_cast<uint64_t>(j - i) << 2);
      i = j;
      continue;
    }
    int64_t ticks = 0;
    if (AsTicks(steps[i], ticks)) {
      // Measured from the last step stored in ticks. Raw steps leave lastTicks alone, and
      // ReadSteps does the same with its own count.
      const int64_t d = ticks - lastTicks;
      w.Var(((static_cast<uint64_t>(d) << 1) ^ static_cast<uint64_t>(d >> 63)) << 2 | 1);
      lastTicks = ticks;
    } else {
      w.Var(2);
      w.F32(steps[i]);
    }
    ++i;
  }
}

void WriteControls(ReplayWriter& w, const std::vector<RaceReplay::ControlChange>& changes) {
  w.Var(changes.size());
  uint64_t lastRead = 0;
  int64_t lastSteer = 0;
  for (const auto& ch : changes) {
    // Reading numbers are stored as gaps, so they must rise through the list; the reader refuses a
    // gap of zero after the first entry.
    w.Var(ch.read - lastRead);
    lastRead = ch.read;
    const RaceReplay::Controls& c = ch.controls;
    uint8_t flags = (c.throttle ? 1 : 0) | (c.brake ? 2 : 0) | (c.nitro ? 4 : 0) | (c.gearUp ? 8 : 0) |
                    (c.gearDown ? 16 : 0);
    const double scaled = static_cast<double>(c.steer) * RaceReplay::STEER_STEPS;
    const int64_t q = std::llround(scaled);
    // Steering from QuantizedSteer passes as a whole number of steps: 0.5 is 512. The exception is
    // -0, which q cannot express, so it goes raw.
    const bool exact = std::fabs(scaled) <= kMaxSteer &&
                       SameBits(static_cast<float>(q) / RaceReplay::STEER_STEPS, c.steer);
    // 64 marks a raw float and 32 a changed step count; they are never set together. With neither,
    // the steering is the last stepped value, which a raw one does not alter.
    if (!exact) flags |= 64;
    else if (q != lastSteer) flags |= 32;
    w.Byte(flags);
    if (!exact) {
      w.F32(c.steer);
    } else if (q != lastSteer) {
      w.Signed(q - lastSteer);
      lastSteer = q;
    }
  }
}

}  // namespace

// The order of the fields is the format: a change here needs the same change in ReadBody, and a
// new FORMAT so that older texts are refused by number and not misread.
std::string Encode(const RaceReplay& r) {
  ReplayWriter w;
  w.Text(r.buildId);
  const RaceChoices& c = r.choices;
  for (int v : {c.mode, c.way, c.scene, c.weather, c.bike, c.racer}) w.Signed(v);
  // Var takes no sign, and a negative level cast to unsigned would become a huge number.
  w.Var(static_cast<uint64_t>(r.quality < 0 ? 0 : r.quality));
  w.Var(r.bikes.size());
  for (const auto& [id, v] : r.bikes) {
    w.Signed(id);
    w.Byte(v.found ? 1 : 0);
    for (float f : v.attrInit) w.F32(f);
    for (float f : v.attrAdd) w.F32(f);
    for (int l : v.levels) w.Signed(l);
  }
  w.U64(r.seed);
  WriteClock(w, r.clock);
  w.Signed(r.outcome.pass);
  w.Signed(r.outcome.score);
  w.Signed(r.outcome.duration);
  w.Signed(r.outcome.meters);
  w.Var(static_cast<uint64_t>(r.stepsAtEnd));
  w.U32(r.endDigest);
  WriteSteps(w, r.steps);
  WriteControls(w, r.controls);
  w.Var(r.commands.size());
  int64_t lastFrame = 0;
  for (const auto& cmd : r.commands) {
    // Frames are stored as gaps too, so commands must be in frame order; several before the same
    // frame give gaps of 0.
    w.Var(static_cast<uint64_t>(cmd.frame - lastFrame));
    lastFrame = cmd.frame;
    w.Byte(static_cast<uint8_t>(cmd.code));
  }
  // Answers in runs: a panel that asks each frame whether an ad is ready costs a few bytes.
  std::vector<std::pair<int32_t, uint64_t>> runs;
  // The answers 0, 0, 0, 1 become the runs (0, 3) and (1, 1).
  for (int32_t a : r.answers) {
    if (!runs.empty() && runs.back().first == a) ++runs.back().second;
    else runs.emplace_back(a, 1);
  }
  w.Var(runs.size());
  for (const auto& [value, count] : runs) {
    w.Signed(value);
    w.Var(count);
  }
  w.Var(r.checkpoints.size());
  // Checkpoints count their gaps from 0 again, not from the last command.
  lastFrame = 0;
  for (const auto& cp : r.checkpoints) {
    w.Var(static_cast<uint64_t>(cp.frame - lastFrame));
    lastFrame = cp.frame;
    w.U32(cp.digest);
  }
  w.Byte(kEndMark);
  return std::string(PREFIX) + std::to_string(FORMAT) + ":" + Compression::Base64Encode(Compression::Deflate(w.bytes()));
}

namespace {

// ---- reading -------------------------------------------------------------------------------------

Clock ReadClock(ReplayReader& r) {
  Clock c;
  c.time = r.F64("the clock");
  c.unscaledTime = r.F64("the clock");
  c.realtime = r.F64("the clock");
  c.levelLoadTime = r.F64("the clock");
  c.fixedTime = r.F64("the clock");
  c.accumulator = r.F64("the clock");
  c.deltaTime = r.F32("the clock");
  c.unscaledDeltaTime = r.F32("the clock");
  c.realDeltaTime = r.F32("the clock");
  c.fixedDeltaTime = r.F32("the clock");
  c.timeScale = r.F32("the clock");
  c.maximumDeltaTime = r.F32("the clock");
  // Half the range leaves the replay room to count on from here without overflow.
  c.frameCount = r.Signed(0, INT64_MAX / 2, "the frame count");
  c.inFixedTimeStep = r.Byte() != 0;
  // The reader has already refused NaN and infinity. Both step lengths must be above zero, while a
  // time scale of 0, a stopped clock, is allowed.
  if (!(c.fixedDeltaTime > 0 && c.fixedDeltaTime <= 1) || !(c.maximumDeltaTime > 0 && c.maximumDeltaTime <= 10) ||
      c.timeScale < 0 || c.timeScale > 100 || c.accumulator < 0 || c.accumulator > 10 || c.time < 0 ||
      c.realtime < 0 || c.unscaledTime < 0 || c.fixedTime < 0 || c.levelLoadTime < 0)
    throw ReplayDamaged("the clock is out of range");
  return c;
}

std::vector<float> ReadSteps(ReplayReader& r) {
  // Checked against MAX_FRAMES before the reserve, so a damaged count cannot ask for unbounded
  // memory.
  const uint64_t n = r.Var(MAX_FRAMES, "the number of frames");
  std::vector<float> steps;
  steps.reserve(n);
  int64_t ticks = 0;
  while (steps.size() < n) {
    const uint64_t h = r.Var();
    const uint64_t arg = h >> 2;
    switch (h & 3) {
      case 0:
        // A run needs a step before it, must add at least one and may not pass n; the loop
        // condition keeps the subtraction from wrapping.
        if (steps.empty() || arg == 0 || arg > n - steps.size()) throw ReplayDamaged("a run of frames out of range");
        steps.insert(steps.end(), arg, steps.back());
        break;
      case 1: {
        const int64_t d = static_cast<int64_t>(arg >> 1) ^ -static_cast<int64_t>(arg & 1);
        // The difference is checked before it is added, so the sum cannot overflow; the sum then
        // has its own check.
        if (d < -kMaxTicks || d > kMaxTicks) throw ReplayDamaged("a time step out of range");
        ticks += d;
        if (ticks < 0 || ticks > kMaxTicks) throw ReplayDamaged("a time step out of range");
        steps.push_back(TicksToSeconds(ticks));
        break;
      }
      case 2: {
        if (arg != 0) throw ReplayDamaged("a time step is damaged");
        const float dt = r.F32("a time step");
        if (dt < 0 || dt > 86400.0f) throw ReplayDamaged("a time step out of range");
        steps.push_back(dt);
        break;
      }
      default: throw ReplayDamaged("a time step is damaged");
    }
  }
  return steps;
}

std::vector<RaceReplay::ControlChange> ReadControls(ReplayReader& r) {
  const uint64_t n = r.Var(MAX_CONTROL_CHANGES, "the number of input changes");
  std::vector<RaceReplay::ControlChange> out;
  // Reserves for 1,048,576 changes at most, even when n is larger. Beyond that the list grows only
  // as changes are really read, so a short record with a large count costs little.
  out.reserve(static_cast<size_t>(std::min<uint64_t>(n, 1u << 20)));
  uint64_t read = 0;
  int64_t steer = 0;
  for (uint64_t i = 0; i < n; ++i) {
    const uint64_t d = r.Var(uint64_t{1} << 40, "an input reading");
    // The first change may sit at reading 0. After that a gap of 0 would put two inputs on one
    // reading.
    if (i > 0 && d == 0) throw ReplayDamaged("input changes out of order");
    read += d;
    const uint8_t flags = r.Byte();
    // The writer never sets 128, nor 32 and 64 together.
    if (flags & 128 || (flags & 96) == 96) throw ReplayDamaged("an input change is damaged");
    RaceReplay::ControlChange ch;
    ch.read = read;
    RaceReplay::Controls& c = ch.controls;
    c.throttle = flags & 1;
    c.brake = flags & 2;
    c.nitro = flags & 4;
    c.gearUp = flags & 8;
    c.gearDown = flags & 16;
    if (flags & 64) {
      c.steer = r.F32("the steering");
      if (std::fabs(c.steer) > 1) throw ReplayDamaged("the steering out of range");
    } else {
      // steer is within STEER_STEPS of zero before each addition and the difference is bounded, so
      // the sum cannot overflow.
      if (flags & 32) steer += r.Signed(-2 * kMaxSteer, 2 * kMaxSteer, "the steering");
      if (steer < -RaceReplay::STEER_STEPS || steer > RaceReplay::STEER_STEPS)
        throw ReplayDamaged("the steering out of range");
      c.steer = static_cast<float>(steer) / RaceReplay::STEER_STEPS;
    }
    out.push_back(ch);
  }
  return out;
}

// Expects the reader just past the build id, which Decode has already put into out. Any value out
// of range throws, so a RaceReplay is returned only when the whole record was read.
RaceReplay ReadBody(ReplayReader& r, RaceReplay out) {
  RaceChoices& c = out.choices;
  c.mode = static_cast<int>(r.Signed(0, 100000, "the mode"));
  c.way = static_cast<int>(r.Signed(1, 3, "the traffic"));
  c.scene = static_cast<int>(r.Signed(1, 5, "the scenery"));
  c.weather = static_cast<int>(r.Signed(1, 6, "the weather"));
  c.bike = static_cast<int>(r.Signed(0, 100000, "the bike"));
  c.racer = static_cast<int>(r.Signed(0, 100000, "the rider"));
  if (!KnownMode(c.mode)) throw ReplayDamaged("the mode is not one of the game's");
  out.quality = static_cast<int>(r.Var(5, "the graphics quality"));
  const uint64_t bikes = r.Var(MAX_BIKES, "the number of bikes");
  for (uint64_t i = 0; i < bikes; ++i) {
    const int id = static_cast<int>(r.Signed(0, 100000, "a bike id"));
    BikeConfigLink::Values v;
    v.found = r.Byte() != 0;
    for (float& f : v.attrInit) f = r.F32("a bike value");
    for (float& f : v.attrAdd) f = r.F32("a bike value");
    for (int& l : v.levels) l = static_cast<int>(r.Signed(0, 1000, "an upgrade level"));
    out.bikes.emplace_back(id, v);
  }
  out.seed = r.U64();
  out.clock = ReadClock(r);
  out.outcome.pass = static_cast<int>(r.Signed(0, 2, "the pass"));
  out.outcome.score = static_cast<int>(r.Signed(INT32_MIN, INT32_MAX, "the score"));
  out.outcome.duration = static_cast<int>(r.Signed(INT32_MIN, INT32_MAX, "the duration"));
  out.outcome.meters = static_cast<int>(r.Signed(INT32_MIN, INT32_MAX, "the distance"));
  out.stepsAtEnd = static_cast<int64_t>(r.Var(MAX_FRAMES, "the end of the race"));
  out.endDigest = r.U32();
  out.steps = ReadSteps(r);
  // Equality is the usual case, as the recorder adds no steps after Finish.
  if (out.stepsAtEnd > static_cast<int64_t>(out.steps.size())) throw ReplayDamaged("the race ends after its frames");
  out.controls = ReadControls(r);
  const uint64_t commands = r.Var(MAX_COMMANDS, "the number of commands");
  int64_t frame = 0;
  for (uint64_t i = 0; i < commands; ++i) {
    frame += static_cast<int64_t>(r.Var(MAX_FRAMES + 1, "a command's frame"));
    const int code = r.Byte();
    // One past the last step is allowed: a command given after frame 300, the last recorded,
    // carries frame 301.
    if (frame < 1 || frame > static_cast<int64_t>(out.steps.size()) + 1 || !IsRaceCommand(code))
      throw ReplayDamaged("a command out of range");
    out.commands.push_back({frame, static_cast<RaceCommand>(code)});
  }
  const uint64_t runs = r.Var(MAX_ANSWERS, "the number of answers");
  for (uint64_t i = 0; i < runs; ++i) {
    const auto value = static_cast<int32_t>(r.Signed(INT32_MIN, INT32_MAX, "an answer"));
    // The limit is what remains of MAX_ANSWERS, so a few bytes of runs cannot unfold into more
    // answers than that.
    const uint64_t count = r.Var(MAX_ANSWERS - out.answers.size(), "a run of answers");
    if (count == 0) throw ReplayDamaged("a run of answers is empty");
    out.answers.insert(out.answers.end(), count, value);
  }
  const uint64_t checkpoints = r.Var(MAX_FRAMES, "the number of checkpoints");
  frame = 0;
  for (uint64_t i = 0; i < checkpoints; ++i) {
    frame += static_cast<int64_t>(r.Var(MAX_FRAMES + 1, "a checkpoint's frame"));
    if (frame < 1 || frame > static_cast<int64_t>(out.steps.size()) + 1) throw ReplayDamaged("a checkpoint out of range");
    out.checkpoints.push_back({frame, r.U32()});
  }
  // The mark is read first, and only then can AtEnd tell whether anything follows it.
  if (r.Byte() != kEndMark || !r.AtEnd()) throw ReplayDamaged("the record does not end where it should");
  return out;
}

}  // namespace

// On failure error says why and replay is left unset. The size and the heading are checked before
// anything is unpacked. An empty build skips the comparison and accepts a recording from any
// build.
Decoded Decode(const std::string& text, const std::string& build) {
  Decoded d;
  const std::string head = std::string(PREFIX) + std::to_string(FORMAT) + ":";
  if (text.size() > MAX_TEXT_BYTES) {
    d.error = "the replay is larger than a replay can be";
    return d;
  }
  if (text.compare(0, head.size(), head) != 0) {
    size_t colon = text.find(':');
    // The threes here rely on PREFIX being three characters long. With the colon at 4 the text
    // between is a one-digit format; a colon at 12 or later is not taken for a heading.
    const bool ours = text.compare(0, 3, PREFIX) == 0 && colon != std::string::npos && colon < 12;
    d.error = ours ? "the replay is in format " + text.substr(3, colon - 3) + ", which this build does not read (it reads " +
                         std::to_string(FORMAT) + ")"
                   : "not a replay";
    return d;
  }
  const auto packed = Compression::Base64Decode(std::string_view(text).substr(head.size()));
  if (!packed) {
    d.error = "the replay is damaged (its text is not base64)";
    return d;
  }
  // The limit bounds what a small text may unpack to, which its own length does not show.
  const auto record = Compression::Inflate(*packed, MAX_RECORD_BYTES);
  if (!record) {
    d.error = "the replay is damaged (it does not unpack)";
    return d;
  }
  try {
    ReplayReader r(*record);
    RaceReplay out;
    out.buildId = r.Text(MAX_BUILD_ID, "the build id");
    // Kept even when the replay is refused below, so the caller can still tell which build it came
    // from.
    d.recordedBuild = out.buildId;
    // Compared before the body is read, so a recording from another build is refused for that
    // reason and not reported as damaged.
    if (!build.empty() && out.buildId != build) {
      d.error = "the replay was recorded on build " + out.buildId + " and this is build " + build +
                "; a replay plays only on the build that recorded it";
      return d;
    }
    d.replay = ReadBody(r, std::move(out));
  } catch (const ReplayDamaged& e) {
    d.error = std::string("the replay is damaged (") + e.what() + ")";
  }
  return d;
}

}  // namespace vq::ReplayCodec
