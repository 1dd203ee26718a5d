// How a run ends when a step cannot go on. Library code returns these values
// after writing its messages; only a program's main ends the process.
#pragma once

namespace agendo {

enum ExitStatus : int {
  ExitReport = 0,      // a report was written, or the usage screen was asked for
  ExitNothingFound = 1,  // a search found nothing; agenset: the form was cancelled
  ExitError = 2,       // every error end
};

struct RunEnd {
  int status = ExitError;
};

}  // namespace agendo
