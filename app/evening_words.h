// What the window says of the other windows' recordings on the desktop:
// what else is armed, how another recording meets this one, and that
// another one's start ended this one.
#pragma once

#include <string>
#include <vector>

#include "schedule/evening.h"

namespace kalvero {

// Another window's recording in words, from its times' texts:
// "21:05:00–21:14:00, channel 2{ENTER}".
std::string OtherRecordingWords(const std::string& start, const std::string& stop, const std::string& channel);

// "Also armed in other windows: 21:05:00–21:14:00, channel 2; 22:00:00–
// 23:00:00"; empty for none.
std::string OthersArmedWords(const std::vector<std::string>& recordings);

// How `other` (in words) meets this recording, and what the evening does
// with both; `at` when the one ends the other.
std::string ClashMessage(const Clash& clash, const std::string& other, const std::string& at);

// "At 21:05:00 the recording of another window (21:05:00–21:14:00, channel
// 2) started and ended this one: …".
std::string EndedByOtherMessage(const std::string& other, const std::string& at);

}  // namespace kalvero
