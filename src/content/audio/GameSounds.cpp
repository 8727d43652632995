/*
 * Holds the recipe of each game sound; each returns a finished mono buffer at kRate. Loops are
 * laid out with AddWrapped and FilterLooped and use whole numbers of cycles, so their end runs
 * into their start, while one-shots are placed with AddClipped and faded at the edges. Layers are
 * usually normalized before mixing, so the gains in the code are true proportions, and a last
 * Normalize sets the level of the sound. Seeds are fixed and no state is shared, so the recipes
 * give the same result on each run and can be computed on several threads at once.
 */
#include "content/audio/GameSounds.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace vq::content::sounds {

using namespace synth;

namespace {

// Seconds to the nearest sample: 0.125 s is 2756.25 samples and gives 2756. Music steps pass their
// absolute time, so this rounding never adds up along the loop.
long At(float seconds) { return static_cast<long>(std::lround(seconds * kRate)); }

// Stops at the shorter buffer, so dst keeps its length and a longer src loses its tail.
void Mix(Buffer& dst, const Buffer& src, float gain) {
  for (size_t i = 0; i < dst.size() && i < src.size(); ++i) dst[i] += src[i] * gain;
}

// A linear rise multiplied by an exponential fall that also starts at the first sample. Both times
// are divisors and must be above zero.
void Envelope(Buffer& b, float attack, float decay) {
  const float step = std::exp(-1.0f / (decay * kRate));
  float fall = 1;
  for (size_t i = 0; i < b.size(); ++i, fall *= step)
    b[i] *= std::min(1.0f, static_cast<float>(i) / (attack * kRate)) * fall;
}

// The engine is a twin: two uneven firings per cycle, each a damped knock of the crankcase plus a puff
// of exhaust noise. Every firing differs a little, and the pattern repeats exactly once per loop, so
// the loop has the lope of a real engine and still joins seamlessly. Kept dark (below ~3.5 kHz) so it
// stays clean when played up to three times faster.
struct EngineRecipe {
  // Filled by position in the three engine recipes, so the order matters. The first is the loop
  // length, cycleHz the engine cycles a second, bodyHz the pitch of a knock, decay its fall in
  // seconds, noise the share of the puff, brightHz the low-pass cutoff and drive the saturation.
  float seconds, cycleHz, bodyHz, decay, noise, brightHz, drive;
  uint32_t seed;
};

Buffer Engine(const EngineRecipe& r) {
  Buffer out = Silence(r.seconds);
  // Only whole cycles fit a loop: the idle engine has 15 * 2 = 30 of them, each 44100 / 30 = 1470
  // samples long.
  const int cycles = std::max(1, static_cast<int>(std::lround(r.cycleHz * r.seconds)));
  const float period = static_cast<float>(out.size()) / static_cast<float>(cycles);
  // After six decay times a knock has fallen to about 0.25%, so cutting it there is not heard; the
  // cap limits the work for slow decays.
  const float pulseSeconds = std::min(6 * r.decay, 0.12f);
  Noise rng(r.seed);
  // One puff of noise serves all the firings, so it is made and filtered once, outside the loops.
  Buffer puff = WhiteNoise(static_cast<size_t>(pulseSeconds * kRate), r.seed + 7);
  Filter(puff, Biquad::LowPass(r.brightHz * 0.8f));
  for (int c = 0; c < cycles; ++c) {
    for (int firing = 0; firing < 2; ++firing) {
      // The second firing comes at 0.43 of the cycle instead of halfway, which gives the uneven
      // beat. The jitter is up to 1.5% of a cycle, about 22 samples at idle. It can put the very
      // first firing before sample 0, and AddWrapped then carries it round to the loop's end.
      const float where = (static_cast<float>(c) + (firing ? 0.43f : 0.0f) + rng.next() * 0.015f) * period;
      // The level varies too: 0.76 to 1 for the first firing, and four fifths of that for the
      // second.
      const float gain = (firing ? 0.8f : 1.0f) * (0.88f + 0.12f * rng.next());
      Buffer p = Silence(pulseSeconds);
      const float body = r.bodyHz * (1 + 0.03f * rng.next());
      // The overtone at 2.7 times the body is not a harmonic, which makes the knock sound like
      // struck metal and not like a note.
      Phasor knock(body), ring(body * 2.7f, 1.3f);
      Decay fall(r.decay), puffFall(0.6f * r.decay);
      for (size_t i = 0; i < p.size(); ++i) {
        const float env = std::min(1.0f, static_cast<float>(i) / (0.0015f * kRate)) * fall.next();
        p[i] = env * (knock.next() + 0.45f * ring.next() + r.noise * puff[i] * 2.5f * puffFall.next());
      }
      AddWrapped(out, p, std::lround(where), gain);
    }
  }
  // The crank's own thump at the cycle rate.
  for (size_t i = 0; i < out.size(); ++i)
    out[i] += 0.35f * std::sin(kTwoPi * static_cast<float>(cycles) * static_cast<float>(i) / static_cast<float>(out.size()));
  // These filters run round the loop; starting them from silence would leave a step at the seam.
  // The high-pass at 28 Hz takes out offset and rumble that would use up level.
  FilterLooped(out, Biquad::LowPass(r.brightHz));
  FilterLooped(out, Biquad::LowPass(r.brightHz * 1.3f));
  FilterLooped(out, Biquad::HighPass(28));
  // Saturation depends on the level going in, so the peak is set to 1 first; that way drive means
  // the same for each recipe.
  Normalize(out, 1);
  Saturate(out, r.drive);
  Normalize(out, 0.8f);
  return out;
}

// Noise that repeats every loop, shaped by filters run round the loop.
Buffer LoopedNoise(float seconds, uint32_t seed, Biquad f) {
  // Takes its length from Silence, so that the rounding matches the other layers of the same loop.
  Buffer b = WhiteNoise(Silence(seconds).size(), seed);
  FilterLooped(b, f);
  return b;
}

// cyclesPerLoop has to be a whole number, or the wave jumps where the loop restarts.
float Sine(float cyclesPerLoop, size_t i, size_t n, float phase = 0) {
  return std::sin(kTwoPi * cyclesPerLoop * static_cast<float>(i) / static_cast<float>(n) + phase);
}

// --- music ---------------------------------------------------------------------------------------

float Note(int semitonesFromA4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f); }

// The thump is a sine falling from hz0 to hz1, most of the way within the first 60 ms or so; the
// short burst adds the beater's click.
Buffer Kick(float hz0 = 150, float hz1 = 45) {
  Buffer k = Ping(hz0, hz1, 0.35f, 0.09f);
  Buffer click = Burst(0.01f, 0.002f, Biquad::BandPass(3000, 1), 91);
  Mix(k, click, 0.3f);
  return k;
}

// Filtered noise stands for the wires, and a short tone near 200 Hz for the drum's body.
Buffer Snare(uint32_t seed) {
  Buffer s = Burst(0.25f, 0.06f, Biquad::BandPass(1900, 0.7f), seed);
  Mix(s, Ping(210, 180, 0.15f, 0.035f), 0.6f);
  return s;
}

Buffer Hat(uint32_t seed, float decay = 0.012f) { return Burst(0.08f, decay, Biquad::HighPass(6500), seed); }

// A power chord: root, fifth and octave, two slightly detuned players.
Buffer PowerChord(float root, float seconds, float decay) {
  Buffer b = Silence(seconds);
  // Pairs of pitch ratio and gain. 1.4983 is the tempered fifth, seven semitones up; 1.003 and
  // 1.5013 are the second player's root and fifth, a few cents sharp, so the two beat against each
  // other.
  const float parts[][2] = {{1.0f, 1.0f}, {1.4983f, 0.8f}, {2.0f, 0.5f}, {1.003f, 0.7f}, {1.5013f, 0.5f}};
  for (auto [ratio, gain] : parts) Mix(b, Saw(root * ratio, seconds, ratio * 0.37f), gain);
  Envelope(b, 0.003f, decay);
  // A 0.9 s chord with a decay of 0.35 s is still at about 8% when its buffer ends, so without
  // this fade it would stop with a click.
  FadeEdges(b, 0, 0.01f);
  return b;
}

Buffer BassNote(float hz, float seconds, float decay) {
  Buffer b = Saw(hz, seconds);
  // The square an octave below gives the note weight.
  Mix(b, Square(hz * 0.5f, seconds), 0.4f);
  Filter(b, Biquad::LowPass(500));
  Envelope(b, 0.004f, decay);
  FadeEdges(b, 0, 0.01f);
  return b;
}

Buffer EPiano(float hz, float seconds, float decay) {
  Buffer b = Silence(seconds);
  Phasor p1(hz), p2(2 * hz), p3(3.01f * hz);
  // The upper partials die sooner than the note itself, so it starts bright and turns mellow. The
  // third sits at 3.01, just off the harmonic, for a slight shimmer.
  Decay d2(0.3f), d3(0.15f);
  for (float& x : b) x = p1.next() + 0.3f * p2.next() * d2.next() + 0.12f * p3.next() * d3.next();
  Envelope(b, 0.004f, decay);
  FadeEdges(b, 0, 0.02f);
  return b;
}

Buffer Bell(float hz, float seconds, float decay) {
  Buffer b = Silence(seconds);
  // Partials at 2.76 and 5.4 times the pitch are not harmonics, and that is what makes it a bell.
  // Their decays follow the note's own, so longer bells keep the same character.
  Phasor p1(hz), p2(2.76f * hz), p3(5.4f * hz);
  Decay d2(0.5f * decay), d3(0.25f * decay);
  for (float& x : b) x = p1.next() + 0.5f * p2.next() * d2.next() + 0.25f * p3.next() * d3.next();
  Envelope(b, 0.002f, decay);
  FadeEdges(b, 0, 0.02f);
  return b;
}

}  // namespace

Buffer IdleEngine() { return Engine({2.0f, 15, 105, 0.014f, 0.25f, 1800, 1.3f, 11}); }
// Low and high are the same engine at the same revs, off and on the throttle, so the bike can blend
// between them at one pitch: the low one soft and burbling, the high one hard and bright.
Buffer LowEngine() { return Engine({1.5f, 30, 135, 0.011f, 0.5f, 1900, 1.5f, 23}); }
// 30 cycles in 1 s here and 45 in 1.5 s for the low engine both come to 735 samples a cycle.
// Change the rate of both together, or blending them will beat.
Buffer HighEngine() { return Engine({1.0f, 30, 165, 0.008f, 0.35f, 3300, 2.6f, 37}); }

Buffer Nitro() {
  const float len = 1.5f;
  Buffer hiss = LoopedNoise(len, 101, Biquad::BandPass(2600, 0.6f));
  FilterLooped(hiss, Biquad::LowPass(5000));
  Buffer roar = LoopedNoise(len, 102, Biquad::LowPass(220));
  // Filtering leaves the two noises at very different levels, so each is brought to the same peak
  // before the weights below are applied.
  Normalize(hiss, 1);
  Normalize(roar, 1);
  Buffer out = Silence(len);
  for (size_t i = 0; i < out.size(); ++i) {
    // Ten swells per 1.5 s loop, between 0.7 and 1. The faint whine added below runs 1320 * 1.5 =
    // 1980 whole cycles, so it joins as well.
    const float flutter = 0.85f + 0.15f * Sine(10, i, out.size());
    out[i] = flutter * (0.6f * hiss[i] + 0.8f * roar[i]) + 0.07f * Sine(WholeCycles(1320, len) * len, i, out.size());
  }
  Normalize(out, 0.8f);
  return out;
}

Buffer Scrape() {
  const float len = 1.0f;
  Buffer noise = WhiteNoise(Silence(len).size(), 201);
  Buffer out = Silence(len);
  // Pairs of centre frequency and sharpness, the resonances of the scraped metal.
  const std::pair<float, float> modes[] = {{1850, 9}, {2950, 11}, {4350, 13}, {900, 4}};
  for (auto [hz, q] : modes) {
    // Each resonance filters a fresh copy of the same noise; filtering in a chain would leave
    // almost nothing.
    Buffer m = noise;
    FilterLooped(m, Biquad::BandPass(hz, q));
    Mix(out, m, 1);
  }
  // Grinding comes and goes with the surface: a slow random swell repeating once per loop.
  Buffer grind = LoopedNoise(len, 202, Biquad::LowPass(14));
  Normalize(grind, 1);
  // The gain moves between 0.45 and 1.35, so the scrape gets weaker but does not stop.
  for (size_t i = 0; i < out.size(); ++i) out[i] *= 0.45f + 0.9f * std::fabs(grind[i]);
  Noise rng(203);
  for (int k = 0; k < 28; ++k) {
    Buffer tick = Burst(0.012f, 0.002f, Biquad::HighPass(2500), 210 + static_cast<uint32_t>(k));
    // Ticks land anywhere in the loop, and those near the end ring on at its start. Each has its
    // own seed, so no two are alike.
    AddWrapped(out, tick, static_cast<long>(rng.unit() * static_cast<float>(out.size())), 2.0f);
  }
  Normalize(out, 1);
  Saturate(out, 2);
  Normalize(out, 0.75f);
  return out;
}

Buffer Horn() {
  const float len = 0.5f;
  // Two notes roughly a major third apart. In half a second 415 Hz becomes 416 for 208 whole
  // cycles, and 522 Hz already fits with 261.
  Buffer out = Saw(WholeCycles(415, len), len);
  Mix(out, Saw(WholeCycles(522, len), len, 0.3f), 0.9f);
  FilterLooped(out, Biquad::BandPass(1100, 0.9f));
  FilterLooped(out, Biquad::LowPass(3200));
  Normalize(out, 1);
  Saturate(out, 2.5f);
  Normalize(out, 0.75f);
  return out;
}

Buffer Wind() {
  const float len = 3.0f;
  Buffer body = LoopedNoise(len, 301, Biquad::LowPass(650));
  Buffer whistle = LoopedNoise(len, 302, Biquad::BandPass(1000, 3));
  Normalize(body, 1);
  Normalize(whistle, 1);
  Buffer out = Silence(len);
  for (size_t i = 0; i < out.size(); ++i) {
    // The swells run once and twice per loop, so the gusts join; the sum stays between 0.2 and 1.
    const float gust = 0.6f + 0.25f * Sine(1, i, out.size()) + 0.15f * Sine(2, i, out.size(), 1.1f);
    // The whistle takes the square of the gust, so it comes forward in strong wind and nearly
    // vanishes in weak.
    out[i] = gust * body[i] + 0.3f * gust * gust * whistle[i];
  }
  Normalize(out, 0.7f);
  return out;
}

Buffer BasicMetal() {
  // 120 beats a minute, four bars of sixteenths; E minor.
  const float step = 0.125f;
  const int steps = 64;
  Buffer drums = Silence(step * steps), guitar = drums, bass = drums;
  // Semitones from A4, as Note takes them: -29 gives about 82.4 Hz, the guitar's low E.
  const int E2 = -29, C2 = -33, D2 = -31, G2 = -26, A2 = -24;
  const int roots[4] = {E2, C2, D2, E2};
  // The last four steps climb through G and A, leading back to the E that opens the loop.
  const int lastBarTurn[4] = {G2, G2, A2, A2};
  // Repeated hits are the same sound: make each once.
  const Buffer kickHit = Kick();
  const Buffer snareHits[2] = {Snare(401), Snare(402)};
  const Buffer hatHits[3] = {Hat(501), Hat(502), Hat(503)};
  std::map<int, Buffer> opens, chug, low;
  // Builds the sound for a key at its first use and hands out the stored one afterwards. The
  // reference stays good while more are added, because std::map does not move its entries. Each
  // kind of note needs its own map, since the key holds only the pitch.
  auto once = [](std::map<int, Buffer>& cache, int key, auto make) -> const Buffer& {
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, make()).first;
    return it->second;
  };
  for (int s = 0; s < steps; ++s) {
    const int bar = s / 16, pos = s % 16;
    const float t = static_cast<float>(s) * step;
    // The last bar adds every odd step as a fill before the loop restarts.
    const bool kick = pos == 0 || pos == 3 || pos == 6 || pos == 8 || pos == 10 || pos == 11 || pos == 14 ||
                      (bar == 3 && pos % 2 == 1);
    if (kick) AddWrapped(drums, kickHit, At(t), 1.0f);
    if (pos == 4 || pos == 12) AddWrapped(drums, snareHits[bar % 2], At(t), 0.9f);
    if (pos % 2 == 0) AddWrapped(drums, hatHits[s % 3], At(t), pos % 4 == 0 ? 0.35f : 0.22f);
    // A single cymbal marks the start of the loop.
    if (s == 0) AddWrapped(drums, Burst(1.6f, 0.5f, Biquad::HighPass(4000), 77), 0, 0.35f);

    int root = roots[bar];
    if (bar == 3 && pos >= 12) root = lastBarTurn[pos - 12];
    // Steps 0 and 8 get a long chord, and the step after each stays empty to let it ring; the
    // other steps are short muted hits.
    const bool open = pos == 0 || pos == 8;
    if (open) {
      AddWrapped(guitar, once(opens, root, [&] { return PowerChord(Note(root), 0.9f, 0.35f); }), At(t), 1.0f);
    } else if (pos != 1 && pos != 9) {
      // Palm-muted chug.
      AddWrapped(guitar, once(chug, root, [&] { return PowerChord(Note(root), 0.12f, 0.05f); }), At(t), 0.8f);
    }
    if (pos % 2 == 0) AddWrapped(bass, once(low, root, [&] { return BassNote(Note(root), 0.24f, 0.12f); }), At(t), 1.0f);
  }
  // Order matters here: distortion first, then the filters that act as the speaker cabinet.
  // Filtering before it would leave the harsh overtones the distortion adds. The band-pass shapes
  // the middle, where the guitar should sit.
  Normalize(guitar, 1);
  Saturate(guitar, 7);
  FilterLooped(guitar, Biquad::HighPass(90));
  FilterLooped(guitar, Biquad::LowPass(3000));
  FilterLooped(guitar, Biquad::BandPass(800, 0.5f));
  Normalize(guitar, 1);
  Normalize(bass, 1);
  Normalize(drums, 1);
  // The drums are the reference at full level; guitar and bass are mixed in below them.
  Buffer out = drums;
  Mix(out, guitar, 0.55f);
  Mix(out, bass, 0.4f);
  Normalize(out, 0.8f);
  return out;
}

Buffer HomeMusic() {
  // 100 beats a minute, four bars of eighths: A minor, F, C, G, an easy garage groove.
  const float step = 0.3f;
  // An eighth lasts 0.3 s at this tempo, so 32 steps make a loop of 9.6 s.
  const int steps = 32;
  Buffer drums = Silence(step * steps), keys = drums, bass = drums, lead = drums;
  const int chords[4][3] = {{0, 3, 7}, {-4, 0, 3}, {3, 7, 10}, {-2, 2, 5}};  // from A4: Am, F, C, G
  // A2, F2, C3 and G2, the roots of the four chords.
  const int bassRoots[4] = {-24, -28, -21, -26};
  // One entry per eighth in semitones from A4; -99 is a rest and is skipped below.
  const int melody[32] = {12, -99, 10, 7, -99, 7, 10, 12, 8, -99, 7, 3, -99, 5, 7, -99,
                          10, -99, 12, 15, -99, 12, 10, 7, 9, -99, 7, 5, 7, -99, -99, -99};
  const Buffer kickHit = Kick(120, 50);
  // Two versions from different seeds take turns, so the repeated hit sounds less mechanical.
  const Buffer rims[2] = {Burst(0.12f, 0.025f, Biquad::BandPass(2200, 1.2f), 601),
                          Burst(0.12f, 0.025f, Biquad::BandPass(2200, 1.2f), 602)};
  const Buffer shakers[4] = {Hat(701, 0.008f), Hat(702, 0.008f), Hat(801, 0.006f), Hat(802, 0.006f)};
  std::map<int, Buffer> piano, low, tune;
  auto once = [](std::map<int, Buffer>& cache, int key, auto make) -> const Buffer& {
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, make()).first;
    return it->second;
  };
  for (int s = 0; s < steps; ++s) {
    const int bar = s / 8, pos = s % 8;
    const float t = static_cast<float>(s) * step;
    if (pos == 0 || pos == 4 || pos == 5) AddWrapped(drums, kickHit, At(t), 0.9f);
    if (pos == 2 || pos == 6) AddWrapped(drums, rims[pos == 6], At(t), 0.5f);
    AddWrapped(drums, shakers[s % 2], At(t), 0.15f);
    // A softer shake halfway to the next eighth fills in the sixteenths.
    AddWrapped(drums, shakers[2 + s % 2], At(t + step / 2), 0.08f);
    // Chords fall on the eighths 0, 3 and 6, the first one louder, and sound an octave below the
    // table because of the n - 12.
    if (pos == 0 || pos == 3 || pos == 6)
      for (int n : chords[bar])
        AddWrapped(keys, once(piano, n, [&] { return EPiano(Note(n - 12), 1.2f, 0.6f); }), At(t), pos == 0 ? 0.5f : 0.3f);
    if (pos == 0 || pos == 3 || pos == 4 || pos == 7) {
      const int r = bassRoots[bar];
      AddWrapped(bass, once(low, r, [&] { return BassNote(Note(r), 0.5f, 0.25f); }), At(t), 1.0f);
    }
    if (const int n = melody[s]; n > -99) {
      // A lead note lasts 0.5 s and a step 0.3 s, so neighbouring notes overlap and sound joined.
      // The saw is slightly sharp of the square to thicken the tone.
      AddWrapped(lead, once(tune, n, [&] {
                   Buffer m = Square(Note(n), 0.5f);
                   Mix(m, Saw(Note(n) * 1.004f, 0.5f), 0.4f);
                   Filter(m, Biquad::LowPass(1800));
                   Envelope(m, 0.01f, 0.22f);
                   FadeEdges(m, 0, 0.02f);
                   return m;
                 }), At(t), 1.0f);
    }
  }
  FilterLooped(keys, Biquad::LowPass(3500));
  Normalize(keys, 1);
  Normalize(bass, 1);
  Normalize(lead, 1);
  Normalize(drums, 1);
  Buffer out = drums;
  Mix(out, keys, 0.5f);
  Mix(out, bass, 0.45f);
  Mix(out, lead, 0.3f);
  Normalize(out, 0.75f);
  return out;
}

Buffer SwitchGear() {
  Buffer out = Silence(0.35f);
  AddClipped(out, Ping(95, 60, 0.2f, 0.035f), 0, 1.0f);
  AddClipped(out, Burst(0.05f, 0.006f, Biquad::BandPass(2500, 1.5f), 901), 0, 0.7f);
  // The hiss starts 30 ms after the clunk and ends at 0.33 s, inside the 0.35 s buffer.
  AddClipped(out, Burst(0.3f, 0.07f, Biquad::HighPass(3000), 902), At(0.03f), 0.15f);
  FadeEdges(out, 0.0005f, 0.03f);
  Normalize(out, 0.8f);
  return out;
}

Buffer RoadImpact() {
  Buffer out = Silence(0.5f);
  // A falling low tone carries the weight of the landing; the two bursts below add the tyre's slap
  // and a little rattle.
  AddClipped(out, Ping(110, 38, 0.5f, 0.11f), 0, 1.0f);
  AddClipped(out, Burst(0.3f, 0.05f, Biquad::LowPass(1200), 911), 0, 0.8f);
  AddClipped(out, Burst(0.15f, 0.025f, Biquad::BandPass(3000, 2), 912), 0, 0.25f);
  Normalize(out, 1);
  Saturate(out, 1.5f);
  FadeEdges(out, 0.0005f, 0.05f);
  Normalize(out, 0.85f);
  return out;
}

namespace {
// Builds both crashes. weight stretches the decays, delays the second hit and sets the number of
// shards: 1 gives 14 shards and a second hit at 0.18 s, 0.45 gives 6 and 0.081 s.
Buffer Smash(float seconds, float weight, uint32_t seed) {
  Buffer out = Silence(seconds);
  Noise rng(seed);
  AddClipped(out, Ping(95, 34, seconds * 0.6f, 0.12f * weight), 0, 0.6f);
  AddClipped(out, Burst(seconds * 0.8f, 0.22f * weight, Biquad::BandPass(1400, 0.6f), seed + 1), 0, 1.4f);
  // Five pitches without a common root, so they ring as sheet metal and not as a chord. Each
  // starts up to 5% off and slides into place.
  const float metal[] = {523, 1187, 1873, 2711, 3467};
  for (float hz : metal) AddClipped(out, Ping(hz * (1 + 0.05f * rng.next()), hz, seconds * 0.6f, 0.12f * weight), 0, 0.18f);
  // A second, smaller hit as the bike tumbles.
  AddClipped(out, Burst(0.4f, 0.07f, Biquad::BandPass(900, 0.8f), seed + 2), At(0.18f * weight), 0.6f);
  AddClipped(out, Ping(80, 40, 0.3f, 0.06f), At(0.18f * weight), 0.5f);
  const int shards = static_cast<int>(14 * weight);
  for (int k = 0; k < shards; ++k) {
    // Shards fall from 0.05 s on, over the next 60% of the sound. Times and pitches are drawn in
    // turn from one generator, so an extra draw anywhere above changes them all.
    const float when = 0.05f + rng.unit() * seconds * 0.6f;
    const float hz = 3000 + 3000 * rng.unit();
    AddClipped(out, Ping(hz, hz, 0.06f, 0.02f), At(when), 0.12f);
  }
  Normalize(out, 1);
  Saturate(out, 2);
  FadeEdges(out, 0.0005f, 0.2f * weight);
  Normalize(out, 0.9f);
  return out;
}
}  // namespace

Buffer Crash() { return Smash(1.6f, 1.0f, 921); }
Buffer LowCrash() { return Smash(0.7f, 0.45f, 931); }

Buffer Button() {
  Buffer out = Silence(0.06f);
  // A very short falling blip is the click itself; the noise below only sharpens its start.
  AddClipped(out, Ping(1900, 1500, 0.06f, 0.009f), 0, 1.0f);
  AddClipped(out, Burst(0.01f, 0.0015f, Biquad::HighPass(4000), 941), 0, 0.3f);
  FadeEdges(out, 0.0003f, 0.015f);
  Normalize(out, 0.6f);
  return out;
}

Buffer GameOver() {
  Buffer out = Silence(1.9f);
  const int notes[] = {-2, -5, -9};  // G4, E4, C4 falling
  for (int k = 0; k < 3; ++k) {
    Buffer n = Square(Note(notes[k]), 0.45f);
    Mix(n, EPiano(Note(notes[k]), 0.45f, 0.3f), 1.0f);
    Filter(n, Biquad::LowPass(2200));
    Envelope(n, 0.01f, 0.25f);
    FadeEdges(n, 0, 0.03f);
    // The three notes start at 0, 0.3 and 0.6 s; each lasts 0.45 s and overlaps the next.
    AddClipped(out, n, At(0.3f * static_cast<float>(k)), 0.8f);
  }
  // The last, low note sags in pitch.
  Buffer last = Silence(1.0f);
  float phase = 0;
  for (size_t i = 0; i < last.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // Starts at about 123.5 Hz and sinks by 4% over the second, with a 1% vibrato 5.5 times a
    // second. The pitch changes all the time, so the phase is summed, and the overtones use
    // multiples of it to stay in step.
    const float hz = Note(-22) * (1 - 0.04f * t) * (1 + 0.01f * std::sin(kTwoPi * 5.5f * t));
    phase += kTwoPi * hz / kRate;
    last[i] = std::sin(phase) + 0.4f * std::sin(2 * phase) + 0.2f * std::sin(3 * phase);
  }
  Envelope(last, 0.02f, 0.45f);
  FadeEdges(last, 0, 0.1f);
  // Starts at 0.9 s and lasts 1 s, which fills the 1.9 s buffer exactly.
  AddClipped(out, last, At(0.9f), 1.0f);
  FadeEdges(out, 0.001f, 0.1f);
  Normalize(out, 0.7f);
  return out;
}

Buffer ClaimReward() {
  Buffer out = Silence(1.3f);
  const int notes[] = {3, 7, 10, 15};  // C5 E5 G5 C6
  // The bells start 80 ms apart and ring over each other as a rising chord; the last ends at 1.24
  // s, within the buffer. Eight tiny noise bursts follow as sparkle between 0.3 and 0.8 s.
  for (int k = 0; k < 4; ++k) AddClipped(out, Bell(Note(notes[k]), 1.0f, 0.45f), At(0.08f * static_cast<float>(k)), 0.6f);
  for (int k = 0; k < 8; ++k)
    AddClipped(out, Burst(0.05f, 0.01f, Biquad::HighPass(7000), 951 + static_cast<uint32_t>(k)), At(0.3f + 0.06f * static_cast<float>(k)), 0.2f);
  FadeEdges(out, 0.0005f, 0.15f);
  Normalize(out, 0.75f);
  return out;
}

}  // namespace vq::content::sounds
