#pragma once
// A small INI file editor that reads one integer and rewrites one key while leaving
// every other line of the file (sections, keys, comments, blank lines) as it was. A
// settings file is small: of a file over 1 MiB only the first MiB is read, and such a
// file is never written.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Reads an integer the way the settings file stores it: leading spaces, an optional
// sign, decimal digits, or "$", "x", "X", "0x", "0X" before up to eight significant
// hexadecimal digits taken as a 32-bit pattern. Anything else gives no value.
std::optional<std::int32_t> ParseIniInteger(std::string_view text);

// The integer of key in section of the file at path, or fallback when the file, the
// section or the key is missing or the value is no integer. Names ignore case. Only
// the file's first MiB is read: a key beyond it counts as missing.
std::int32_t ReadIniInteger(const std::string& path, std::string_view section, std::string_view key,
                            std::int32_t fallback);

// Sets key in section to value, creating the file and the section when missing. A
// symbolic link at path (or a chain of them) stays: the file at its end is written, and
// created when missing where its folder exists. The file is replaced as SafeReplace
// replaces one. Throws Exception "In <path> kann nicht geschrieben werden" when it
// cannot be written: not a plain file, not writable, over 1 MiB, a loop of links, no
// folder.
void WriteIniInteger(const std::string& path, std::string_view section, std::string_view key,
                     std::int32_t value);

// The INI text with key in section set to value; the rest of the text unchanged.
std::string SetIniValue(const std::string& text, std::string_view section, std::string_view key,
                        std::string_view value);
