// Ending a run early. A stop is a fatal condition the program foresees: its explanatory lines
// are on the console, then the stop text alone on its line, exit status 1. A failure is a
// read, write or open nobody expected to fail (rec::Failure): reported on standard error,
// exit status 2.
#pragma once

#include <string>
#include <string_view>

struct Run;

inline constexpr std::string_view kStopRulesMissing = "Program aborted in Velmox @127";
inline constexpr std::string_view kStopRulesOpen = "program aborted @ 166";
inline constexpr std::string_view kStopLakeStorage = "Warning: error with allocation of area12a arrays in vrm9";
inline constexpr std::string_view kStopRulesReopen = "Program aborted @ 276";
inline constexpr std::string_view kStopRulesRead = "Tarnex aborted at line 264";
inline constexpr std::string_view kStopTooManyLakes = "Program aborted: too many lakes";
inline constexpr std::string_view kStopBadSubBasin = "Program aborted: bad sub_basin_lakes.txt";
inline constexpr std::string_view kStopValueArray = "Warning: error with allocation of outarray ";
inline constexpr std::string_view kStopOutputOpen = "in write_r2c @ 83";

struct Stop {
  std::string text;
};

// Writes the stop text on the console and ends the run (throws Stop, caught by the entry point).
// The console tells a stop among the banner and the questions, and a script that sends
// standard output away keeps none of it: with a cause, one line on standard error,
// "tarnex: stopped: " and the cause with what to do, comes right before the stop text.
// Without one, the phase has said why on standard error already.
[[noreturn]] void stop_run(Run& run, std::string_view text);
[[noreturn]] void stop_run(Run& run, std::string_view text, std::string_view cause);

// Ends the run with a failure report on standard error (throws rec::Failure).
[[noreturn]] void fail_run(std::string message);

// A line on standard error while the run goes on, or before it stops: "tarnex: " and the text,
// or with warn_run "tarnex: warning: " and the text. The console is written out first, so that
// where both go to one place the lines keep their order.
void say_run(Run& run, std::string_view text);
void warn_run(Run& run, std::string_view text);
