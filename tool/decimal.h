// Numbers for people: every human-readable output of the tool (messages,
// summaries, tables, labels) writes a number with a decimal comma, through
// these functions, and every option that takes a number reads a comma or a
// point. JSON keeps numbers as numbers; SVG coordinates are written by
// svg_writer's `number`.
#ifndef TOOL_DECIMAL_H_
#define TOOL_DECIMAL_H_

#include <optional>
#include <string>
#include <string_view>

namespace scenario::tool {

// `v` with exactly `decimals` decimals: "71,4", "2,450"; "-0" is "0".
std::string decimal_comma(double v, int decimals);

// `v` with at most `decimals` decimals and no trailing zeros: "4,6", "3".
std::string short_decimal(double v, int decimals);

// A finite number written with a decimal comma or point ("1,5", "1.5",
// "-2"); nullopt for anything else, a blank or a second sign included.
std::optional<double> read_decimal(std::string_view text);

}  // namespace scenario::tool

#endif  // TOOL_DECIMAL_H_
