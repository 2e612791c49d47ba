// The program's own name, as desktops group its windows by it: the
// executable's file name unless the program sets another.
#pragma once

#include <string>

namespace platform {

// The name set with set_program_name, else the base name of the running
// executable, else "program".
std::string program_name();
// Overrides the name (an empty text goes back to the executable's name).
void set_program_name(const std::string& name);
// The class name desktops show for a program name: its first letter upper
// case ("shell-gallery" gives "Shell-gallery").
std::string program_class_name(const std::string& name);

}  // namespace platform
