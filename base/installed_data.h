// Where an installed copy of the project keeps its data: the eight textures
// (and the example's button images) in share/shell-gallery, found from the
// running executable's own place, bin/ beside share/. Found that way, an
// installation works wherever it was put: under any prefix, under DESTDIR,
// or unpacked from the package anywhere.
#pragma once

#include <string>
#include <vector>

namespace tool_files {

// The installed data folder beside the running executable (its bin folder's
// ../share/shell-gallery, as installed), or "" when there is none, as for a
// program run from the build tree.
std::string installed_data_folder();

// The folder a tool reads its textures from when none was given: the
// current folder when it holds any of `files`, otherwise the installed data
// folder when there is one, otherwise the current folder (and the missing
// textures are warned about as before). When the installed folder is
// chosen, `note` gets one line saying so; otherwise it is left empty.
std::string default_texture_folder(const std::vector<const char*>& files, std::string* note);

}  // namespace tool_files
