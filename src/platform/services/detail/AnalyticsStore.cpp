/*
 * Stores events as JSON lines on disk and hands them back in batches for upload. Recover belongs
 * before the first Append, because it closes a cut last line and finds the id to number on from.
 * Append fills the current file and rotates it when it is full. ReadBatch walks the files from
 * oldest to newest and relies on ids growing along them. Delivery only moves the saved cursor;
 * events leave the disk through rotation.
 */
#include "platform/services/detail/AnalyticsStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/services/AtomicFile.h"
#include "platform/services/Log.h"

namespace vq::detail {
namespace fs = std::filesystem;

AnalyticsStore::AnalyticsStore(std::string dir, std::size_t maxFileBytes, int keepFiles)
    : dir_(std::move(dir)), maxFileBytes_(maxFileBytes), keepFiles_(std::max(0, keepFiles)) {
  std::error_code ec;
  fs::create_directories(dir_, ec);
}

std::string AnalyticsStore::currentFile() const { return (fs::path(dir_) / "events.jsonl").string(); }
std::string AnalyticsStore::Rotated(int n) const {
  return (fs::path(dir_) / ("events." + std::to_string(n) + ".jsonl")).string();
}

std::vector<std::string> AnalyticsStore::Files() const {
  std::vector<std::string> out;
  std::error_code ec;
  // The highest number is the oldest file, so counting down gives oldest first; gaps in the
  // numbering are skipped.
  for (int n = keepFiles_; n >= 1; --n)
    if (fs::exists(Rotated(n), ec)) out.push_back(Rotated(n));
  if (fs::exists(currentFile(), ec)) out.push_back(currentFile());
  return out;
}

int64_t AnalyticsStore::IdOf(const std::string& line) {
  // With exceptions off, a cut or malformed line parses to a discarded value, which is no object
  // and so gives 0.
  const auto j = nlohmann::json::parse(line, nullptr, false);
  if (!j.is_object() || !j.contains("id") || !j["id"].is_number_integer()) return 0;
  return j["id"].get<int64_t>();
}

AnalyticsStore::Recovered AnalyticsStore::Recover() {
  Recovered r;
  {
    // A line cut by a crash is closed, so the next event starts a line of its own.
    std::ifstream in(currentFile(), std::ios::binary | std::ios::ate);
    // The stream opens at its end, so tellg is the file size; a missing file counts as empty.
    const auto size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
    char last = '\n';
    if (size > 0 && in.seekg(size - 1).get(last) && last != '\n') std::ofstream(currentFile(), std::ios::app) << '\n';
  }
  {
    std::ifstream in(fs::path(dir_) / "uploaded");
    int64_t id = 0;
    if (in >> id && id > 0) r.uploadedId = id;
  }
  // Ids only grow along the files, so the newest file's last whole line has the newest one; a line cut
  // by a crash is skipped.
  const std::vector<std::string> files = Files();
  // Goes from newest to oldest and stops at the first file with an id, so a missing current file
  // falls back to events.1.
  for (auto f = files.rbegin(); f != files.rend() && r.lastId == 0; ++f) {
    std::ifstream in(*f);
    std::string line;
    while (std::getline(in, line))
      if (const int64_t id = IdOf(line)) r.lastId = std::max(r.lastId, id);
  }
  // The cursor can be ahead of the files, say 40 with no files left. Numbering on from 40 keeps
  // new events above the cursor; ReadBatch would skip lower ones.
  r.lastId = std::max(r.lastId, r.uploadedId);
  return r;
}

void AnalyticsStore::Rotate() {
  std::error_code ec;
  if (keepFiles_ == 0) {
    fs::remove(currentFile(), ec);
    return;
  }
  if (fs::exists(Rotated(keepFiles_), ec)) {
    Log::warn("Analytics: the event store is full; the oldest events go");
    fs::remove(Rotated(keepFiles_), ec);
  }
  // Runs from the highest number down so that each target name is free: with three kept files, 3
  // is removed, 2 becomes 3, 1 becomes 2 and the current file becomes 1.
  for (int n = keepFiles_ - 1; n >= 1; --n)
    if (fs::exists(Rotated(n), ec)) fs::rename(Rotated(n), Rotated(n + 1), ec);
  fs::rename(currentFile(), Rotated(1), ec);
}

void AnalyticsStore::Append(const std::string& line) {
  std::error_code ec;
  const auto size = fs::file_size(currentFile(), ec);
  // The 1 is the newline: with a cap of 100 and 90 bytes stored, a line of 9 still fits and one of
  // 10 rotates. An empty file takes a line of any length.
  if (!ec && size > 0 && size + line.size() + 1 > maxFileBytes_) Rotate();
  std::ofstream out(currentFile(), std::ios::app | std::ios::binary);
  out << line << '\n';
  out.flush();
  if (!out) Log::warn("Analytics: an event could not be written to {}", currentFile());
}

AnalyticsStore::Batch AnalyticsStore::ReadBatch(int64_t afterId, int maxEvents, std::size_t maxBytes) const {
  Batch b;
  b.body = "[";
  for (const std::string& f : Files()) {
    std::ifstream in(f);
    std::string line;
    while (std::getline(in, line)) {
      const int64_t id = IdOf(line);
      if (id <= afterId) continue;
      // The 2 covers the comma and the closing bracket, so maxBytes bounds the finished body. The
      // first event skips the byte check, or one oversized event would block the queue for good.
      if (b.count >= maxEvents || (b.count > 0 && b.body.size() + line.size() + 2 > maxBytes)) {
        b.body += "]";
        return b;
      }
      if (b.count++ > 0) b.body += ",";
      else b.firstId = id;
      b.body += line;
      b.lastId = id;
    }
  }
  b.body += "]";
  return b;
}

void AnalyticsStore::SaveUploaded(int64_t id) {
  if (!WriteFileAtomically((fs::path(dir_) / "uploaded").string(), std::to_string(id) + "\n"))
    Log::warn("Analytics: the upload cursor could not be saved");
}

}  // namespace vq::detail
