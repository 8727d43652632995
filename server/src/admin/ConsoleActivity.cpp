#include "admin/ConsoleActivity.h"

#include <map>

#include "domain/WireTime.h"

namespace vq::server {

std::vector<DayActivity> ActivityDays(ConsoleStore& store, int64_t now, int days) {
  const int64_t today = DayNumber(now);
  const int64_t first = today - (days - 1);
  std::map<std::string, DayActivity> known;
  std::vector<DayActivity> counted;
  {
    auto tx = store.begin(false);
    for (DayActivity& d : tx->storedDays(FormatWireDay(DayStart(first)), FormatWireDay(DayStart(today))))
      known.emplace(d.day, std::move(d));
    for (int64_t day = first; day <= today; ++day) {
      const std::string name = FormatWireDay(DayStart(day));
      if (known.count(name)) continue;
      DayActivity d = tx->countDay(name);
      if (now >= DayStart(day + 1) + kDaySettleSeconds) counted.push_back(d);
      known.emplace(name, std::move(d));
    }
    tx->commit();
  }
  if (!counted.empty()) {
    auto tx = store.begin(true);
    for (const DayActivity& d : counted) tx->storeDay(d);
    tx->commit();
  }
  std::vector<DayActivity> out;
  for (auto& [day, d] : known) out.push_back(std::move(d));
  return out;
}

}  // namespace vq::server
