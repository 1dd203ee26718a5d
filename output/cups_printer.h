// Print queues of a CUPS server as the printer "LPT1", through libcups,
// which is loaded only when a queue is first asked about (cups_library.h).
// Without it a queue is not ready, and the default destination falls back to
// its device.
//
// The server is the one libcups names: CUPS_SERVER, else client.conf, else
// the local socket or localhost:631. Every question opens a connection of its
// own with short time limits, so a server that is missing or does not answer
// makes the printer "not ready" instead of holding up the run. No password is
// ever asked for on the terminal.
//
// A queue is ready when it exists, is not stopped and accepts jobs. The report
// is held in memory and goes to the queue as one job, titled with the job
// title, when the channel closes (JobFormat says in which form).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "output/cups_library.h"
#include "output/printer.h"

namespace agendo::output {

struct CupsSettings {
  int connectMilliseconds = 3000;
  double answerSeconds = 5;  // for each wait on the server's answer
  std::string library{LibcupsFile};
};

// The queue of that name. A name CUPS could not have (empty, longer than 127
// bytes, or holding a blank, a control character, '/', '\\', '?', '#', a
// quote or an apostrophe) is never ready and cannot be opened.
std::unique_ptr<PrinterTarget> MakeQueuePrinter(std::string queue, CupsSettings settings = {});

// The default destination of the server (LPDEST, PRINTER, lpoptions or the
// server's own default), looked up again at every readiness check; the
// device at fallbackPath when no server answers or it names no default.
std::unique_ptr<PrinterTarget> MakeDefaultPrinter(std::string fallbackPath,
                                                  CupsSettings settings = {});

bool IsQueueName(std::string_view name);

// How a report is sent. Text is rendered by CUPS for the queue's printer; a
// raw job reaches the printer untouched. Text when every byte is printable
// (0x20-0x7E or 0x80-0xFF), a tab, CR, LF or form feed; raw as soon as a
// control code is in it (an escape sequence in PrinterSetup or PrinterReset).
enum class JobFormat { Text, Raw };
JobFormat ChooseJobFormat(std::string_view report);

// The document of a text job: CUPS reads text as UTF-8, so the code page 437
// characters 0x80-0xFF become their Unicode characters; all else stays.
std::string TextJobDocument(std::string_view report);

}  // namespace agendo::output
