// The exit statuses of agendo, agenset and mkappdb, and how a run ends when
// a step cannot go on. Library code returns these values after writing its
// messages; only a program's main ends the process.
#pragma once

namespace agendo {

enum ExitStatus : int {
  ExitDone = 0,          // agenset: the defaults were stored or shown; mkappdb: written
  ExitReport = 0,        // agendo: a report was written, or the usage screen was asked for
  ExitNothingFound = 1,  // agendo: a search found nothing
  ExitCancelled = 1,     // agenset: the form was cancelled
  ExitError = 2,         // every error end of each program
};

struct RunEnd {
  int status = ExitError;
};

}  // namespace agendo
