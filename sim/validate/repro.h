// What a failing check leaves for vantrel-sim to fly: a folder that is an
// add-on root of its own (the class's configuration, the module), with the
// scenario of one vessel of the module's class and the timeline that shows
// the fault.
#pragma once

#include <string>
#include <vector>

namespace validate {

// The folder where a child notes each input it is about to try, so that one
// that crashes the child still shows which; none unless set (--repro).
void SetAttemptFolder(const std::string& folder);
// Notes the block and timeline about to be tried.
void NoteAttempt(const std::vector<std::string>& block, const std::vector<std::string>& timeline);

// Removes what was noted, once the child's check ended by itself.
void ForgetAttempts();

// Writes DIR/CHECK/: Config/Vessels/validated.cfg, Modules/ with a copy of
// the module, CHECK.scn and CHECK.timeline. Gives the command that flies it;
// throws InputError when it cannot be written.
std::string WriteRepro(const std::string& folder, const std::string& check,
                       const std::string& module_path, const std::vector<std::string>& block,
                       const std::vector<std::string>& timeline);
// The same from the input a crashed child noted last; "" when it noted none.
std::string WriteReproOfAttempt(const std::string& folder, const std::string& check,
                                const std::string& module_path);

}  // namespace validate
