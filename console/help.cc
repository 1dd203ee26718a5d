/*
 * Checks help topics against a window's size, then draws one topic over the screen and waits until
 * the user leaves it. Prepare must succeed before Show does anything, and the caller's topic
 * vector must outlive the window, which keeps only a pointer to it. Show finds the topic, saves
 * the cells beneath, draws, loops on keys and puts the cells back. HelpLines and Draw each
 * interpret the marks themselves, so a markup change belongs in both.
 */
#include "console/help.h"

#include <set>

namespace agendo::console {
namespace {

constexpr char EmphasisMark = '^', KeyMark = '~';
constexpr int Margin = 1;  // blank columns between the frame and the text

// Edges are inclusive, hence the + 1; the frame and the margins take 2 columns each. The default
// columns 6 to 75 leave 70 - 4 = 66 for text, and rows 16 to 23 leave 6.
int TextWidth(const HelpSettings& s) { return s.right - s.left + 1 - 2 - 2 * Margin; }
int TextRows(const HelpSettings& s) { return s.bottom - s.top + 1 - 2; }

}  // namespace

std::vector<std::string> HelpLines(std::string_view body) {
  // Starting with one line makes an empty body one row high; a trailing '\n' adds an empty row
  // that counts too.
  std::vector<std::string> lines(1);
  for (char ch : body) {
    if (ch == '\n')
      lines.emplace_back();
    else if (ch != EmphasisMark && ch != KeyMark)
      lines.back() += ch;
  }
  return lines;
}

bool HelpWindow::Prepare(const std::vector<HelpTopic>& topics, const HelpSettings& settings,
                         std::string* reason) {
  // Cleared first, so a failed check also disables a window that an earlier call had prepared.
  prepared_ = false;
  auto fail = [&](std::string why) {
    if (reason) *reason = std::move(why);
    return false;
  };
  if (settings.left < 1 || settings.right > ScreenColumns || TextWidth(settings) < 1 ||
      TextRows(settings) < 1)
    return fail("the help window does not fit the screen's width");
  if (settings.top < 1 || settings.bottom > canvas_.Rows())
    return fail("the help window does not fit the screen's height");
  if (topics.empty()) return fail("no help topics");
  std::set<int> numbers;
  for (const HelpTopic& t : topics) {
    const std::string which = "help topic " + std::to_string(t.number);
    if (t.number < 1 || !numbers.insert(t.number).second)
      return fail(which + ": number not above 0 or not unique");
    const auto lines = HelpLines(t.body);
    if (static_cast<int>(lines.size()) > TextRows(settings))
      return fail(which + ": more lines than the window holds");
    for (const std::string& line : lines)
      if (static_cast<int>(line.size()) > TextWidth(settings))
        return fail(which + ": a line wider than the window");
  }
  topics_ = &topics;
  settings_ = settings;
  prepared_ = true;
  return true;
}

// Nothing is checked here: Show tests the new rows, and Draw drops lines below a window made
// shorter.
void HelpWindow::MoveTo(int top, int bottom) {
  settings_.top = top;
  settings_.bottom = bottom;
}

const HelpTopic* HelpWindow::Find(int number) const {
  if (!topics_) return nullptr;
  for (const HelpTopic& t : *topics_)
    if (t.number == number) return &t;
  return nullptr;
}

void HelpWindow::Draw(const HelpTopic& topic) {
  const HelpSettings& s = settings_;
  const auto& a = s.attrs;
  const int width = s.right - s.left + 1;
  for (int row = s.top + 1; row < s.bottom; ++row)
    canvas_.Fill(row, s.left + 1, width - 2, ' ', a[1]);
  canvas_.Frame(s.left, s.top, s.right, s.bottom, a[0]);
  std::string title = " " + std::string(topic.title) + " ";
  // A title wider than this would make the centring offset negative and start left of the window.
  title = title.substr(0, static_cast<std::size_t>(width - 2));
  canvas_.Put(s.top, s.left + (width - static_cast<int>(title.size())) / 2, title, a[2]);

  int row = s.top + 1;
  int column = s.left + 1 + Margin;
  Attr attr = a[1];
  for (char ch : topic.body) {
    if (row >= s.bottom) break;
    if (ch == '\n') {
      ++row;
      column = s.left + 1 + Margin;
    } else if (ch == EmphasisMark) {
      // Marks switch, they do not nest: '~' inside '^' text replaces the emphasis, and the next
      // '~' returns to plain text. A line break leaves the colour as it is.
      attr = attr == a[3] ? a[1] : a[3];
    } else if (ch == KeyMark) {
      attr = attr == a[4] ? a[1] : a[4];
    } else if (column < s.right - Margin + 1) {
      canvas_.Put(row, column++, std::string_view(&ch, 1), attr);
    }
  }
}

bool HelpWindow::Show(int number) {
  if (!prepared_) return false;
  const HelpTopic* topic = Find(number);
  if (!topic || settings_.top < 1 || settings_.bottom > canvas_.Rows() || TextRows(settings_) < 1)
    return false;
  Console& console = canvas_.console();
  const Canvas::Saved under =
      canvas_.Save(settings_.left, settings_.top, settings_.right, settings_.bottom);
  Draw(*topic);
  console.SetCursorVisible(false);
  for (;;) {
    console.Flush();
    const KeyCode key = console.ReadKey();
    if (key == keys::Esc || key == keys::Enter) break;
    // F1 (the topic index) and every other key: nothing.
  }
  canvas_.Restore(under);
  console.SetCursorVisible(true);
  console.Flush();
  return true;
}

}  // namespace agendo::console
