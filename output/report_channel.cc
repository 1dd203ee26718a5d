/*
 * Sends report text to one destination at a time, with kind_ deciding which of console_, printer_
 * and file_ is used. Each Open first closes the previous destination and drops that result, so a
 * caller who needs it must call Close beforehand. Text written while closed is ignored.
 */
#include "output/report_channel.h"

namespace agendo::output {

void PageHistory::Record(int page, const WalkState& start) {
  if (page < 1) return;
  // The slots are reused in a ring: with 84 of them, page 85 lands in slot 0 over page 1.
  pages_[(page - 1) % PageHistorySize] = start;
  if (page > newest_) newest_ = page;
}

void ReportChannel::OpenScreen(console::Console& console) {
  (void)Close();
  kind_ = ChannelKind::Screen;
  console_ = &console;
}

Status ReportChannel::OpenPrinter(std::unique_ptr<PrinterTarget> printer) {
  (void)Close();
  // Ownership and kind_ change only after a successful open, so a failure leaves the channel
  // closed.
  if (Status opened = printer->Open(); !opened.ok()) return opened;
  printer_ = std::move(printer);
  kind_ = ChannelKind::Printer;
  return {};
}

Status ReportChannel::OpenFile(std::string_view name) {
  (void)Close();
  if (Status created = file_.Create(name); !created.ok()) return created;
  kind_ = ChannelKind::File;
  return {};
}

Status ReportChannel::Close() {
  Status closed;
  if (printer_) closed = printer_->Close();
  printer_.reset();
  if (file_.IsOpen()) closed = file_.Close();
  console_ = nullptr;
  kind_ = ChannelKind::Closed;
  return closed;
}

bool ReportChannel::Paged() const {
  // The kind is tested first because console_ is null on other channels.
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
  if (Paged()) console_->SetAttr(console::ColourAttr(foreground, background));
}

}  // namespace agendo::output
