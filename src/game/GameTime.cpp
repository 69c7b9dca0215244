/*
 * Converts between the clock's four fields and one count of game seconds, which is how time is
 * added and carried over.
 */
#include "game/GameTime.h"

namespace game {

std::uint32_t GameTime::getTimeInSeconds() const {
  return seconds + 60u * minutes + 3600u * hours + SECONDS_IN_DAY * days;
}

void GameTime::setTime(std::uint32_t newDays, std::uint32_t newHours, std::uint32_t newMinutes,
                       std::uint32_t newSeconds) {
  days = newDays;
  hours = newHours;
  minutes = newMinutes;
  seconds = newSeconds;
}

void GameTime::setTimeFromSeconds(std::uint32_t count) {
  // For 200000: 2 days leave 27200, 7 hours leave 2000, 33 minutes leave 20 seconds.
  days = count / SECONDS_IN_DAY;
  const std::uint32_t r = count - SECONDS_IN_DAY * days;
  hours = r / 3600;
  const std::uint32_t q = r - 3600 * hours;
  minutes = q / 60;
  seconds = q - 60 * minutes;
}

void GameTime::setTimeAfterQuizzSuccess() {
  setTime(days + 1, 6, 0, 0);
}

}  // namespace game
