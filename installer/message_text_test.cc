#include "installer/message_text.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "testing/program_run.h"

namespace agendo::installer {
namespace {

TEST(MessageTextTest, ControlCharactersAreShownAndLongTextsCut) {
  EXPECT_EQ(Shown("a\x1b]0;x\x07\nb\x7f"), "a^[]0;x^G^Jb^?");
  EXPECT_EQ(Shown("\xC2\x9B" "1m"), "<U+009B>1m");
  EXPECT_EQ(Shown("\x9B"), "\xC2\xA2");  // not UTF-8: its code page 437 character
  EXPECT_EQ(Cited(std::string(80, 'a')), std::string(80, 'a'));
  EXPECT_EQ(Cited(std::string(81, 'a')), std::string(80, 'a') + "...");
  EXPECT_EQ(Cited(std::string(79, 'a') + "\xC3\xA4"), std::string(79, 'a') + "...");
}

// The shell reads each quoted word back as the text (sh for plain quotes,
// bash for $'...', which POSIX sh has only since its 2024 edition).
TEST(MessageTextTest, ShellQuotedWordsReadBackAsTheText) {
  struct Case {
    std::string text, quoted;
  };
  const Case cases[] = {
      {"/usr/bin/agendo", "'/usr/bin/agendo'"},
      {"/tmp/it's $(touch x) `id`/agendo", "'/tmp/it'\\''s $(touch x) `id`/agendo'"},
      {"/tmp/a\x1b[2J\nb'\\/agendo", "$'/tmp/a\\033[2J\\012b\\'\\\\/agendo'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ShellQuoted(c.text), c.quoted);
    const bool dollar = c.quoted[0] == '$';
    const std::string shell = dollar ? "/bin/bash" : "/bin/sh";
    if (access(shell.c_str(), X_OK) != 0) continue;
    const auto run = testing::RunProgram(shell, {"-c", "printf %s " + ShellQuoted(c.text)});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.text);
  }
}

}  // namespace
}  // namespace agendo::installer
