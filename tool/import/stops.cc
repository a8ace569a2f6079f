/*
 * Reads the places asked for on the command line: a word that is two numbers becomes a point,
 * checked for range by point_problem, and any other word is looked up as a stop name. Names are
 * compared after fold_name, whole-name matches first and whole-word matches otherwise, and
 * nearest_names ranks the distinct stop names by edit distance for suggestions. parse_point asks
 * point_problem first, so two numbers out of range give no point.
 */
#include "tool/import/stops.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <set>
#include <utility>

#include "model/key_names.h"
#include "tool/import/names.h"

namespace scenario::tool::import {
namespace {

std::optional<double> number(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // from_chars takes no leading '+', so a single one is dropped here; "+-3" keeps it and then
  // fails, as nothing is read.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be read: "45.1x" fails. Empty text reads nothing, which is then refused by
  // the error check below.
  if (end != text.data() + text.size()) return std::nullopt;
  // A number too large for a double is still a number, and out of range.
  if (ec == std::errc::result_out_of_range) return std::numeric_limits<double>::infinity();
  if (ec != std::errc()) return std::nullopt;
  return v;
}

// Latitude and longitude as written: two numbers with a comma, a
// semicolon or blanks between them ("43.7389,7.4196", "43.7389 7.4196").
std::optional<std::pair<double, double>> two_numbers(std::string_view word) {
  size_t cut = word.find_first_of(",;");
  // When no comma or semicolon is found, npos + 1 wraps to 0, but both values are replaced just
  // below.
  size_t after = cut + 1;
  if (cut == std::string_view::npos) {
    const size_t first = word.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    // The cut falls at the first blank after leading blanks: " 43.7 7.4" cuts at index 5, and
    // number trims the blanks left on either side.
    cut = word.find(' ', first);
    if (cut == std::string_view::npos) return std::nullopt;
    after = cut;
  }
  const auto lat = number(word.substr(0, cut));
  const auto lon = number(word.substr(after));
  if (!lat || !lon) return std::nullopt;
  return std::pair{*lat, *lon};
}

}  // namespace

std::optional<geo_point> parse_point(std::string_view word) {
  if (point_problem(word)) return std::nullopt;
  const auto numbers = two_numbers(word);
  if (!numbers) return std::nullopt;
  // geo_point takes longitude first, while the pair holds latitude first.
  return geo_point{numbers->second, numbers->first};
}

std::optional<std::string> point_problem(std::string_view word) {
  const auto numbers = two_numbers(word);
  // Returning no problem here lets the caller treat the word as a name.
  if (!numbers) return std::nullopt;  // a name, perhaps with a comma in it
  const double* lat = &numbers->first;
  const double* lon = &numbers->second;
  // Written so that NaN fails too.
  if (!(*lat >= -90 && *lat <= 90)) {
    return "\"" + std::string(word) + "\": la latitudine deve essere un numero di gradi da -90 a 90";
  }
  if (!(*lon >= -180 && *lon <= 180)) {
    return "\"" + std::string(word) + "\": la longitudine deve essere un numero di gradi da -180 a 180";
  }
  return std::nullopt;
}

std::vector<const stop_node*> match_stops(const std::vector<stop_node>& stops, std::string_view name) {
  const std::string wanted = fold_name(name);
  std::vector<const stop_node*> whole, words;
  // An empty folded name finds no stops rather than all of them.
  if (wanted.empty()) return whole;
  // Spaces on both sides make it match only whole words: "ab" matches "x ab y" but not "xab y".
  const std::string padded = " " + wanted + " ";
  for (const stop_node& s : stops) {
    const std::string folded = fold_name(s.name);
    if (folded == wanted) {
      whole.push_back(&s);
    } else if ((" " + folded + " ").find(padded) != std::string::npos) {
      words.push_back(&s);
    }
  }
  return whole.empty() ? words : whole;
}

std::vector<std::string> nearest_names(const std::vector<stop_node>& stops, std::string_view name, size_t count) {
  const std::string wanted = fold_name(name);
  std::set<std::pair<size_t, std::string>> ranked;
  std::set<std::string> seen;
  for (const stop_node& s : stops) {
    // Stops sharing a name are ranked once, by the first of them.
    if (!seen.insert(s.name).second) continue;
    ranked.insert({edit_distance(wanted, fold_name(s.name)), s.name});
  }
  std::vector<std::string> out;
  // The set orders by distance and then by name, so names equally close come out alphabetically.
  for (const auto& [distance, n] : ranked) {
    if (out.size() == count) break;
    out.push_back(n);
  }
  return out;
}

}  // namespace scenario::tool::import
