// The help shown in the window's left box, word for word: 22 lines, each
// ending in CR LF, trailing spaces, spelling and all.
#pragma once

#include <string_view>

namespace kalvero {

inline constexpr std::string_view HelpText =
    "This utility should be able to start and stop \r\n"
    "Dscaler4's recording function (timeshift) \r\n"
    "within a 23 hour range.   \r\n"
    "First set start time, channel (optional)\r\n"
    "and stop time in Kalvero\r\n"
    "and click the \"Enable\" button.\r\n"
    "\r\n"
    "Then start Dscaler (if not yet running \r\n"
    "and set the station desired. \r\n"
    "Make sure audio level is correct \r\n"
    "an Dscaler is the active window.\r\n"
    "Leave it that way.   \r\n"
    "To start recording, Kalvero will send  \r\n"
    "to Dscaler ANY Text in the channel box,\r\n"
    "and then \"R\". \r\n"
    "An \"S\" will be sent to stop recording.\r\n"
    "\r\n"
    "To program multiple recordings, \r\n"
    "simply start multiple instances of Kalvero.\r\n"
    "\r\n"
    "Attention: This is experimental software. \r\n"
    "Use at you own risk.\r\n";

static_assert(HelpText.size() == 673);

}  // namespace kalvero
