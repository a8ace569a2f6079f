// Test support for the import: an OSM XML extract put together node by
// node, and the words and files of one import.
#ifndef TOOL_IMPORT_OSM_XML_TESTING_H_
#define TOOL_IMPORT_OSM_XML_TESTING_H_

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace scenario::tool::import::testing {

// An OSM XML extract put together node by node.
class osm_xml {
 public:
  // Takes the next id from the counter that way also uses, so node and way ids never collide; the
  // returned id is what a later way call refers to.
  int64_t node(double lat, double lon, const std::map<std::string, std::string>& tags = {}) {
    const int64_t id = next_++;
    text_ << "<node id=\"" << id << "\" lat=\"" << lat << "\" lon=\"" << lon << "\" version=\"1\">";
    for (const auto& [k, v] : tags) text_ << "<tag k=\"" << k << "\" v=\"" << v << "\"/>";
    text_ << "</node>\n";
    return id;
  }
  // Nodes every `step` degrees of longitude along a parallel.
  std::vector<int64_t> row(double lat, double lon_from, double lon_to, double step) {
    std::vector<int64_t> ids;
    // The bound is padded by half a step so floating-point drift still includes the last node:
    // row(45, 9, 9.2, 0.1) gives nodes at 9, 9.1 and 9.2.
    for (double lon = lon_from; lon <= lon_to + step / 2; lon += step) ids.push_back(node(lat, lon));
    return ids;
  }
  void way(const std::vector<int64_t>& nodes, std::map<std::string, std::string> tags) {
    // emplace keeps a railway tag the caller already gave, so railway=rail is only the default.
    tags.emplace("railway", "rail");
    // Ways go to a stream of their own so write puts every node before every way, whatever order
    // node and way were called in.
    ways_ << "<way id=\"" << next_++ << "\" version=\"1\">";
    for (int64_t n : nodes) ways_ << "<nd ref=\"" << n << "\"/>";
    for (const auto& [k, v] : tags) ways_ << "<tag k=\"" << k << "\" v=\"" << v << "\"/>";
    ways_ << "</way>\n";
  }
  void write(const std::string& path) const {
    std::ofstream f(path);
    f << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<osm version=\"0.6\">\n" << text_.str() << ways_.str()
      << "</osm>\n";
  }

 private:
  int64_t next_ = 1;
  std::ostringstream text_;
  std::ostringstream ways_;
};

// Both ends are included: slice(ids, 2, 4) gives three ids. `to` must be below v.size().
inline std::vector<int64_t> slice(const std::vector<int64_t>& v, size_t from, size_t to) {
  return {v.begin() + static_cast<ptrdiff_t>(from), v.begin() + static_cast<ptrdiff_t>(to) + 1};
}

inline std::string read_bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline std::vector<std::string> import_words(const std::string& extract, const std::string& from, const std::string& to,
                                      const std::string& out) {
  // The command-line words of one import, with the route and train fixed.
  return {extract, "--from", from, "--to", to, "--route", "Prova", "--train", "1", "-o", out};
}

}  // namespace scenario::tool::import::testing

#endif  // TOOL_IMPORT_OSM_XML_TESTING_H_
