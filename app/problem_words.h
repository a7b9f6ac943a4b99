// What the platforms found, in words: why keys cannot be typed, were not
// typed or went astray, and what the desktop did with the request to keep
// the computer awake. The platforms report these as typed outcomes; this
// is where they become sentences.
#pragma once

#include <string>

#include "schedule/awake_problem.h"
#include "schedule/key_problem.h"

namespace kalvero {

// "position 2: unknown key name FOO (the names are …)", "the keyboard
// layout has no key for the character U+00E4 (ä)". Several are joined
// with "; ".
std::string KeyProblemWords(const KeyProblem& problem);
std::string KeyProblemsWords(const KeyProblems& problems);

// "no desktop portal (no session bus), and there is no system bus to reach
// logind".
std::string AwakeProblemsWords(const AwakeProblems& problems);

}  // namespace kalvero
