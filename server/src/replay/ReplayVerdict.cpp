#include "replay/ReplayVerdict.h"

#include <optional>
#include <regex>

namespace vq::server {

namespace {

// The game's exit codes for a replay it cannot play, and for one that played out otherwise than recorded.
constexpr int kExitUnplayable = 6;
constexpr int kExitDifferent = 7;

std::optional<RiddenRace> ReadCheckLine(const std::string& output) {
  static const std::regex line(
      R"(replay check: same as recorded, pass -?\d+, score (-?\d+), duration (-?\d+) ms, (-?\d+) m after \d+ frames)");
  std::smatch m;
  if (!std::regex_search(output, m, line)) return std::nullopt;
  return RiddenRace{std::stoll(m[1]), std::stoll(m[2]), std::stoll(m[3])};
}

/// The output's first line holding `marker`, from the marker on, shortened for the operator; empty
/// when no line holds it.
std::string LineWith(const std::string& output, const std::string& marker) {
  const size_t at = output.find(marker);
  if (at == std::string::npos) return {};
  const size_t end = output.find('\n', at);
  std::string text = output.substr(at, (end == std::string::npos ? output.size() : end) - at);
  if (text.size() > 400) text.resize(400);
  return text;
}

}  // namespace

ReplayVerdict JudgeRide(const RideResult& ride, const LevelRow& reported) {
  if (!ride.started) return {ReplayState::Unverifiable, "", "the game could not be started: " + ride.output};
  if (ride.timedOut) return {ReplayState::Unverifiable, "", "the re-ride ran out of time"};
  if (ride.exitCode == 0) {
    const auto ridden = ReadCheckLine(ride.output);
    if (!ridden) return {ReplayState::Unverifiable, "", "the re-ride printed no replay check"};
    if (ridden->score == reported.score && ridden->meters == reported.meters && ridden->duration == reported.duration)
      return {ReplayState::Verified, "", ""};
    return {ReplayState::Mismatch, "replay_mismatch",
            "re-ridden: score " + std::to_string(ridden->score) + ", " + std::to_string(ridden->meters) + " m, " +
                std::to_string(ridden->duration) + " ms; reported: score " + std::to_string(reported.score) + ", " +
                std::to_string(reported.meters) + " m, " + std::to_string(reported.duration) + " ms"};
  }
  if (ride.exitCode == kExitDifferent)
    return {ReplayState::Mismatch, "replay_mismatch", LineWith(ride.output, "replay check:")};
  if (ride.exitCode == kExitUnplayable) {
    // An honest replay from another build (an older game after an update) says nothing about the player.
    const std::string refusal = LineWith(ride.output, "refused:");
    if (refusal.find("a replay plays only on the build that recorded it") != std::string::npos)
      return {ReplayState::Unverifiable, "", refusal};
    return {ReplayState::Mismatch, "replay_refused", refusal};
  }
  return {ReplayState::Unverifiable, "", "the game ended with code " + std::to_string(ride.exitCode)};
}

}  // namespace vq::server
