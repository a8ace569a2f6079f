// The speed ranks of the line's boards and of the train: how fast a rank
// may run through a curve of a given radius, and the check of the
// maximum-speed boards against the curves each covers.
//
// With 160 mm of cant, a rank's uncompensated lateral acceleration (A 0.6,
// B 0.8, C 1.0 m/s2) gives V = c sqrt(R), V in km/h, R in m, with the
// published coefficients c = 4.6 (A), 4.9 (B), 5.15 (C); 4.6 is the Italian
// operating coefficient for ordinary trains. R = 300 m: 80, 85, 89 km/h.
#ifndef TOOL_RAILWAY_SPEED_RANKS_H_
#define TOOL_RAILWAY_SPEED_RANKS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/findings.h"
#include "model/loader.h"

namespace scenario::tool {

enum class speed_rank { a, b, c };

inline constexpr speed_rank kSpeedRanks[] = {speed_rank::a, speed_rank::b, speed_rank::c};

// "A", "B", "C".
const char* rank_letter(speed_rank rank);
// The coefficient c of V = c sqrt(R).
double rank_coefficient(speed_rank rank);
// The coefficient as the user reads it: "4,6", "5,15".
std::string rank_coefficient_words(speed_rank rank);
// The uncompensated lateral acceleration the coefficient stands for, m/s2.
double rank_lateral_acceleration(speed_rank rank);
// The most the rank allows on a curve of `radius` metres, in whole km/h
// (nearest): 80 for rank A at 300 m.
double rank_curve_speed(speed_rank rank, double radius);

// "A", "b", ...: the rank; anything else: none.
std::optional<speed_rank> parse_speed_rank(const std::string& text);

// The radius in metres of a whole curve record, from its key's digit;
// none for another record or a key without a digit from 1 to 6.
std::optional<double> curve_radius(const loaded_record& r);

// Every maximum-speed board ("indicatori_vmax") one of whose rank speeds
// is above what that rank allows on a curve the board covers: from the
// board up to the next board, or to `route_length`. One warning per board,
// at its record, naming each rank it shows too fast and the tightest curve.
std::vector<load_warning> board_speed_findings(const std::vector<loaded_record>& records, int64_t route_length);

}  // namespace scenario::tool

#endif  // TOOL_RAILWAY_SPEED_RANKS_H_
