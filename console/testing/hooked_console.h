// The recording console with a hook called before each key is read, so a
// test can look at the screen at a point of a key script.
#pragma once

#include <functional>

#include "console/recording_console.h"

namespace agendo::console::testing {

class HookedConsole : public RecordingConsole {
 public:
  using RecordingConsole::RecordingConsole;
  // Called with the number of scripted keys read so far.
  std::function<void(int keysRead)> beforeRead;

  KeyCode ReadKey() override {
    if (beforeRead) beforeRead(KeysRead());
    return RecordingConsole::ReadKey();
  }
};

}  // namespace agendo::console::testing
