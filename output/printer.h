// The printer ("LPT1"): the device or file named by the environment
// variable AGENDO_PRINTER, /dev/lp0 when it is unset or empty. The report
// reaches it through PrinterTarget, so other kinds of printer (a print
// queue) can be added beside the device target.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace agendo::output {

inline constexpr std::string_view PrinterVariable = "AGENDO_PRINTER";
inline constexpr std::string_view DefaultPrinterPath = "/dev/lp0";

class PrinterTarget {
 public:
  virtual ~PrinterTarget() = default;
  // What the target is, for messages (the path).
  virtual std::string Name() const = 0;
  // Ready to print: not busy, selected and no error.
  virtual bool Ready() = 0;
  // Nothing on success, else a message naming the target and the reason.
  virtual std::optional<std::string> Open() = 0;
  // The bytes as they are (code page 437, line ends already in them).
  virtual void Write(std::string_view bytes) = 0;
  // Sends what is still held; a message when that or an earlier write failed.
  virtual std::optional<std::string> Close() = 0;
};

// AGENDO_PRINTER, or /dev/lp0.
std::string PrinterPath();

// A printer device or file at path. A parallel or USB printer device tells
// its state through the LPGETSTATUS status byte; any other path is ready
// when it can be opened for writing, and a file is appended to.
std::unique_ptr<PrinterTarget> MakeDevicePrinter(std::string path);

// The printer of this process: the target PrinterPath() names.
std::unique_ptr<PrinterTarget> MakePrinterTarget();

// True when the printer of this process is ready.
bool PrinterReady();

// The LPGETSTATUS status byte read as ready. The port inverts the busy line,
// so bit 7 set means not busy; bit 4 set is selected, bit 3 set no error.
// USB printers have no busy bit (hasBusyBit false).
bool LpStatusIsReady(std::uint8_t status, bool hasBusyBit);

}  // namespace agendo::output
