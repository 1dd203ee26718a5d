#include "report/failure_reasons.h"

#include "console/cp437.h"

namespace agendo::report {
namespace {

constexpr std::string_view kIndent = "      ";
constexpr std::size_t kScreenColumns = 80;

// "in the 12 folders of PATH", or briefly "12 PATH folders".
std::string PathFolderCount(std::size_t count, bool brief) {
  if (count == 0) return brief ? "no PATH folder" : "in no folder of PATH";
  const std::string n = std::to_string(count);
  const std::string folders = count == 1 ? "folder" : "folders";
  return brief ? n + " PATH " + folders : "in the " + n + " " + folders + " of PATH";
}

// Where the table was looked for, in one line of the screen's width: the
// PATH folders counted; a program folder too long for the full form is
// named in a shorter one, or left out.
std::string SearchedLine(const SearchPlaces& places) {
  const std::size_t count = places.PathFolders().size();
  const std::string searched = std::string(kIndent) + "Searched: as named";
  if (places.programDir.empty()) return searched + " and " + PathFolderCount(count, false);
  const std::string beside =
      searched + ", beside agendo (" + console::ShowOutsideText(places.programDir) + ")";
  for (const std::string& form : {beside + " and " + PathFolderCount(count, false),
                                  beside + ", " + PathFolderCount(count, true)}) {
    if (form.size() <= kScreenColumns) return form;
  }
  return searched + ", beside agendo and " + PathFolderCount(count, false);
}

}  // namespace

std::string TableNotFoundReason(std::string_view name, const SearchPlaces& places) {
  // Two lines at most, so that the usage screen after them leaves the
  // design's line in view on 25 rows.
  std::string out = SearchedLine(places) + '\n';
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
