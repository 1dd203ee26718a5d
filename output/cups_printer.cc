/*
 * Prints reports through CUPS, either to a named queue or to whatever destination the server calls
 * its default. Report bytes are collected in memory between Open and Close, and only Close talks
 * to the server to send them, because the job's format depends on the whole report and the request
 * states its full length. The default printer first picks a queue, or a device when there is none,
 * and passes its calls on to the printer made for it. Every exchange with the server opens a
 * Connection of its own, and failures come back as a Status whose text names the printer and the
 * reason.
 */
#include "output/cups_printer.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "console/cp437.h"
#include "output/cups_library.h"

namespace agendo::output {
namespace {

// Counted in bytes, so a character that takes two bytes in UTF-8 counts twice.
constexpr std::size_t MaxQueueName = 127;
constexpr std::string_view DefaultJobTitle = "agendo";
constexpr std::string_view DefaultDestination = "the default CUPS destination";

// A null answer tells libcups that no password will be given, which ends the authentication.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

// One connection to the server libcups names, closed at the end of scope;
// the library is loaded by the first one.
class Connection {
 public:
  // Ends in one of three states: no library (cups_ and http_ null), no server (only http_ null),
  // or connected. error_ is set in the first two, so callers need to test Http() alone.
  explicit Connection(const CupsSettings& settings) {
    CupsLoad load = LoadCups(settings.library);
    if (load.api == nullptr) {
      error_ = load.status.message();
      return;
    }
    cups_ = load.api;
    // Never a password prompt on the terminal: a request that needs one fails.
    cups_->setPasswordCB2(NoPassword, nullptr);
    const char* server = cups_->server();
    // AF_UNSPEC allows IPv4 and IPv6, and the 1 asks for a blocking connection, which the calls
    // that follow rely on.
    http_ = cups_->connect2(server, cups_->port(), nullptr, AF_UNSPEC, cups_->encryption(), 1,
                            settings.connectMilliseconds, nullptr);
    if (http_ == nullptr) {
      error_ = std::string("no print server answers at ") + server;
      // A server name that starts with "/" is the path of a local socket and has no port; a host
      // is reported with one, as in "localhost:631".
      if (*server != '/') error_ += ":" + std::to_string(cups_->port());
    } else {
      // There is no callback that could ask for more time, so a server silent for this long makes
      // the request fail instead of holding the program.
      cups_->setTimeout(http_, settings.answerSeconds, nullptr, nullptr);
    }
  }
  ~Connection() {
    // http_ is set only after cups_, so the library is there whenever there is a connection to
    // close.
    if (http_ != nullptr) cups_->close(http_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Null when the library could not be loaded or no server answered.
  http_t* Http() const { return http_; }
  // May be called only once the library is loaded, which a non-null Http() proves.
  const CupsApi& Cups() const { return *cups_; }
  const std::string& Error() const { return error_; }

  // The reason of the last failure: the connection's own error (a time-out,
  // a broken connection) when it has one, else what libcups recorded.
  std::string LastError(bool ofConnection = true) const {
    // Needs an open connection. Callers pass false when the server did answer but with a refusal:
    // the reason is then in the recorded text, not in the state of the connection.
    if (ofConnection && cups_->error(http_) != 0) return std::strerror(cups_->error(http_));
    const char* text = cups_->lastErrorString();
    if (text != nullptr && *text != '\0') return text;
    // errno may be 0 here, and its text would then read like success, so EIO stands in.
    return std::strerror(errno != 0 ? errno : EIO);
  }

 private:
  const CupsApi* cups_ = nullptr;
  http_t* http_ = nullptr;
  std::string error_;
};

// An IPP message, deleted at the end of scope.
struct Ipp {
  // Takes ownership of the message, which may be null when no response came. The reference to the
  // function table stays good because the library is kept for the life of the process.
  Ipp(const CupsApi& cups, ipp_t* message) : cups(cups), ipp(message) {}
  ~Ipp() { cups.deleteMessage(ipp); }
  Ipp(const Ipp&) = delete;
  Ipp& operator=(const Ipp&) = delete;
  const CupsApi& cups;
  ipp_t* ipp;
};

bool Succeeded(const CupsApi& cups, ipp_t* response) {
  // The IPP success codes run from 0 up to this one, so a job the server took while ignoring or
  // replacing some attribute counts as taken.
  return response != nullptr && cups.getStatusCode(response) <= IPP_STATUS_OK_CONFLICTING;
}

// The queue as the server names it (a printer or a class).
std::string QueueUri(const CupsApi& cups, const std::string& queue) {
  char uri[HTTP_MAX_URI];
  cups.assembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", cups.port(),
                    "/printers/%s", queue.c_str());
  return uri;
}

// The caller owns the result and must either hand it to doRequest, which frees it, or keep it in
// an Ipp. ippNewRequest has already put in the character set and language, and IPP wants the
// printer's URI right after them, so it is added first.
ipp_t* NewQueueRequest(const CupsApi& cups, ipp_op_t operation, const std::string& queue) {
  ipp_t* request = cups.newRequest(operation);
  cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 QueueUri(cups, queue).c_str());
  cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cups.user());
  return request;
}

// Why the queue cannot take a job now; empty when it can.
std::string QueueNotReady(const Connection& connection, const std::string& queue) {
  const CupsApi& cups = connection.Cups();
  static const char* const wanted[] = {"printer-state", "printer-is-accepting-jobs"};
  ipp_t* request = NewQueueRequest(cups, IPP_OP_GET_PRINTER_ATTRIBUTES, queue);
  // The 2 is the number of names in wanted and has to change with that list.
  cups.addStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr,
                  wanted);
  Ipp response(cups, cups.doRequest(connection.Http(), request, "/"));  // takes the request
  if (response.ipp == nullptr) return connection.LastError();
  if (cups.getStatusCode(response.ipp) == IPP_STATUS_ERROR_NOT_FOUND) return "no such queue";
  if (!Succeeded(cups, response.ipp)) return connection.LastError(false);
  ipp_attribute_t* state = cups.findAttribute(response.ipp, "printer-state", IPP_TAG_ENUM);
  ipp_attribute_t* accepting =
      cups.findAttribute(response.ipp, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  // A missing attribute counts as not ready. A printer busy with another job passes, since its
  // queue can still take this one.
  if (state == nullptr || cups.getInteger(state, 0) == IPP_PSTATE_STOPPED) return "stopped";
  if (accepting == nullptr || cups.getBoolean(accepting, 0) == 0) return "not accepting jobs";
  return {};
}

// One Print-Job request carrying the whole document; the failure's message
// is the reason the queue did not take it.
Status SubmitJob(const Connection& connection, const std::string& queue, const std::string& title,
                 const char* format, const std::string& document) {
  const CupsApi& cups = connection.Cups();
  http_t* http = connection.Http();
  // Unlike doRequest, sendRequest leaves the request with the caller, so an Ipp holds it to the
  // end.
  Ipp request(cups, NewQueueRequest(cups, IPP_OP_PRINT_JOB, queue));
  cups.addString(request.ipp, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
  cups.addString(request.ipp, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
                 format);
  const std::string resource = "/printers/" + queue;
  // The length is the whole body: the request, then the document.
  http_status_t status = cups.sendRequest(http, request.ipp, resource.c_str(),
                                          cups.length(request.ipp) + document.size());
  // "Continue" means that the server is ready for the document. Writing returns the same status
  // while all goes well, so the one test after it covers both steps.
  if (status == HTTP_STATUS_CONTINUE) {
    status = cups.writeRequestData(http, document.data(), document.size());
  }
  if (status != HTTP_STATUS_CONTINUE) return {ErrorCode::Unwritable, connection.LastError()};
  // Asking for the response also ends the request's body, so it must come after the last byte of
  // the document.
  Ipp response(cups, cups.getResponse(http, resource.c_str()));
  if (response.ipp == nullptr) return {ErrorCode::Unwritable, connection.LastError()};
  if (!Succeeded(cups, response.ipp)) return {ErrorCode::Unwritable, connection.LastError(false)};
  return {};
}

class QueuePrinter final : public PrinterTarget {
 public:
  QueuePrinter(std::string queue, CupsSettings settings)
      : queue_(std::move(queue)), settings_(std::move(settings)) {}

  std::string Name() const override { return "Print Queue " + queue_; }
  std::string QueueName() const override { return queue_; }

  Status Ready() override {
    // Checked before any connection is made, as the name goes into both the URI and the resource
    // path.
    if (!IsQueueName(queue_)) return NotReady(Name() + ": not a valid queue name");
    Connection connection(settings_);
    if (connection.Http() == nullptr) return NotReady(Name() + ": " + connection.Error());
    std::string why = QueueNotReady(connection, queue_);
    if (!why.empty()) return NotReady(Name() + ": " + why);
    return {};
  }

  Status Open() override {
    if (!IsQueueName(queue_))
      return {ErrorCode::BadArgument, Name() + " Is Not a Valid Queue Name"};
    // Drops what an earlier Open without a Close left behind, so two reports never run together.
    // The server is not asked here; an unreachable one shows up in Ready or Close.
    held_.clear();
    open_ = true;
    return {};
  }

  void Write(std::string_view bytes) override {
    if (open_) held_.append(bytes);
  }

  Status Close() override {
    if (!open_) return {};
    // Cleared before sending, so a second Close sends nothing, even after a failure.
    open_ = false;
    std::string report = std::move(held_);
    // A moved-from string may hold anything, so it is emptied explicitly.
    held_.clear();
    // Opening and closing without output makes no job and needs no server.
    if (report.empty()) return {};
    Connection connection(settings_);
    if (connection.Http() == nullptr)
      return NotReady(Name() + " Cannot Be Reached: " + connection.Error());
    // A text report is converted to UTF-8. One with printer codes goes out raw, byte for byte,
    // because a filter or a conversion would spoil the codes.
    const bool text = ChooseJobFormat(report) == JobFormat::Text;
    const Status sent =
        SubmitJob(connection, queue_, title_, text ? CUPS_FORMAT_TEXT : CUPS_FORMAT_RAW,
                  text ? TextJobDocument(report) : report);
    if (!sent.ok()) return {sent.code(), Name() + " Did Not Take the Report: " + sent.message()};
    return {};
  }

  void SetJobTitle(std::string_view title) override {
    // The title comes in the program's character cells, while the job's name is sent as UTF-8. An
    // empty title brings the default back.
    title_ = title.empty() ? std::string(DefaultJobTitle) : console::CellsToUtf8(title);
  }

 private:
  std::string queue_;
  CupsSettings settings_;
  std::string title_{DefaultJobTitle};
  std::string held_;
  bool open_ = false;
};

class DefaultDestinationPrinter final : public PrinterTarget {
 public:
  DefaultDestinationPrinter(std::string fallbackPath, CupsSettings settings)
      : fallback_(std::move(fallbackPath)), settings_(std::move(settings)) {}

  // Until a choice is made, the fallback's path serves as the name.
  std::string Name() const override { return chosen_ ? chosen_->Name() : fallback_; }
  std::string QueueName() const override { return chosen_ ? chosen_->QueueName() : ""; }

  Status Ready() override {
    // The choice is made afresh on each call, as the server's default may have changed, but never
    // while a report is open: replacing chosen_ would destroy the bytes it holds. An open report
    // implies that chosen_ is set.
    if (!open_) Choose();
    Status readiness = chosen_->Ready();
    if (!readiness.ok()) return {readiness.code(), how_ + readiness.message()};
    return readiness;
  }

  Status Open() override {
    // Keeps the printer that Ready chose, so the report goes to the one that was checked. The
    // server is asked here only if Ready was never called.
    if (!chosen_) Choose();
    // The title is kept in this object and handed on here, because each Ready may put a new
    // printer in place of the one that had it.
    chosen_->SetJobTitle(title_);
    Status opened = chosen_->Open();
    open_ = opened.ok();
    return opened;
  }

  void Write(std::string_view bytes) override {
    if (open_) chosen_->Write(bytes);
  }

  Status Close() override {
    if (!open_) return {};
    open_ = false;
    return chosen_->Close();
  }

  void SetJobTitle(std::string_view title) override { title_ = title; }

 private:
  // The queue the server names, else the fallback device; how_ tells which
  // for a printer that is not ready.
  void Choose() {
    std::string queue;
    std::string why;
    {
      // The inner scope closes this connection before the chosen printer opens one of its own. The
      // null name below asks for the default destination.
      Connection connection(settings_);
      if (connection.Http() == nullptr) {
        why = connection.Error();
      } else if (cups_dest_t* dest =
                     connection.Cups().getNamedDest(connection.Http(), nullptr, nullptr)) {
        // Copied first, since freeDests releases the name along with the destination.
        queue = dest->name;
        connection.Cups().freeDests(1, dest);
      } else {
        why = "no default destination";
      }
    }
    if (queue.empty()) {
      chosen_ = MakeDevicePrinter(fallback_);
      // Put before the chosen printer's own message, so the user learns why a device was tried:
      // "the default CUPS destination: no default destination; " and then the device's reason.
      how_ = std::string(DefaultDestination) + ": " + why + "; ";
    } else {
      chosen_ = MakeQueuePrinter(queue, settings_);
      how_ = std::string(DefaultDestination) + ", ";
    }
  }

  std::string fallback_;
  CupsSettings settings_;
  std::unique_ptr<PrinterTarget> chosen_;
  std::string how_;
  std::string title_;
  bool open_ = false;
};

}  // namespace

bool IsQueueName(std::string_view name) {
  if (name.empty() || name.size() > MaxQueueName) return false;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    // Refuses blanks and control codes; bytes from 0x80 up pass, so names in UTF-8 are possible. A
    // zero byte must be caught here, because strchr below would find it as the end of its list.
    if (u <= 0x20 || u == 0x7F) return false;
    if (std::strchr("/\\?#'\"", c) != nullptr) return false;
  }
  return true;
}

JobFormat ChooseJobFormat(std::string_view report) {
  for (char c : report) {
    unsigned char u = static_cast<unsigned char>(c);
    bool control = u < 0x20 || u == 0x7F;
    // One control code other than tab, CR, LF or form feed makes the whole report raw: an Esc
    // anywhere is enough. Bytes from 0x80 up do not count, as they are characters that
    // TextJobDocument can convert.
    if (control && u != '\t' && u != '\r' && u != '\n' && u != '\f') return JobFormat::Raw;
  }
  return JobFormat::Text;
}

std::string TextJobDocument(std::string_view report) {
  std::string out;
  // The extra eighth is only an estimate that saves reallocations: 8000 bytes reserve 9000. A
  // report with many characters above 0x7F grows past it.
  out.reserve(report.size() + report.size() / 8);
  for (char c : report) {
    unsigned char u = static_cast<unsigned char>(c);
    // ASCII is the same in UTF-8, so line ends and form feeds pass unchanged. Other cells grow:
    // 0x84, the a-umlaut, becomes C3 A4.
    if (u < 0x80) {
      out.push_back(c);
    } else {
      console::AppendUtf8(out, console::CellToUnicode(u));
    }
  }
  return out;
}

// The name is not checked here; a bad one is reported by Ready and Open.
std::unique_ptr<PrinterTarget> MakeQueuePrinter(std::string queue, CupsSettings settings) {
  return std::make_unique<QueuePrinter>(std::move(queue), std::move(settings));
}

// Making the printer contacts no server: the default is looked up at the first Ready or Open.
std::unique_ptr<PrinterTarget> MakeDefaultPrinter(std::string fallbackPath, CupsSettings settings) {
  return std::make_unique<DefaultDestinationPrinter>(std::move(fallbackPath), std::move(settings));
}

}  // namespace agendo::output
