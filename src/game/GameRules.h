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

// --- the panels that speak ---
// An animal is greeted on its first this many game days.
inline constexpr std::uint32_t GREETING_DAYS = 6;
// How long the greeting waits before it fades in.
inline constexpr double GREETING_DELAY_MS = 100;

}  // namespace game::rules

// --- the care scene ---
namespace game::rules {

// The shower is offered once cleanliness falls below this.
inline constexpr std::uint32_t SHOWER_BELOW_CLEAN = 80;
// Sleep is offered once wakefulness is at or below this.
inline constexpr std::uint32_t SLEEP_AT_WAKEFULNESS = 10;
// A play pays coins every time and stars once a day, and takes a game hour
// plus a minute; the first shower of a day pays stars.
inline constexpr double PLAY_COINS = 25;
inline constexpr double PLAY_STARS = 10;
inline constexpr std::uint32_t PLAY_GAME_SECONDS = 3600;
inline constexpr std::uint32_t PLAY_EXTRA_GAME_SECONDS = 60;
inline constexpr double SHOWER_STARS = 7;
// A tap on the star gauge's icon adds this; at the full count the quiz opens.
inline constexpr std::uint32_t STAR_TAP = 5;
inline constexpr double QUIZ_STARS = 100;
inline constexpr double MAX_COINS = 1000;
inline constexpr double MAX_VALUE = 100;

}  // namespace game::rules
