// The options that take a number, each defined once with its range and
// unit, so that every command that takes one reads it and refuses it alike.
#ifndef TOOL_NUMBER_OPTIONS_H_
#define TOOL_NUMBER_OPTIONS_H_

#include <optional>
#include <string>

#include "tool/arguments.h"

namespace scenario::tool {

struct number_option {
  const char* name;  // English, as commands and help texts name it
  double least;
  double most;
  const char* unit;
};

inline constexpr number_option kDwellOption{"--dwell", 0, 3600, "secondi di sosta"};
inline constexpr number_option kMarginOption{"--margin", 0, 100, "per cento"};
inline constexpr number_option kStepOption{"--step", 0.1, 100, "metri"};
inline constexpr number_option kAccelerationOption{"--acceleration", 0.05, 5, "m/s2"};
inline constexpr number_option kPowerOption{"--power", 0.5, 100, "kW per tonnellata"};

// The value of `option` in `args`, a decimal comma or point allowed;
// nullopt when it is not given. A value that is no number or lies out of
// the range sets *problem, in Italian.
std::optional<double> number_value(const arguments& args, const number_option& option, std::string* problem);

}  // namespace scenario::tool

#endif  // TOOL_NUMBER_OPTIONS_H_
