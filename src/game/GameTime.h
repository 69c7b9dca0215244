#pragma once

#include <cstdint>

namespace game {

// The game clock's value. One game day lasts 86400 game seconds; the count of
// game seconds since day 0, 00:00:00 is what the save keeps, so day 1, 06:00:00
// (where every new game starts) is 108000.
class GameTime {
 public:
  static constexpr std::uint32_t SECONDS_IN_DAY = 86400;

  std::uint32_t days = 0;
  std::uint32_t hours = 0;    // 0 to 23
  std::uint32_t minutes = 0;  // 0 to 59
  std::uint32_t seconds = 0;  // 0 to 59

  // Wraps past 2^32 like the saved field it goes into.
  std::uint32_t getTimeInSeconds() const;
  void setTime(std::uint32_t newDays, std::uint32_t newHours, std::uint32_t newMinutes,
               std::uint32_t newSeconds);
  void setTimeFromSeconds(std::uint32_t count);
  // A passed quiz sends the zoo to the next morning.
  void setTimeAfterQuizzSuccess();
  // Moves the clock on; hours and days roll over.
  void addSeconds(std::uint32_t amount) { setTimeFromSeconds(getTimeInSeconds() + amount); }
};

}  // namespace game
