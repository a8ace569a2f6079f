/*
 * Turns shapes and text into SVG elements, one per line, appended to svg_writer::out. Every
 * coordinate passes through number() so that it is written in short form. Attribute strings and
 * text go in as given, so callers escape text first with xml_text or xml_escaped. text_width gives
 * a per-character estimate of width for callers that place labels.
 */
#include "tool/map/svg_writer.h"

#include <algorithm>
#include <cstdio>

#include "model/ansi_text.h"

namespace scenario::tool {
namespace {

std::string points_attr(const std::vector<map_point>& points) {
  std::string out;
  for (size_t i = 0; i < points.size(); ++i) {
    if (i != 0) out += ' ';
    // The points attribute reads as "x,y x,y …".
    out += number(points[i].x) + "," + number(points[i].y);
  }
  return out;
}

}  // namespace

std::string number(double v, int decimals) {
  char buf[48];
  // Prints fixed decimals, then trims; e.g. 3.50 → "3.5", 2.0 → "2", and -0.04 at one decimal
  // prints "-0.0", trimmed to "-0" and written as "0".
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  // Trimming happens only after a decimal point, so 100 at zero decimals keeps its zeros.
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

std::string xml_text(std::string_view ansi) { return xml_escaped(ansi_to_utf8(ansi)); }

std::string xml_escaped(std::string_view utf8) {
  std::string out;
  for (char ch : utf8) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        // The unsigned cast keeps bytes of 0x80 and above, such as UTF-8 sequences, out of this
        // test, so they pass through unchanged.
        if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t' && ch != '\n') {
          out += ' ';
        } else {
          out += ch;
        }
    }
  }
  return out;
}

double text_width(std::string_view utf8, double font_size, bool bold) {
  double em = 0;
  for (char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    // Only lead bytes add width, so each UTF-8 character counts once.
    if ((c & 0xC0) == 0x80) continue;  // continuation byte
    if (c == 'I' || c == 'J') {
      em += 0.32;
    } else if (c == 'M' || c == 'W') {
      em += 0.95;
    } else if (c >= 'A' && c <= 'Z') {
      em += 0.74;
    } else if (c == 'i' || c == 'l' || c == 'j') {
      em += 0.29;
    } else if (c == 'f' || c == 't' || c == 'r') {
      em += 0.40;
    } else if (c == 'm' || c == 'w') {
      em += 0.95;
    } else if (c >= 'a' && c <= 'z') {
      em += 0.62;
    } else if (c >= '0' && c <= '9') {
      em += 0.64;
    } else if (c == ' ' || c == '.' || c == ',' || c == '\'' || c == ':') {
      em += 0.33;
    } else if (c == '(' || c == ')') {
      em += 0.40;
    } else {
      em += 0.70;
    }
  }
  // E.g. "+12" at 10.5: 0.70 + 0.64 + 0.64 = 1.98 em, about 20.8 units; bold adds 10%.
  return em * font_size * (bold ? 1.1 : 1.0);
}

void svg_writer::line(map_point a, map_point b, const std::string& attrs) {
  out += "<line x1=\"" + number(a.x) + "\" y1=\"" + number(a.y) + "\" x2=\"" + number(b.x) + "\" y2=\"" + number(b.y) +
         "\" " + attrs + "/>\n";
}

void svg_writer::polyline(const std::vector<map_point>& points, const std::string& attrs) {
  out += "<polyline points=\"" + points_attr(points) + "\" " + attrs + "/>\n";
}

void svg_writer::polygon(const std::vector<map_point>& points, const std::string& attrs) {
  out += "<polygon points=\"" + points_attr(points) + "\" " + attrs + "/>\n";
}

void svg_writer::rect(const map_box& b, const std::string& attrs) {
  out += "<rect x=\"" + number(b.x0) + "\" y=\"" + number(b.y0) + "\" width=\"" + number(b.x1 - b.x0) + "\" height=\"" +
         number(b.y1 - b.y0) + "\" " + attrs + "/>\n";
}

void svg_writer::circle(map_point c, double r, const std::string& attrs) {
  out += "<circle cx=\"" + number(c.x) + "\" cy=\"" + number(c.y) + "\" r=\"" + number(r) + "\" " + attrs + "/>\n";
}

void svg_writer::text(map_point at, const std::string& utf8, const std::string& attrs) {
  // Neither the text nor the attributes are escaped here.
  out += "<text x=\"" + number(at.x) + "\" y=\"" + number(at.y) + "\" " + attrs + ">" + utf8 + "</text>\n";
}

}  // namespace scenario::tool
