// Station times on one clock. A timetable gives each station a time of day;
// a train that runs past midnight goes on from 23.50 to 0.10. A time more
// than twelve hours before the one before it is read as on the next day;
// any other time before the one before goes back, which no train can keep.
// The reader's warnings and the railway checks read times by this one rule.
#ifndef MODEL_STATION_CLOCK_H_
#define MODEL_STATION_CLOCK_H_

#include <cstdint>

namespace scenario {

inline constexpr int64_t kSecondsPerDay = 86400;

class station_clock {
 public:
  // `time` in seconds after its own midnight; returns it in seconds after
  // the midnight of the first time placed.
  int64_t place(int64_t time) {
    if (before_ >= 0 && time + day_ < before_ - kSecondsPerDay / 2) day_ += kSecondsPerDay;
    before_ = time + day_;
    return before_;
  }

 private:
  int64_t day_ = 0;
  int64_t before_ = -1;
};

}  // namespace scenario

#endif  // MODEL_STATION_CLOCK_H_
