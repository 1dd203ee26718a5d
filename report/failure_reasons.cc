/*
 * Builds the text from the name as given and the same SearchPlaces data that describes the search,
 * leaving out places that are not set.
 */
#include "report/failure_reasons.h"

namespace agendo::report {
namespace {

constexpr std::string_view kIndent = "      ";

}  // namespace

std::string TableNotFoundReason(std::string_view name, const SearchPlaces& places) {
  std::string out = std::string(kIndent) + "Looked for: " + std::string(name);
  const std::string unixName = DosToUnixPath(name);
  // The converted name is shown only where it differs: \SK2\APP.DB adds "(read as /SK2/APP.DB)",
  // while APP.DB adds nothing.
  if (unixName != name) out += " (read as " + unixName + ")";
  out += '\n';
  out += std::string(kIndent) + "Searched: as named";
  if (!places.programDir.empty()) out += "; in the program's folder " + places.programDir;
  const std::vector<std::string> folders = places.PathFolders();
  if (folders.empty()) {
    out += "; no PATH folders";
  } else {
    out += "; in each PATH folder:";
    // A space follows the colon before the first folder, a comma before later ones.
    for (std::size_t i = 0; i < folders.size(); ++i) out += (i == 0 ? " " : ", ") + folders[i];
  }
  out += '\n';
  out += std::string(kIndent) + "name the table with /C FILE, or set it with agenset";
  return out;
}

}  // namespace agendo::report
