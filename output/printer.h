// The printer ("LPT1"), chosen by the environment variable AGENDO_PRINTER:
//   - a path (it begins with '/'): that device or file;
//   - any other text: the CUPS print queue of that name;
//   - unset or empty: the default CUPS destination when a CUPS server
//     answers and names one, otherwise /dev/lp0.
// The report reaches it through PrinterTarget; the device target lives here,
// the print queues in cups_printer.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/status.h"

namespace agendo::output {

inline constexpr std::string_view PrinterVariable = "AGENDO_PRINTER";
inline constexpr std::string_view DefaultPrinterPath = "/dev/lp0";

// A printer that cannot take the report now; the message names the printer
// (its path, "Print Queue " and its name, or the default CUPS destination)
// and the reason.
inline Status NotReady(std::string reason) { return {ErrorCode::NotReady, std::move(reason)}; }

class PrinterTarget {
 public:
  virtual ~PrinterTarget() = default;
  // What the target is, for messages (the path, or "Print Queue " and its name).
  virtual std::string Name() const = 0;
  // Ready to print: not busy, selected and no error (a print queue: there,
  // not stopped and accepting jobs); else NotReady.
  virtual Status Ready() = 0;
  // On a failure the message names the target and the reason.
  virtual Status Open() = 0;
  // The bytes as they are (code page 437, line ends already in them).
  virtual void Write(std::string_view bytes) = 0;
  // Sends what is still held; a failure when that or an earlier write failed.
  // A print queue takes the whole report here, as one job.
  virtual Status Close() = 0;
  // The title of the print job (code page 437); devices have no use for it.
  virtual void SetJobTitle(std::string_view /*title*/) {}
  // The CUPS queue the report goes to, for the line after the routing
  // message; empty for a device.
  virtual std::string QueueName() const { return {}; }
};

// What AGENDO_PRINTER asks for.
struct PrinterChoice {
  enum class Kind { Device, Queue, DefaultQueue };
  Kind kind = Kind::DefaultQueue;
  std::string name;  // the path or the queue name; empty for DefaultQueue
};
PrinterChoice ChoosePrinter();

// AGENDO_PRINTER as it is, or /dev/lp0 when it is unset or empty.
std::string PrinterPath();

// A printer device or file at path. A parallel or USB printer device tells
// its state through the LPGETSTATUS status byte; any other path is ready
// when it can be opened for writing, and a file is appended to.
std::unique_ptr<PrinterTarget> MakeDevicePrinter(std::string path);

// The printer of this process: the target ChoosePrinter() names.
std::unique_ptr<PrinterTarget> MakePrinterTarget();

// Whether the printer of this process is ready.
Status PrinterReady();

// The LPGETSTATUS status byte read as ready. The port inverts the busy line,
// so bit 7 set means not busy; bit 4 set is selected, bit 3 set no error.
// USB printers have no busy bit (hasBusyBit false).
bool LpStatusIsReady(std::uint8_t status, bool hasBusyBit);
// Why that status byte is not ready ("busy", "off line", "in error", the
// first that holds); empty when it is.
std::string LpStatusReason(std::uint8_t status, bool hasBusyBit);

}  // namespace agendo::output
