// The built agendo with its iCalendar module in places it must not trust,
// with a module that is cut short, and with the module only in the install's
// own module folder: an --ics run loads it or ends at start-up with the
// reason, never with a signal.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "testing/files.h"
#include "tests/bad_input/support.h"

namespace agendo::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::string kModule = std::string(AGENDO_BIN_DIR) + "/agendo-ical.so";
const std::string kNotAvailable = "  *** ERROR! - iCalendar Export Not Available.\n";

class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string why = ProgramRunsUnavailable(); !why.empty()) GTEST_SKIP() << why;
    f.WriteData("appt | today | 9:00 | 60 | - | Dentist\n");
    fs::create_directories(bin);
    for (const std::string& d : {f.File("app"), bin}) ::chmod(d.c_str(), 0755);
    fs::copy_file(std::string(AGENDO_BIN_DIR) + "/agendo", bin + "/agendo");
  }
  // The copy in app/bin writes A.ICS.
  ProgramRun Export() {
    AgendoRun r;
    r.args = "/C APP.DB --ics A.ICS";
    r.program = bin + "/agendo";
    return RunAgendo(f.Dir(), r);
  }
  AgendoFixture f;
  const std::string bin = f.File("app/bin");
};

void Chmod(const std::string& path, mode_t mode) {
  ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// A module beside agendo where someone else could have put it: refused,
// the place and the reason named; the same module in a trusted place works.
TEST_F(ModuleTest, AModuleOthersCanChangeIsNotLoaded) {
  const std::string module = bin + "/agendo-ical.so", shared = f.File("shared");
  struct Case {
    const char* name;
    std::function<void()> make;
    std::string why;  // empty: the module is loaded
  } cases[] = {
      {"folder writable by others", [&] { Chmod(bin, 0777); }, bin + " is writable by others"},
      {"folder writable by its group", [&] { Chmod(bin, 0775); },
       bin + " is writable by its group"},
      {"a folder above writable by others", [&] { Chmod(f.File("app"), 0757); },
       f.File("app") + " is writable by others"},
      {"file writable by others", [&] { Chmod(module, 0666); }, module + " is writable by others"},
      {"folder owned by another user", [&] { ASSERT_EQ(::chown(bin.c_str(), 1234, 1234), 0); },
       bin + " is owned by user 1234"},
      {"file owned by another user", [&] { ASSERT_EQ(::chown(module.c_str(), 1234, 1234), 0); },
       module + " is owned by user 1234"},
      {"a link into a folder others can write",
       [&] {
         fs::create_directory(shared);
         Chmod(shared, 0777);
         fs::rename(module, shared + "/agendo-ical.so");
         fs::create_symlink(shared + "/agendo-ical.so", module);
       },
       shared + " is writable by others"},
      {"sticky folder writable by others", [&] { Chmod(bin, 01777); }, ""},
      {"trusted", [] {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(module);
    fs::remove_all(shared);
    Chmod(f.File("app"), 0755);
    Chmod(bin, 0755);
    ASSERT_EQ(::chown(bin.c_str(), 0, 0), 0);
    fs::copy_file(kModule, module);
    c.make();
    ProgramRun run = Export();
    if (c.why.empty()) {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_THAT(ReadWholeFile(f.File("A.ICS")), HasSubstr("SUMMARY:Dentist\r\n"));
      fs::remove(f.File("A.ICS"));
      continue;
    }
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err,
                StartsWith(kNotAvailable + module + " is not a trusted place: " + c.why + "\n"));
    EXPECT_FALSE(fs::exists(f.File("A.ICS")));
  }
}

// A module cut at any of several lengths: the loader's reason, status 2.
TEST_F(ModuleTest, ATruncatedModuleEndsTheRunWithTheReason) {
  const std::string whole = ReadWholeFile(kModule);
  for (std::size_t length : {std::size_t{20}, std::size_t{64}, std::size_t{4096}, whole.size() / 2,
                             whole.size() - 4096, whole.size() - 1}) {
    SCOPED_TRACE(length);
    WriteWholeFile(bin + "/agendo-ical.so", whole.substr(0, length));
    ProgramRun run = Export();
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_THAT(run.err, StartsWith(kNotAvailable + bin + "/agendo-ical.so: "));
    EXPECT_THAT(run.err,
                ::testing::AnyOf(HasSubstr("file too short"), HasSubstr("file is truncated")));
    EXPECT_FALSE(fs::exists(f.File("A.ICS")));
  }
}

// A module damaged where the loader would trust it: the reason, status 2.
TEST_F(ModuleTest, ADamagedModuleEndsTheRunWithTheReason) {
  const std::string whole = ReadWholeFile(kModule);
  ElfW(Ehdr) header{};
  std::memcpy(&header, whole.data(), sizeof header);
  // The offset of the dynamic section's first DT_STRTAB entry's value.
  std::size_t strtab = 0;
  for (std::size_t i = 0; i < header.e_phnum; ++i) {
    ElfW(Phdr) segment{};
    std::memcpy(&segment, whole.data() + header.e_phoff + i * sizeof segment, sizeof segment);
    for (std::size_t at = segment.p_offset;
         segment.p_type == PT_DYNAMIC && at < segment.p_offset + segment.p_filesz;
         at += sizeof(ElfW(Dyn))) {
      ElfW(Dyn) entry{};
      std::memcpy(&entry, whole.data() + at, sizeof entry);
      if (entry.d_tag == DT_STRTAB) strtab = at + offsetof(ElfW(Dyn), d_un);
    }
  }
  ASSERT_NE(strtab, 0u);
  const auto at = [](std::size_t offset, auto value) {
    return [=](std::string& bytes) { std::memcpy(bytes.data() + offset, &value, sizeof value); };
  };
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
    const char* why;
  } cases[] = {
      {"no ELF magic", at(0, std::uint32_t{0}), "invalid ELF header"},
      {"another machine", at(offsetof(ElfW(Ehdr), e_machine), ElfW(Half){EM_ARM}),
       "built for another machine"},
      {"program headers past the end", at(offsetof(ElfW(Ehdr), e_phoff), ElfW(Off){1} << 40),
       "file is truncated or damaged"},
      {"a string table outside the file", at(strtab, ElfW(Addr){1} << 40),
       "the dynamic section points outside the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = whole;
    c.damage(bytes);
    WriteWholeFile(bin + "/agendo-ical.so", bytes);
    ProgramRun run = Export();
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_THAT(run.err, StartsWith(kNotAvailable + bin + "/agendo-ical.so: " + c.why));
    EXPECT_FALSE(fs::exists(f.File("A.ICS")));
  }
}

// A copy of an installed agendo in a folder of its own finds the module in
// the install's module folder (a tmpfs over it here, in a mount namespace of
// the test's own, so that the machine's install neither helps nor hinders).
TEST_F(ModuleTest, ACopyFindsTheInstalledModule) {
  const std::string installed = AGENDO_MODULE_DIR;
  std::string top = installed;
  while (!fs::exists(top)) top = fs::path(top).parent_path().string();
  if (top == "/") GTEST_SKIP() << "no folder on the way to " << installed << " to mount on";
  SmallDisk disk(top, 16384);
  if (!disk.Failure().empty()) GTEST_SKIP() << "no tmpfs over " << top << ": " << disk.Failure();
  Chmod(top, 0755);
  ProgramRun run = Export();
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, HasSubstr(", " + installed + "/agendo-ical.so\n"));
  fs::create_directories(installed);
  Chmod(installed, 0755);
  fs::copy_file(kModule, installed + "/agendo-ical.so");
  run = Export();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(ReadWholeFile(f.File("A.ICS")), HasSubstr("SUMMARY:Dentist\r\n"));
}

}  // namespace
}  // namespace agendo::testing
