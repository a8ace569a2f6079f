/*
 * Gives each speed rank its letter, coefficient and lateral acceleration from one table, and
 * checks maximum-speed boards against curves. board_speed_findings sorts the boards by position
 * and gives each the stretch up to the next board further on. It finds the tightest whole curve
 * overlapping that stretch through curve_radius, then compares each rank's board speeds with
 * rank_curve_speed for that radius. Every excess is gathered into one warning per board.
 */
#include "tool/railway/speed_ranks.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "model/ansi_text.h"
#include "model/record_fields.h"
#include "tool/decimal.h"
#include "tool/railway/railway_findings.h"

namespace scenario::tool {
namespace {

struct rank_figures {
  speed_rank rank;
  const char* letter;
  double coefficient;
  double lateral_acceleration;  // m/s2
};

// figures_of and parse_speed_rank search this table in order. Parsing compares only the first
// character, so each letter must stay a single distinct character.
constexpr rank_figures kRanks[] = {
    {speed_rank::a, "A", 4.6, 0.6},
    {speed_rank::b, "B", 4.9, 0.8},
    {speed_rank::c, "C", 5.15, 1.0},
};

const rank_figures& figures_of(speed_rank rank) {
  for (const rank_figures& f : kRanks) {
    if (f.rank == rank) return f;
  }
  // A rank missing from the table reads as rank A.
  return kRanks[0];
}

std::string whole(double v) { return std::to_string(std::llround(v)); }

// A field the record lacks reads as 0.
int64_t number(const loaded_record& r, size_t i) { return i < r.numbers.size() ? r.numbers[i] : 0; }

struct covered_curve {
  double radius = 0;
  int64_t start = 0;
};

}  // namespace

const char* rank_letter(speed_rank rank) { return figures_of(rank).letter; }
double rank_coefficient(speed_rank rank) { return figures_of(rank).coefficient; }
double rank_lateral_acceleration(speed_rank rank) { return figures_of(rank).lateral_acceleration; }

std::string rank_coefficient_words(speed_rank rank) { return short_decimal(rank_coefficient(rank), 2); }

double rank_curve_speed(speed_rank rank, double radius) {
  // A negative radius counts as 0 and gives 0 km/h. Rank A at 300 m: 4.6 × 17.32 = 79.7, rounded
  // to 80.
  return std::round(rank_coefficient(rank) * std::sqrt(std::max(radius, 0.0)));
}

std::optional<speed_rank> parse_speed_rank(const std::string& text) {
  if (text.size() != 1) return std::nullopt;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  for (const rank_figures& f : kRanks) {
    if (f.letter[0] == letter) return f.rank;
  }
  return std::nullopt;
}

std::optional<double> curve_radius(const loaded_record& r) {
  if (r.kind != record_object::curve || !r.whole) return std::nullopt;
  const curve_key key = read_curve_key(to_lower_ansi(r.key));
  if (key.curve_class < 1 || key.curve_class > 6) return std::nullopt;
  return 1 / kCurveCurvature[key.curve_class - 1];
}

std::vector<load_warning> board_speed_findings(const std::vector<loaded_record>& records, int64_t route_length) {
  std::vector<const loaded_record*> boards;
  for (const loaded_record& r : records) {
    if (r.kind == record_object::speed_board && r.whole && !r.numbers.empty()) boards.push_back(&r);
  }
  // Stable, so boards at the same metre keep their record order.
  std::stable_sort(boards.begin(), boards.end(),
                   [](const loaded_record* a, const loaded_record* b) { return a->numbers[0] < b->numbers[0]; });
  std::vector<load_warning> out;
  for (size_t i = 0; i < boards.size(); ++i) {
    const loaded_record& board = *boards[i];
    const int64_t from = board.numbers[0];
    // The board holds up to the next board further on, or to the end.
    int64_t to = route_length;
    // Boards at the same metre are passed over, so each board covers up to the next different
    // position.
    for (size_t j = i + 1; j < boards.size(); ++j) {
      if (boards[j]->numbers[0] > from) {
        to = std::min(to, boards[j]->numbers[0]);
        break;
      }
    }
    // The tightest curve with a stretch between the board and its end.
    std::optional<covered_curve> tightest;
    for (const loaded_record& r : records) {
      const auto radius = curve_radius(r);
      if (!radius) continue;
      const int64_t start = number(r, 0), end = start + number(r, 1);
      // Field 0 is the curve's start and field 1 its length. A curve that only touches the stretch
      // at an end, or has no length, is left out.
      if (end <= from || start >= to || end <= start) continue;
      // Strictly smaller, so among equal radii the first curve in record order is named.
      if (!tightest || *radius < tightest->radius) tightest = covered_curve{*radius, start};
    }
    if (!tightest) continue;
    std::string words;
    for (size_t rank_index = 0; rank_index < 3; ++rank_index) {
      const speed_rank rank = kSpeedRanks[rank_index];
      const double allowed = rank_curve_speed(rank, tightest->radius);
      // The first board's speed of the rank, then the second's (0: none).
      for (size_t which = 0; which < 2; ++which) {
        // The first board's rank speeds are fields 1 to 3 and the second's are fields 5 to 7, so
        // rank B reads fields 2 and 6.
        const int64_t speed = number(board, 1 + rank_index + which * 4);
        // A speed of 0, as a missing field gives, is never above the allowed speed, which is never
        // negative, so it raises no warning.
        if (!(static_cast<double>(speed) > allowed)) continue;
        if (!words.empty()) words += "; ";
        words += "in rango " + std::string(rank_letter(rank)) + " il " + (which == 0 ? "primo" : "secondo") +
                 " cartello indica " + std::to_string(speed) + " km/h, ma la curva di raggio " +
                 whole(tightest->radius) + " m da " + std::to_string(tightest->start) +
                 " m ne ammette al massimo " + whole(allowed) + " (" + rank_coefficient_words(rank) +
                 " per la radice del raggio)";
      }
    }
    if (words.empty()) continue;
    out.push_back(warning_at_record(warning_kind::board_too_fast_for_curve, board, words));
  }
  return out;
}

}  // namespace scenario::tool
