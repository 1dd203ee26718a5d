// Help windows: topics compiled into the program, shown by number in a
// framed window over the screen, which comes back as it was when the user
// leaves the window with Esc or Enter (F1 inside the window does nothing).
//
// The window's eight attributes, in this order:
//   0 frame        the frame lines
//   1 text         the body text and the window's blank cells
//   2 title        the topic's title in the top frame line
//   3 emphasis     body text between '^' marks
//   4 key          body text between '~' marks (keys, options, values)
//   5 index        an entry of the topic index
//   6 index pick   the chosen entry of the topic index
//   7 index frame  the frame and title of the topic index
// The index attributes belong to a topic index that this facility does not
// open; they are kept so that the colour set is complete.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "console/canvas.h"

namespace agendo::console {

struct HelpTopic {
  int number;
  std::string_view title;
  std::string_view body;  // lines separated by '\n', with '^' and '~' marks
};

struct HelpSettings {
  int left = 6, top = 16, right = 75, bottom = 23;
  std::array<Attr, 8> attrs{0x74, 0x70, 0x4F, 0x5F, 0x3F, 0x1E, 0x1F, 0x1B};
};

class HelpWindow {
 public:
  explicit HelpWindow(Canvas& canvas) : canvas_(canvas) {}

  // Takes the topics (kept by reference: they live as long as the program)
  // and checks them: numbers above 0 and unique, each body fitting the
  // window's inside, the window on the screen. False with a reason when any
  // check fails; the window then shows nothing.
  bool Prepare(const std::vector<HelpTopic>& topics, const HelpSettings& settings,
               std::string* reason = nullptr);

  // Moves the window to other rows; its left edge and width stay.
  void MoveTo(int top, int bottom);

  // Shows the topic and waits for Esc or Enter. False when the window is not
  // prepared, the topic is unknown or the window does not fit the screen.
  bool Show(int topic);

 private:
  const HelpTopic* Find(int number) const;
  void Draw(const HelpTopic& topic);

  Canvas& canvas_;
  const std::vector<HelpTopic>* topics_ = nullptr;
  HelpSettings settings_;
  bool prepared_ = false;
};

// The body's lines without their marks, as they are shown.
std::vector<std::string> HelpLines(std::string_view body);

}  // namespace agendo::console
