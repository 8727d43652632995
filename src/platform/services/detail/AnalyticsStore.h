// The analytics event files: the current "events.jsonl" and its rotated predecessors "events.1.jsonl"
// (newest) to "events.N.jsonl" (oldest), one JSON object a line, and "uploaded", the sequence number of
// the newest event delivered. Used by one thread at a time (the service's worker).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vq::detail {

class AnalyticsStore {
 public:
  AnalyticsStore(std::string dir, std::size_t maxFileBytes, int keepFiles);

  struct Recovered {
    int64_t lastId = 0;
    int64_t uploadedId = 0;
  };
  /// The newest sequence number in the files and the upload cursor, as the last run left them; a line
  /// the last run did not finish is closed.
  Recovered Recover();
  /// Appends one line, rotating first when the current file would grow past the cap.
  void Append(const std::string& line);

  struct Batch {
    std::string body;  // a JSON array, "[]" when nothing waits
    int64_t firstId = 0;
    int64_t lastId = 0;
    int count = 0;
  };
  /// The oldest events after afterId, at most maxEvents of them and maxBytes of body (at least one).
  Batch ReadBatch(int64_t afterId, int maxEvents, std::size_t maxBytes) const;
  void SaveUploaded(int64_t id);

  std::string currentFile() const;
  /// The files oldest first, the current one last.
  std::vector<std::string> Files() const;
  /// The sequence number of a stored line; 0 when it is not one.
  static int64_t IdOf(const std::string& line);

 private:
  std::string Rotated(int n) const;
  void Rotate();

  std::string dir_;
  std::size_t maxFileBytes_;
  int keepFiles_;
};

}  // namespace vq::detail
