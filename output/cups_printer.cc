#include "output/cups_printer.h"

#include <cups/cups.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "console/cp437.h"

namespace agendo::output {
namespace {

constexpr std::size_t MaxQueueName = 127;
constexpr std::string_view DefaultJobTitle = "agendo";

const char* NoPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

// The reason of the last failure: the connection's own error (a time-out, a
// broken connection) when it has one, else what libcups recorded.
std::string LastError(http_t* http = nullptr) {
  if (http != nullptr && httpError(http) != 0) return std::strerror(httpError(http));
  const char* text = cupsLastErrorString();
  if (text != nullptr && *text != '\0') return text;
  return std::strerror(errno != 0 ? errno : EIO);
}

// One connection to the server libcups names, closed at the end of scope.
class Connection {
 public:
  explicit Connection(const CupsTimeouts& timeouts) {
    // Never a password prompt on the terminal: a request that needs one fails.
    cupsSetPasswordCB2(NoPassword, nullptr);
    const char* server = cupsServer();
    http_ = httpConnect2(server, ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                         timeouts.connectMilliseconds, nullptr);
    if (http_ == nullptr) {
      error_ = std::string("no print server answers at ") + server;
      if (*server != '/') error_ += ":" + std::to_string(ippPort());
    } else {
      httpSetTimeout(http_, timeouts.answerSeconds, nullptr, nullptr);
    }
  }
  ~Connection() {
    if (http_ != nullptr) httpClose(http_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  http_t* Http() const { return http_; }
  const std::string& Error() const { return error_; }

 private:
  http_t* http_ = nullptr;
  std::string error_;
};

// An IPP message, deleted at the end of scope.
struct Ipp {
  explicit Ipp(ipp_t* message) : ipp(message) {}
  ~Ipp() { ippDelete(ipp); }
  Ipp(const Ipp&) = delete;
  Ipp& operator=(const Ipp&) = delete;
  ipp_t* ipp;
};

bool Succeeded(ipp_t* response) {
  return response != nullptr && ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING;
}

// The queue as the server names it (a printer or a class).
std::string QueueUri(const std::string& queue) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/printers/%s", queue.c_str());
  return uri;
}

ipp_t* NewQueueRequest(ipp_op_t operation, const std::string& queue) {
  ipp_t* request = ippNewRequest(operation);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
               QueueUri(queue).c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  return request;
}

bool QueueReady(http_t* http, const std::string& queue) {
  static const char* const wanted[] = {"printer-state", "printer-is-accepting-jobs"};
  ipp_t* request = NewQueueRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, queue);
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr,
                wanted);
  Ipp response(cupsDoRequest(http, request, "/"));  // takes the request
  if (!Succeeded(response.ipp)) return false;
  ipp_attribute_t* state = ippFindAttribute(response.ipp, "printer-state", IPP_TAG_ENUM);
  ipp_attribute_t* accepting =
      ippFindAttribute(response.ipp, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  return state != nullptr && ippGetInteger(state, 0) != IPP_PSTATE_STOPPED &&
         accepting != nullptr && ippGetBoolean(accepting, 0) != 0;
}

// One Print-Job request carrying the whole document; the reason when the
// queue did not take it.
std::optional<std::string> SubmitJob(http_t* http, const std::string& queue,
                                     const std::string& title, const char* format,
                                     const std::string& document) {
  Ipp request(NewQueueRequest(IPP_OP_PRINT_JOB, queue));
  ippAddString(request.ipp, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
  ippAddString(request.ipp, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
               format);
  const std::string resource = "/printers/" + queue;
  // The length is the whole body: the request, then the document.
  http_status_t status = cupsSendRequest(http, request.ipp, resource.c_str(),
                                         ippLength(request.ipp) + document.size());
  if (status == HTTP_STATUS_CONTINUE) {
    status = cupsWriteRequestData(http, document.data(), document.size());
  }
  if (status != HTTP_STATUS_CONTINUE) return LastError(http);
  Ipp response(cupsGetResponse(http, resource.c_str()));
  if (response.ipp == nullptr) return LastError(http);
  if (!Succeeded(response.ipp)) return LastError();
  return std::nullopt;
}

class QueuePrinter final : public PrinterTarget {
 public:
  QueuePrinter(std::string queue, CupsTimeouts timeouts)
      : queue_(std::move(queue)), timeouts_(timeouts) {}

  std::string Name() const override { return "Print Queue " + queue_; }

  bool Ready() override {
    if (!IsQueueName(queue_)) return false;
    Connection connection(timeouts_);
    return connection.Http() != nullptr && QueueReady(connection.Http(), queue_);
  }

  std::optional<std::string> Open() override {
    if (!IsQueueName(queue_)) return Name() + " Is Not a Valid Queue Name";
    held_.clear();
    open_ = true;
    return std::nullopt;
  }

  void Write(std::string_view bytes) override {
    if (open_) held_.append(bytes);
  }

  std::optional<std::string> Close() override {
    if (!open_) return std::nullopt;
    open_ = false;
    std::string report = std::move(held_);
    held_.clear();
    if (report.empty()) return std::nullopt;
    Connection connection(timeouts_);
    if (connection.Http() == nullptr) return Name() + " Cannot Be Reached: " + connection.Error();
    const bool text = ChooseJobFormat(report) == JobFormat::Text;
    if (auto reason = SubmitJob(connection.Http(), queue_, title_,
                                text ? CUPS_FORMAT_TEXT : CUPS_FORMAT_RAW,
                                text ? TextJobDocument(report) : report)) {
      return Name() + " Did Not Take the Report: " + *reason;
    }
    return std::nullopt;
  }

  void SetJobTitle(std::string_view title) override {
    title_ = title.empty() ? std::string(DefaultJobTitle) : console::CellsToUtf8(title);
  }

 private:
  std::string queue_;
  CupsTimeouts timeouts_;
  std::string title_{DefaultJobTitle};
  std::string held_;
  bool open_ = false;
};

class DefaultDestinationPrinter final : public PrinterTarget {
 public:
  DefaultDestinationPrinter(std::string fallbackPath, CupsTimeouts timeouts)
      : fallback_(std::move(fallbackPath)), timeouts_(timeouts) {}

  std::string Name() const override { return chosen_ ? chosen_->Name() : fallback_; }

  bool Ready() override {
    if (!open_) Choose();
    return chosen_->Ready();
  }

  std::optional<std::string> Open() override {
    if (!chosen_) Choose();
    chosen_->SetJobTitle(title_);
    auto error = chosen_->Open();
    open_ = !error;
    return error;
  }

  void Write(std::string_view bytes) override {
    if (open_) chosen_->Write(bytes);
  }

  std::optional<std::string> Close() override {
    if (!open_) return std::nullopt;
    open_ = false;
    return chosen_->Close();
  }

  void SetJobTitle(std::string_view title) override { title_ = title; }

 private:
  void Choose() {
    std::string queue;
    {
      Connection connection(timeouts_);
      if (connection.Http() != nullptr) {
        if (cups_dest_t* dest = cupsGetNamedDest(connection.Http(), nullptr, nullptr)) {
          queue = dest->name;
          cupsFreeDests(1, dest);
        }
      }
    }
    if (queue.empty()) {
      chosen_ = MakeDevicePrinter(fallback_);
    } else {
      chosen_ = MakeQueuePrinter(queue, timeouts_);
    }
  }

  std::string fallback_;
  CupsTimeouts timeouts_;
  std::unique_ptr<PrinterTarget> chosen_;
  std::string title_;
  bool open_ = false;
};

}  // namespace

bool IsQueueName(std::string_view name) {
  if (name.empty() || name.size() > MaxQueueName) return false;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F) return false;
    if (std::strchr("/\\?#'\"", c) != nullptr) return false;
  }
  return true;
}

JobFormat ChooseJobFormat(std::string_view report) {
  for (char c : report) {
    unsigned char u = static_cast<unsigned char>(c);
    bool control = u < 0x20 || u == 0x7F;
    if (control && u != '\t' && u != '\r' && u != '\n' && u != '\f') return JobFormat::Raw;
  }
  return JobFormat::Text;
}

std::string TextJobDocument(std::string_view report) {
  std::string out;
  out.reserve(report.size() + report.size() / 8);
  for (char c : report) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x80) {
      out.push_back(c);
    } else {
      console::AppendUtf8(out, console::CellToUnicode(u));
    }
  }
  return out;
}

std::unique_ptr<PrinterTarget> MakeQueuePrinter(std::string queue, CupsTimeouts timeouts) {
  return std::make_unique<QueuePrinter>(std::move(queue), timeouts);
}

std::unique_ptr<PrinterTarget> MakeDefaultPrinter(std::string fallbackPath,
                                                  CupsTimeouts timeouts) {
  return std::make_unique<DefaultDestinationPrinter>(std::move(fallbackPath), timeouts);
}

}  // namespace agendo::output
