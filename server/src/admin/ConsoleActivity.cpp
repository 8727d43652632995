/*
 * Builds the per-day figures by reading stored days, counting the rest, and storing those that are
 * over. Counting and storing use separate transactions, the read one closed first.
 */
#include "admin/ConsoleActivity.h"

#include <map>

#include "domain/WireTime.h"

namespace vq::server {

std::vector<DayActivity> ActivityDays(ConsoleStore& store, int64_t now, int days) {
  const int64_t today = DayNumber(now);
  // Today counts as one of the days: with today 100 and days 7, first is 94.
  const int64_t first = today - (days - 1);
  const auto name = [](int64_t day) { return FormatWireDay(DayStart(day)); };
  std::map<std::string, DayActivity> known;
  std::vector<DayActivity> finished;
  {
    auto tx = store.begin(false);
    for (DayActivity& d : tx->storedDays(name(first), name(today))) known.emplace(d.day, std::move(d));
    // From the first day not stored yet to today in one pass over each table.
    int64_t from = first;
    while (from < today && known.count(name(from))) ++from;
    std::map<std::string, DayActivity> counted;
    for (DayActivity& d : tx->countDays(name(from), name(today))) counted.emplace(d.day, std::move(d));
    tx->commit();
    for (int64_t day = from; day <= today; ++day) {
      if (known.count(name(day))) continue;
      // A day without rows gets a default entry here, so its name is set below.
      DayActivity d = counted[name(day)];
      d.day = name(day);
      // At 00:04 yesterday is still recounted; from 00:05 it is stored.
      if (now >= DayStart(day + 1) + kDaySettleSeconds) finished.push_back(d);
      known.emplace(d.day, std::move(d));
    }
  }
  if (!finished.empty()) {
    auto tx = store.begin(true);
    for (const DayActivity& d : finished) tx->storeDay(d);
    tx->commit();
  }
  std::vector<DayActivity> out;
  for (auto& [day, d] : known) out.push_back(std::move(d));
  return out;
}

}  // namespace vq::server
