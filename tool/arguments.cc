/*
 * Turns the tool's command line into positional words, options with a value, and flags.
 * parse_arguments reads the words once, left to right, and maps each Italian option name to its
 * English one before checking it, so both spellings count as the same option. option_with_alias
 * reads the same table in the other direction to build messages.
 */
#include "tool/arguments.h"

namespace scenario::tool {

const std::map<std::string, std::string>& italian_option_names() {
  // A function-local static, built on the first call and shared by parse_arguments and
  // option_with_alias.
  static const std::map<std::string, std::string> names = {
      {"--sosta", "--dwell"},   {"--margine", "--margin"},        {"--passo", "--step"},
      {"--potenza", "--power"}, {"--accelerazione", "--acceleration"}, {"--chilometrica", "--kilometres"},
      {"--da", "--from-m"},     {"--a", "--to-m"},                {"--rango", "--rank"},
  };
  return names;
}

std::string option_with_alias(const std::string& option) {
  // Searched by value, since the table is keyed by the Italian name. For example, "--dwell" gives
  // "--dwell (o --sosta)", and an option with no alias comes back unchanged.
  for (const auto& [italian, english] : italian_option_names()) {
    if (english == option) return option + " (o " + italian + ")";
  }
  return option;
}

std::optional<std::string> arguments::value(const std::string& name) const {
  const auto it = values.find(name);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

std::optional<arguments> parse_arguments(const std::vector<std::string>& args, const std::set<std::string>& with_value,
                                         const std::set<std::string>& switches, std::string* error) {
  arguments parsed;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    // "-" alone is a word (standard output where a file is asked for).
    if (a.size() < 2 || a[0] != '-') {
      parsed.positional.push_back(a);
      continue;
    }
    if (a == "-h") a = "--help";
    std::optional<std::string> value;
    const size_t equals = a.find('=');
    // Only long options split at the first '='. "--dwell=30" becomes "--dwell" with value "30",
    // and "--dwell=" gives an empty value.
    if (a.compare(0, 2, "--") == 0 && equals != std::string::npos) {
      value = a.substr(equals + 1);
      a = a.substr(0, equals);
    }
    if (const auto alias = italian_option_names().find(a); alias != italian_option_names().end()) {
      a = alias->second;
    }
    // This check comes after alias mapping, so "--sosta 5 --dwell 6" counts as a repetition.
    if (parsed.values.count(a) != 0 || parsed.flags.count(a) != 0) {
      *error = "l'opzione " + option_with_alias(a) + " e' data due volte";
      return std::nullopt;
    }
    if (with_value.count(a) != 0) {
      if (!value) {
        if (i + 1 >= args.size()) {
          *error = "all'opzione " + a + " manca il valore";
          return std::nullopt;
        }
        // The next word is taken whatever it is, even when it starts with '-'.
        value = args[++i];
      }
      parsed.values[a] = *value;
    } else if (switches.count(a) != 0 && !value) {
      parsed.flags.insert(a);
    } else if (switches.count(a) != 0) {
      *error = "l'opzione " + a + " non prende un valore";
      return std::nullopt;
    } else {
      *error = "opzione sconosciuta: " + args[i];
      return std::nullopt;
    }
  }
  return parsed;
}

}  // namespace scenario::tool
