/*
 * Reads one numeric option and accepts it only within the option's inclusive range. A value it
 * refuses is reported through *problem, in Italian.
 */
#include "tool/number_options.h"

#include "tool/decimal.h"

namespace scenario::tool {

std::optional<double> number_value(const arguments& args, const number_option& option, std::string* problem) {
  const auto text = args.value(option.name);
  if (!text) return std::nullopt;
  const auto v = read_decimal(*text);
  // Text that is no number and a number out of range get the same message, naming the option, its
  // range, its unit and the text given.
  if (!v || *v < option.least || *v > option.most) {
    *problem = option_with_alias(option.name) + " vuole un numero da " + short_decimal(option.least, 2) + " a " +
               short_decimal(option.most, 2) + " (" + option.unit + "), non \"" + *text + "\"";
    return std::nullopt;
  }
  return v;
}

}  // namespace scenario::tool
