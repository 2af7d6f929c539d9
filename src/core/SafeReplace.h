#pragma once
// Replacing the whole text of a small file so that a crash leaves the old or the new
// text, and the file stays the same file: its symbolic links, hard links, owner, group
// and permissions are kept.
#include <optional>
#include <string>
#include <sys/stat.h>

// The file that path names once its symbolic links are followed: path itself when it
// is no link, else the end of the chain of links (relative links count from the
// link's own folder), which need not exist yet. Nothing for a loop of links, or for a
// link that is empty or changes while it is read.
std::optional<std::string> FinalTarget(const std::string& path);

// Makes text the contents of the file target, which must be no symbolic link (see
// FinalTarget). found: what stat said of the file before old, its text, was read from
// it; null when there is no file yet, which is then made with mode 0644 (less the
// umask) in an existing folder.
//
// The text goes into a temporary file in target's folder, synced, then renamed over
// target with the old file's owner, group and permissions; the folder is synced after
// the rename. target is then always either the old or the new file.
//
// Where that would not give the same file back — the folder takes no new file, the
// owner or group cannot be kept (another user's file, a group the user is not in), or
// the file has further hard links that would keep the old text — the file is written
// in place instead: only the bytes from the first one that differs from old, then it
// is cut to the new length and synced. A crash of the system before that sync can
// leave old's text up to that byte followed by a mix of old and new bytes.
//
// False when the file could be written neither way; no temporary file stays behind.
bool SafeReplace(const std::string& target, const std::string& old, const std::string& text,
                 const struct stat* found);
