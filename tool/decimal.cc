/*
 * Numbers are written through printf with a fixed number of decimals and the point swapped for a
 * comma, and read back through strtod after any comma is turned into a point.
 */
#include "tool/decimal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace scenario::tool {
namespace {

std::string with_comma(std::string s) {
  if (const size_t dot = s.find('.'); dot != std::string::npos) s[dot] = ',';
  // A value that rounds to zero is written without a sign.
  if (s[0] == '-' && s.find_first_not_of("0,", 1) == std::string::npos) s.erase(0, 1);
  return s;
}

}  // namespace

std::string decimal_comma(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return with_comma(buf);
}

std::string short_decimal(double v, int decimals) {
  std::string s = decimal_comma(v, decimals);
  if (s.find(',') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == ',') s.pop_back();
  }
  return s;
}

std::optional<double> read_decimal(std::string_view text) {
  std::string s(text);
  // Blanks are refused outright, because strtod would skip leading whitespace and accept " 1,5".
  if (s.empty() || s.find_first_of(" \t\r\n") != std::string::npos) return std::nullopt;
  if (s.find_first_not_of("+-0123456789.,") != std::string::npos) return std::nullopt;
  for (char& c : s) {
    if (c == ',') c = '.';
  }
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // `end` must reach the end of the text: "1,5,2" becomes "1.5.2" and stops at the second point,
  // and "+-2" stops at once, so both are refused; isfinite refuses a value too large for a double.
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace scenario::tool
