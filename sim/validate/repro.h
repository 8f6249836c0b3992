// What a failing check leaves for vantrel-sim to fly: a folder that is an
// add-on root of its own (the class's configuration, the module), with the
// scenario of one vessel of the module's class and the timeline that shows
// the fault, and the command that flies them, as a shell takes it.
#pragma once

#include <string>
#include <vector>

namespace validate {

// Checks, before any check runs, that a repro can be written into the
// folder: it is one that may be written, or one that can be made. Throws
// InputError "--repro: cannot write DIR: REASON". Makes nothing.
void CheckReproFolder(const std::string& folder);

// Writes DIR/CHECK/: Config/Vessels/validated.cfg, Modules/ with a copy of
// the module under the class's name, CHECK.scn and CHECK.timeline. Gives
// the command that flies them, its paths absolute and quoted, naming the
// vantrel-sim beside this program where there is one; throws InputError
// when they cannot be written.
std::string WriteRepro(const std::string& folder, const std::string& check,
                       const std::string& module_path, const std::vector<std::string>& block,
                       const std::vector<std::string>& timeline);

}  // namespace validate
