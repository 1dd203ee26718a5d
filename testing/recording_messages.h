// A RunMessages that keeps what gathering tells the user, for the collect
// tests and the fuzz targets: no console, no keys.
#pragma once

#include <string>

#include "collect/run_messages.h"

namespace agendo::testing {

class RecordingMessages : public RunMessages {
 public:
  // What a wait for a key leaves in Text().
  static constexpr const char* kKeyWait = "<any key>";

  void Progress(const std::string& line) override { text_ += line + '\n'; }
  void Warning(const std::string& line) override {
    text_ += line + '\n';
    warnings_ += line + '\n';
  }
  void AwaitKey() override {
    text_ += kKeyWait;
    ++keyWaits_;
  }

  // Every line in order, each ending in '\n', and kKeyWait for each wait.
  const std::string& Text() const { return text_; }
  // The warning lines alone.
  const std::string& Warnings() const { return warnings_; }
  int KeyWaits() const { return keyWaits_; }

 private:
  std::string text_;
  std::string warnings_;
  int keyWaits_ = 0;
};

}  // namespace agendo::testing
