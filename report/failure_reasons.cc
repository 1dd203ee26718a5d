#include "report/failure_reasons.h"

#include "console/cp437.h"

namespace agendo::report {
namespace {

constexpr std::string_view kIndent = "      ";
constexpr std::size_t kScreenColumns = 80;

std::string PathFolderCount(std::size_t count) {
  if (count == 0) return "in no folder of PATH";
  return "in the " + std::to_string(count) + (count == 1 ? " folder" : " folders") + " of PATH";
}

}  // namespace

std::string TableNotFoundReason(std::string_view name, const SearchPlaces& places) {
  // Two lines at most, so that the usage screen after them leaves the
  // design's line in view on 25 rows: the PATH folders are counted, and the
  // program's folder is left out when the line would not fit.
  const std::string count = PathFolderCount(places.PathFolders().size());
  std::string out = std::string(kIndent) + "Searched: as named";
  if (!places.programDir.empty()) {
    const std::string beside =
        out + ", beside agendo (" + console::ShowOutsideText(places.programDir) + ") and " + count;
    out = beside.size() <= kScreenColumns ? beside : out + ", beside agendo and " + count;
  } else {
    out += " and " + count;
  }
  out += '\n';
  const std::string unixName = DosToUnixPath(name);
  if (unixName != name) {
    out += std::string(kIndent) + "Read as " + console::ShowOutsideText(unixName) +
           "; name it with /C FILE or set it with agenset";
  } else {
    out += std::string(kIndent) + "Name the table with /C FILE, or set it with agenset";
  }
  return out;
}

}  // namespace agendo::report
