#pragma once
#include <string>
#include <vector>

// Appends folder + name for every entry of folder that matches mask and is not a
// directory, in the order the directory delivers them. A separator is appended to
// folder when missing. Names match ignoring case, and "*.tif" also takes ".tiff".
// A folder that cannot be read adds nothing and raises nothing. subfolders is not
// looked at: the search covers the folder itself only (its one caller, the window,
// passes false).
void CollectFiles(std::vector<std::string>& target, std::string folder, const std::string& mask,
                  bool subfolders);

// Whether name matches the mask the way CollectFiles matches it.
bool MatchesMask(const std::string& name, const std::string& mask);
