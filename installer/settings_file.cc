/*
 * Finds the settings files, lays their lines over a settings block, and writes the user's file
 * back. Reading goes from the places through ReadSettingsFile and ApplySettingsText to
 * ApplySetting, the system file before the user's so that the user's values win. For editing,
 * LoadUserSettings gives both the block below the user's file and the one with it.
 * StoreUserSettings later needs that same lower block to tell which settings belong in the file.
 */
#include "installer/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "installer/settings_text.h"

#ifndef AGENDO_SYSCONFDIR
#define AGENDO_SYSCONFDIR "/etc"
#endif

namespace agendo::installer {
namespace {

constexpr std::string_view FileName = "agendo/settings";
constexpr std::string_view FileHeading =
    "# agendo's settings that differ from its own, written by agenset --user.\n"
    "# agenset --user --show lists all the settings in effect.\n";
// A settings file holds a few dozen short lines; anything far larger is
// some other file named by mistake.
constexpr off_t MaxFileSize = 64 * 1024;

// "/x/cfg" and "/x/cfg/" give the same path; an empty folder gives the name alone.
std::string Joined(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && path.back() != '/') path += '/';
  return path + std::string(name);
}

Status SystemFailure(const std::string& path, int error, ErrorCode otherwise) {
  return {ClassifySystemError(error, otherwise), path + ": " + std::strerror(error)};
}

// A line that holds no setting: blank, or a comment.
bool Skipped(std::string_view line) {
  // '\r' counts as a blank so that an empty line ending in CR LF is skipped too.
  const std::size_t first = line.find_first_not_of(" \t\r");
  return first == std::string_view::npos || line[first] == '#';
}

// Reads the whole file; `missing` when there is none.
Status ReadSettingsFile(const std::string& path, std::string& text, bool& missing) {
  missing = false;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int error = errno;
    // ENOTDIR means that a part of the path which should be a folder is something else, so no file
    // can be there either.
    missing = error == ENOENT || error == ENOTDIR;
    return missing ? Status{} : SystemFailure(path, error, ErrorCode::Unreadable);
  }
  Status status;
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    // Refuses a large regular file before reading it. Pipes and the like report no useful size,
    // and a file can grow, so the loop below counts as well.
    status = SystemFailure(path, errno, ErrorCode::Unreadable);
  } else if (S_ISREG(st.st_mode) && st.st_size > MaxFileSize) {
    status = {ErrorCode::Unreadable, path + ": larger than 64 KiB, not a settings file"};
  } else {
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        status = SystemFailure(path, errno, ErrorCode::Unreadable);
        break;
      }
      if (n == 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
      // Exactly 65536 bytes still pass. `text` is appended to, so the caller hands in an empty
      // one.
      if (text.size() > static_cast<std::size_t>(MaxFileSize)) {
        status = {ErrorCode::Unreadable, path + ": larger than 64 KiB, not a settings file"};
        break;
      }
    }
  }
  close(fd);
  return status;
}

}  // namespace

SettingsPlaces SettingsPlacesFrom(const char* agendoSettings, const char* xdgConfigHome,
                                  const char* home, std::string_view sysconfdir) {
  SettingsPlaces places;
  // Set but empty is not the same as unset: it returns here too, with both places empty and
  // `named` true.
  if (agendoSettings != nullptr) {
    places.named = true;
    places.user = agendoSettings;
    return places;
  }
  places.system = Joined(sysconfdir, FileName);
  // The XDG rule: a relative XDG_CONFIG_HOME is invalid and ignored.
  if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/')
    places.user = Joined(xdgConfigHome, FileName);
  else if (home != nullptr && home[0] != '\0')
    places.user = Joined(Joined(home, ".config"), FileName);
  return places;
}

SettingsPlaces SettingsPlacesFromEnvironment() {
  return SettingsPlacesFrom(std::getenv("AGENDO_SETTINGS"), std::getenv("XDG_CONFIG_HOME"),
                            std::getenv("HOME"), AGENDO_SYSCONFDIR);
}

Status ApplySettingsText(std::string_view text, const std::string& path, ConfigBlock& block) {
  ConfigBlock changed = block;
  std::size_t number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // A last line without '\n' is still read, and a final '\n' starts no further line.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Counted before the skip, so the number matches what an editor shows.
    ++number;
    if (Skipped(line)) continue;
    if (auto refused = ApplySetting(changed, line)) {
      const std::string at = path + ":" + std::to_string(number) + ": ";
      return {ErrorCode::BadArgument, at + refused->message + "\n" + at + refused->accepted,
              static_cast<int>(number)};
    }
  }
  block = changed;
  return {};
}

Status ApplySettingsFile(const std::string& path, ConfigBlock& block) {
  std::string text;
  bool missing = false;
  // With a missing file `read` is a success, and the block stays untouched.
  if (Status read = ReadSettingsFile(path, text, missing); !read.ok() || missing) return read;
  return ApplySettingsText(text, path, block);
}

Status ApplySettingsFiles(const SettingsPlaces& places, ConfigBlock& block) {
  for (const std::string* path : {&places.system, &places.user}) {
    if (path->empty()) continue;
    // A failure in the user's file leaves the system file's settings in the block; only the
    // failing file's own lines are held back.
    if (Status applied = ApplySettingsFile(*path, block); !applied.ok()) return applied;
  }
  return {};
}

std::string DifferingSettings(const ConfigBlock& base, const ConfigBlock& block) {
  const std::string before = ShowSettings(base);
  const std::string after = ShowSettings(block);
  // Both list the same fields in the same order, a line each.
  std::string lines;
  // Two positions move a line at a time through both texts, each at the same setting. Before
  // "A=1\nB=2\n" and after "A=1\nB=3\n", the first lines match and "B=3\n" is kept.
  std::size_t at = 0, from = 0;
  while (at < after.size()) {
    const std::size_t end = after.find('\n', at);
    const std::size_t baseEnd = before.find('\n', from);
    // The line includes its '\n'. ShowSettings ends each line with one and writes control
    // characters as codes, so a value never splits a line.
    const std::string_view line(after.data() + at, end - at + 1);
    if (line != std::string_view(before.data() + from, baseEnd - from + 1)) lines += line;
    at = end + 1;
    from = baseEnd + 1;
  }
  return lines;
}

Status WriteSettingsFile(const std::string& path, std::string_view text) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path target = path;
  // rename would replace the link itself, so the path it leads to is worked out first.
  if (fs::is_symlink(target, error)) {
    const fs::path resolved = fs::weakly_canonical(target, error);
    if (error) return SystemFailure(path, error.value(), ErrorCode::Unwritable);
    target = resolved;
  }
  // A bare file name has no parent path; its folder is the current one.
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  fs::create_directories(folder, error);
  if (error) return SystemFailure(folder.string(), error.value(), ErrorCode::Unwritable);

  // Made in the target's folder because rename cannot cross file systems. mkstemp overwrites the
  // X's in place, so `temporary` then holds the real name.
  std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return SystemFailure(folder.string(), errno, ErrorCode::Unwritable);
  // For failures while `fd` is open. errno is passed in as a value because close and unlink may
  // change it. After the close below it must not be used, or the descriptor would be closed twice.
  const auto fail = [&](int code) {
    close(fd);
    unlink(temporary.c_str());
    return SystemFailure(target.string(), code, ErrorCode::Unwritable);
  };
  // The old file's mode, else what the umask leaves of rw-rw-rw-.
  struct stat old {};
  mode_t mode;
  if (stat(target.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    // The umask can only be read by setting it, so it is put back at once. A mask of 022 gives
    // mode 0644.
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  // mkstemp creates the file for its owner alone, so the mode has to be set explicitly.
  if (fchmod(fd, mode) != 0) return fail(errno);
  // write may take fewer bytes than asked for; `done` carries on from there.
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(errno);
    done += static_cast<std::size_t>(n);
  }
  // Must come before the rename: otherwise a crash could leave the new name on a file whose
  // contents never reached the disk.
  if (fsync(fd) != 0) return fail(errno);
  // close can report a late write error, so the old file is not replaced until it has succeeded.
  if (close(fd) != 0) {
    const int code = errno;
    unlink(temporary.c_str());
    return SystemFailure(target.string(), code, ErrorCode::Unwritable);
  }
  if (rename(temporary.c_str(), target.c_str()) != 0) {
    const int code = errno;
    unlink(temporary.c_str());
    return SystemFailure(target.string(), code, ErrorCode::Unwritable);
  }
  // The rename itself reaches the disk with the folder.
  if (const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    // The result is not checked: the new file is already in place under its name.
    fsync(dir);
    close(dir);
  }
  return {};
}

Status LoadUserSettings(const ConfigBlock& executable, const SettingsPlaces& places,
                        ConfigBlock& base, ConfigBlock& block) {
  // If the system file fails, `base` is the executable's block and `block` has not been written.
  base = executable;
  if (!places.system.empty())
    if (Status applied = ApplySettingsFile(places.system, base); !applied.ok()) return applied;
  block = base;
  if (places.user.empty()) return {};
  return ApplySettingsFile(places.user, block);
}

Status CheckUserFile(const SettingsPlaces& places) {
  if (!places.user.empty()) return {};
  return {ErrorCode::BadArgument,
          places.named ? "AGENDO_SETTINGS is set and empty: there is no settings file to write"
                       : "HOME is not set: there is no settings file of your own"};
}

Status StoreUserSettings(const SettingsPlaces& places, const ConfigBlock& base,
                         const ConfigBlock& block) {
  if (Status file = CheckUserFile(places); !file.ok()) return file;
  // Settings equal to `base` drop out of the file and follow `base` from then on. With no
  // differences the heading alone is written.
  return WriteSettingsFile(places.user, std::string(FileHeading) + DifferingSettings(base, block));
}

std::string MessageLines(std::string_view program, const Status& failure) {
  const std::string prefix = std::string(program) + ": ";
  std::string lines = prefix + failure.message();
  // "a\nb" for agenset becomes "agenset: a\nagenset: b\n". The search goes on behind each line
  // end, where the prefix was just put in.
  for (std::size_t at = lines.find('\n'); at != std::string::npos; at = lines.find('\n', at + 1))
    lines.insert(at + 1, prefix);
  return lines + "\n";
}

}  // namespace agendo::installer
