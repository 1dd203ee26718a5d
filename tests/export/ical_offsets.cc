// libical's own reading of a VTIMEZONE, for zones_check.py: the first
// VTIMEZONE of FILE, then for each line of standard input
//   u SECONDS           the offset at that UTC instant
//   l YYYYMMDDTHHMMSS   the UTC instant libical gives that wall time
// one number a line.
#include <libical/ical.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: ical_offsets FILE < queries\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  icalcomponent* cal = icalparser_parse_string(text.str().c_str());
  icalcomponent* vtz =
      cal == nullptr ? nullptr : icalcomponent_get_first_component(cal, ICAL_VTIMEZONE_COMPONENT);
  if (vtz == nullptr) {
    std::cerr << "no VTIMEZONE in " << argv[1] << "\n";
    return 1;
  }
  icaltimezone* zone = icaltimezone_new();
  icaltimezone_set_component(zone, icalcomponent_new_clone(vtz));
  icaltimezone* utc = icaltimezone_get_utc_timezone();
  std::string kind, value;
  while (std::cin >> kind >> value) {
    if (kind == "u") {
      icaltimetype t = icaltime_from_timet_with_zone(std::stoll(value), 0, utc);
      int daylight = 0;
      std::cout << icaltimezone_get_utc_offset_of_utc_time(zone, &t, &daylight) << "\n";
    } else {
      icaltimetype t = icaltime_from_string(value.c_str());
      std::cout << icaltime_as_timet_with_zone(t, zone) << "\n";
    }
  }
  icaltimezone_free(zone, 1);
  icalcomponent_free(cal);
  return 0;
}
