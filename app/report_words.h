// What the window says of what the schedule reports, in one place: of
// keys that were not typed or not where they should go, of an arming that
// could not get them ready, and of a trigger that something kept from the
// TV application (that it waits and for what, that it was typed when the
// obstacle went, that it was missed, and the title while it waits).
#pragma once

#include <string>
#include <string_view>

#include "app/problem_words.h"
#include "schedule/clock_report.h"
#include "schedule/held_trigger.h"
#include "schedule/keys_report.h"
#include "schedule/sleep_report.h"
#include "schedule/time_refusal.h"

namespace kalvero {

// "start 22:15:00, stop 23:40:00", from the times' texts.
std::string ArmedTimesWords(const std::string& start, const std::string& stop);

// "start 22:15:00, stop 23:40:00, channel 7{ENTER}", from the armed times'
// words and the channel text; without a channel part for an empty one.
std::string RecordingWords(const std::string& times, const std::string& channel);

// What is raised for a user away: the message, and which recording it is
// ("…\nRecording: start 22:15:00, stop 23:40:00, channel 7").
std::string NoticeWords(std::string_view message, const std::string& recording);

// "Recording armed: start 22:15:00, stop 23:40:00".
std::string KeepAwakeWords(const std::string& start, const std::string& stop);

// "“25:00” is not a time of day. Type 22:15, 22:15:30 or 24.12.2026
// 22:15."; empty for a box that was taken.
std::string TimeRefusalMessage(const TimeRefusal& refusal);

// "Keeps the computer awake until the stop", "Sleep is not prevented: the
// desktop declined"; empty for nothing to tell.
std::string SleepMessage(const SleepReport& report);

// "Channel text not typed: position 2: unknown key name FOO".
std::string KeysMessage(const KeysReport& report);

// Whether what `report` tells is raised on the desktop for a user who may
// be away: what a trigger's keys met is; what Enable met, with the user at
// the screen, is not.
bool RaisedForAbsentUser(const KeysReport& report);

// "The screen was locked at 22:15:00: the start waits for it to be
// unlocked". A message of a wait or of keys typed late names its own time.
std::string HeldTriggerMessage(const HeldTrigger& held);
// "The clock was set back 1 h 00 min: the stop at 23:00:00 comes 1 h 00 min
// later", with the length in words.
std::string ClockSetBackMessage(const ClockSetBack& back, const std::string& length);

// What is written as the program ends from outside while armed (`how`:
// "ended by SIGTERM"), naming the recording and, once its start was typed,
// that the TV application records on.
std::string EndingWords(std::string_view how, const std::string& times, bool recording);

// What is written as the session ends with a recording armed whose restart
// the session manager was handed.
std::string SessionEndingWords(const std::string& times, bool recording);

// What Disable asks during a recording, naming it (`times`: "start
// 22:15:00, stop 23:40:00").
std::string DisableQuestionWords(const std::string& times);
// The answers to it, as a window without buttons of its own words names
// them ("Yes: stop it now…").
std::string DisableAnswersLegend();
// The buttons' own words, where a window can name them.
std::string StopRecordingCaption();
std::string LeaveRecordingCaption();

// "A fault kept a tick from finishing (bad_alloc): a trigger due then may
// not have been typed".
std::string TickFaultMessage(std::string_view what);
// The session bus went away, or came back (`back`).
std::string SessionBusWords(bool back);

// "Start waits: screen locked".
std::string WaitingTitle(const HeldTrigger& held);

}  // namespace kalvero
