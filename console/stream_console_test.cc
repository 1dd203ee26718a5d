/*
 * Drives a StreamConsole against two in-memory streams and compares the exact text each one ends
 * up with. Input is code page bytes or UTF-8, and the expected output is UTF-8. Where the
 * expectation includes what the console writes at its end, an inner scope destroys it before the
 * text is read.
 */
#include "console/stream_console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/prompts.h"

namespace agendo::console {
namespace {

// Both streams of a StreamConsole captured in memory.
class Captured {
 public:
  Captured()
      : out_(open_memstream(&out_text_, &out_size_)),
        err_(open_memstream(&err_text_, &err_size_)) {}
  ~Captured() {
    // Closing may still update the buffer, so the text is freed only afterwards.
    std::fclose(out_);
    std::fclose(err_);
    std::free(out_text_);
    std::free(err_text_);
  }
  std::FILE* out() { return out_; }
  std::FILE* err() { return err_; }
  std::string Out() {
    // open_memstream brings the pointer and size up to date only on a flush or close.
    std::fflush(out_);
    return std::string(out_text_, out_size_);
  }
  std::string Err() {
    std::fflush(err_);
    return std::string(err_text_, err_size_);
  }

 private:
  // Declared before the streams, so these defaults are set before open_memstream gets their
  // addresses.
  char* out_text_ = nullptr;
  char* err_text_ = nullptr;
  size_t out_size_ = 0, err_size_ = 0;
  std::FILE* out_;
  std::FILE* err_;
};

TEST(StreamConsole, MessagesToErrorPrintAndScreenTextToOutput) {
  Captured io;
  {
    StreamConsole c(io.out(), io.err());
    EXPECT_FALSE(c.Interactive());
    c.MessageLine("AGENDO 1.03: reading");
    // The literal is split because a hex escape swallows every hex digit after it, here the "e".
    c.MessageLine(
        "File Name: Gr\x81\xE1"
        "e.TSK, \xC3\xBC");  // code page and UTF-8
    c.Print("usage line\n");
    c.BeginScreen(true);
    EXPECT_EQ(c.Rows(), 25);
    c.SetAttr(0x4F);
    c.SetWindow(1, 6, 80, 25);
    c.ClearWindow();
    c.PutText(1, 70, "Page: 1", 0x1E);  // cells only
    c.Write(
        "Mon \x81"
        "ber \xD5\xCD\xB8\r\n");
    // 83 characters exceed the 80-column window, yet come out as one unwrapped line.
    c.Write(std::string(83, 'x') + "\n");
    c.Flush();
  }
  EXPECT_EQ(io.Err(), "AGENDO 1.03: reading\nFile Name: Grüße.TSK, ü\n");
  EXPECT_EQ(io.Out(), "usage line\nMon über ╒═╕\n" + std::string(83, 'x') + "\n");
}

TEST(StreamConsole, NothingWaits) {
  Captured io;
  StreamConsole c(io.out(), io.err());
  EXPECT_EQ(c.ReadKey(), keys::Esc);
  EXPECT_EQ(PromptKey(c, "  *** Press <ESC> to Quit or " + AnyKeyPrompt()), keys::Esc);
  EXPECT_EQ(io.Err(), "  *** Press <ESC> to Quit or " + AnyKeyPrompt());
  EXPECT_EQ(io.Out(), "");
}

// Nothing waits at a prompt, so its line ends before the next message
// (one line end only where the caller writes its own) or at the end.
TEST(StreamConsole, APromptsLineEndsBeforeTheNextMessage) {
  Captured io;
  {
    StreamConsole c(io.out(), io.err());
    PromptKey(c, AnyKeyPrompt());
    c.MessageLine("next");
    PromptKey(c, "quit?");
    c.Message("\n");
    c.MessageLine("after");
    PromptKey(c, "last");
  }
  EXPECT_EQ(io.Err(), "next\nquit?\nafter\nlast\n");  // AnyKeyPrompt is not written
}

TEST(StreamConsole, CodePageOfTheTable) {
  Captured io;
  StreamConsole c(io.out(), io.err());
  c.SetCodePage(CodePage::k865);
  // In code page 437 these bytes would be ¢ and ¥.
  c.Write("\x9B\x9D\n");
  EXPECT_EQ(io.Out(), "øØ\n");
}

}  // namespace
}  // namespace agendo::console
