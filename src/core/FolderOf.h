#pragma once
#include <string>

// The folder that holds the file at path: everything before its last '/', "/" for a
// file in the root folder, "." for a bare name (the current folder).
std::string FolderOf(const std::string& path);
