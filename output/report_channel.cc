#include "output/report_channel.h"

namespace agendo::output {

void PageHistory::Record(int page, const WalkState& start) {
  if (page < 1) return;
  pages_[(page - 1) % PageHistorySize] = start;
  if (page > newest_) newest_ = page;
}

void ReportChannel::OpenScreen(console::Console& console) {
  Close();
  kind_ = ChannelKind::Screen;
  console_ = &console;
}

std::optional<std::string> ReportChannel::OpenPrinter(std::unique_ptr<PrinterTarget> printer) {
  Close();
  if (auto error = printer->Open()) return error;
  printer_ = std::move(printer);
  kind_ = ChannelKind::Printer;
  return std::nullopt;
}

std::optional<std::string> ReportChannel::OpenFile(std::string_view name) {
  Close();
  if (auto error = file_.Create(name)) return error;
  kind_ = ChannelKind::File;
  return std::nullopt;
}

std::optional<std::string> ReportChannel::Close() {
  std::optional<std::string> error;
  if (printer_) error = printer_->Close();
  printer_.reset();
  if (file_.IsOpen()) error = file_.Close();
  console_ = nullptr;
  kind_ = ChannelKind::Closed;
  return error;
}

bool ReportChannel::Paged() const {
  return kind_ == ChannelKind::Screen && console_->Interactive();
}

void ReportChannel::Write(std::string_view text) {
  switch (kind_) {
    case ChannelKind::Screen: console_->WriteCells(text); break;
    case ChannelKind::Printer: printer_->Write(text); break;
    case ChannelKind::File: file_.Write(text); break;
    case ChannelKind::Closed: break;
  }
}

void ReportChannel::LineEnd() {
  switch (kind_) {
    case ChannelKind::Screen: console_->Write("\n"); break;
    case ChannelKind::Printer: printer_->Write("\r\n"); break;
    case ChannelKind::File: file_.Write("\n"); break;
    case ChannelKind::Closed: break;
  }
}

void ReportChannel::SetColours(console::Attr foreground, console::Attr background) {
  if (Paged()) console_->SetAttr(static_cast<console::Attr>((background & 0x0F) << 4 | (foreground & 0x0F)));
}

}  // namespace agendo::output
