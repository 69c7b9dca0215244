#pragma once

#include <cstdint>

// The zoo's rules of care in one place: the hours and amounts of the need
// schedule, the weights of the mood and where the game clock stands. Tuning the
// game means changing these, never a bare number in the code that uses them.
namespace game::rules {

// --- the game clock ---
// One real second is one game minute.
inline constexpr std::uint32_t GAME_SECONDS_PER_TICK = 60;
inline constexpr std::uint32_t GAME_SECONDS_PER_HOUR = 3600;
// The clock's place on the canvas: centred at the top.
inline constexpr double CLOCK_X = 800;
inline constexpr double CLOCK_Y = 50;

// --- the day ---
// A new day starts at this hour: coins, the greeting, the animal wakes up.
inline constexpr int MORNING_HOUR = 6;
// From this hour until the morning the animal is put to sleep.
inline constexpr std::uint32_t BEDTIME_HOUR = 18;
// Wakefulness falls from 100 at the morning to 0 over this many hours.
inline constexpr double WAKEFUL_HOURS = 12;
inline constexpr std::uint32_t NEW_DAY_COINS = 200;

// --- meals ---
// The two meals of a day fall due at these hours; the hunger notice comes one
// hour later if the meal is still due.
inline constexpr int FIRST_MEAL_HOUR = 10;
inline constexpr int SECOND_MEAL_HOUR = 16;
inline constexpr int HUNGER_NOTICE_DELAY_HOURS = 1;
// What a meal falling due takes from satiety.
inline constexpr double MEAL_DUE_SATIETY_LOSS = 50;

// --- cleanliness ---
// What every game hour takes from cleanliness.
inline constexpr std::uint32_t HOURLY_DIRT = 4;

// --- mood ---
// Cleanliness, satiety and wakefulness each weigh this much (of 100) in the
// mood; a play in the day adds the same.
inline constexpr double MOOD_WEIGHT = 25;
inline constexpr double MOOD_PLAY_BONUS = 25;

}  // namespace game::rules
