// Settings files: the settings of one user, or of all users, as the
// "Name=value" lines of agenset --show, applied over the settings block of
// the agendo executable. agendo reads them at start-up; agenset --user edits
// the user's one.
//
// Where they are: SYSCONFDIR/agendo/settings for all users, then
// $XDG_CONFIG_HOME/agendo/settings ($HOME/.config/agendo/settings when
// XDG_CONFIG_HOME is unset, empty or not an absolute path). AGENDO_SETTINGS
// set to a path names the user's file instead and turns the one for all
// users off; set and empty, it turns both off.
//
// A file's lines: blank lines and lines whose first non-blank character is
// "#" are skipped; every other line is given to ApplySetting. A missing file
// is no file; the first refused line, or a file that cannot be read, is a
// failure whose message says "FILE:LINE: ...".
#pragma once

#include <string>
#include <string_view>

#include "common/config_block.h"
#include "common/status.h"

namespace agendo::installer {

struct SettingsPlaces {
  std::string system;  // empty when it is not read
  std::string user;    // empty when there is none
  // AGENDO_SETTINGS was set, to a path or empty.
  bool named = false;
};

// The places from the variables' values (nullptr: unset).
SettingsPlaces SettingsPlacesFrom(const char* agendoSettings, const char* xdgConfigHome,
                                  const char* home, std::string_view sysconfdir);
// The places from this process's environment and the build's SYSCONFDIR.
SettingsPlaces SettingsPlacesFromEnvironment();

// Applies the lines of `text`, read from `path`, to the block. On a refused
// line the block is left as it was and the failure's message is two lines:
// "PATH:LINE: <message>" and "PATH:LINE: <what the setting takes>".
Status ApplySettingsText(std::string_view text, const std::string& path, ConfigBlock& block);

// Reads the file at `path` and applies it; a missing file changes nothing.
// A file that cannot be read fails with "PATH: <the system's reason>".
Status ApplySettingsFile(const std::string& path, ConfigBlock& block);

// The system file, then the user's file, over the block.
Status ApplySettingsFiles(const SettingsPlaces& places, ConfigBlock& block);

// The lines of `block`'s settings whose values differ from those of `base`.
std::string DifferingSettings(const ConfigBlock& base, const ConfigBlock& block);

// Puts `text` in the file at `path` whole or not at all: written into a new
// file in the same folder, flushed to the disk and renamed over the old one
// (through a symbolic link, the file it points to). Missing folders are
// created. The file keeps the mode of the one it replaces.
Status WriteSettingsFile(const std::string& path, std::string_view text);

// agenset --user's settings: `base` is the executable's block with the file
// for all users over it, `block` that with the user's file over it.
Status LoadUserSettings(const ConfigBlock& executable, const SettingsPlaces& places,
                        ConfigBlock& base, ConfigBlock& block);

// Fails when there is no user's file (AGENDO_SETTINGS empty, no HOME).
Status CheckUserFile(const SettingsPlaces& places);

// Writes the user's file: the settings of `block` that differ from `base`.
// Fails as CheckUserFile does.
Status StoreUserSettings(const SettingsPlaces& places, const ConfigBlock& base,
                         const ConfigBlock& block);

// The failure's message as lines to show, each after "program: " and
// ending with a line end.
std::string MessageLines(std::string_view program, const Status& failure);

}  // namespace agendo::installer
