#pragma once

#include <guiddef.h>

#include <string>

namespace host {

// One of the user's folders (FOLDERID_Pictures, FOLDERID_LocalAppData...)
// as UTF-8, or empty when the system has none.
std::string KnownFolder(const GUID& id);

}  // namespace host
