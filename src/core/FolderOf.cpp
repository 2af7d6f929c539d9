/*
 * Cuts a path at its last '/' by text alone: "/a" gives "/", "b/a" gives "b".
 */
#include "FolderOf.h"

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return path.substr(0, slash == 0 ? 1 : slash);
}
