// The window's layout, shared by both front ends. Positions and sizes are in
// twips (1/1440 inch; 15 twips a pixel at 96 dots per inch).
//
// The window's parts go by these names in the code, in the tests and in the
// object names a screen reader or a test driver finds:
//   Text1     the help box: the multi-line text on the left
//   Label1    the caption "start" over the start box
//   Start     the start time box
//   Label4    the caption "channel" over the channel box
//   Channel   the channel text box: what is typed before the record key
//   Label3    the caption "stop" over the stop box
//   Stopp     the stop time box (with two p's)
//   Label2    the caption "clock" over the clock box
//   Clock     the current time, rewritten at every tick
//   Command1  the button: "Enable" arms, "Disable" disarms; a click does
//             what its caption says
//   Timer1    the timer whose ticks drive the clock and the schedule
// "Ostrami" is the name the program goes by in its version record; it is
// also the title the window shows once a recording has stopped.
#pragma once

#include <array>
#include <string_view>

namespace kalvero {

inline constexpr std::string_view WindowTitle = "Kalvero";
inline constexpr int ClientWidthTwips = 7080;
inline constexpr int ClientHeightTwips = 2256;
inline constexpr int TwipsPerPixel = 15;  // at 96 dots per inch
inline constexpr double ControlFontPoints = 10.2;
inline constexpr std::string_view ControlFontFamily = "Arial";

// What each front end makes of a control: the help box is a multi-line
// text box with a vertical scroll bar; text boxes and labels centre their
// text.
enum class ControlKind { HelpBox, Label, TextBox, Button };

struct ControlLayout {
    std::string_view name;
    ControlKind kind;
    std::string_view caption;  // initial caption or text
    int left, top, width, height;
};

inline constexpr ControlLayout Text1{"Text1", ControlKind::HelpBox, "", 120, 120, 4092, 2052};
inline constexpr ControlLayout Label1{"Label1", ControlKind::Label, "start", 4440, 120, 1092, 252};
inline constexpr ControlLayout Start{"Start", ControlKind::TextBox, "", 4440, 360, 1092, 372};
inline constexpr ControlLayout Label4{"Label4", ControlKind::Label, "channel", 4440, 840, 1092, 252};
inline constexpr ControlLayout Channel{"Channel", ControlKind::TextBox, "", 4440, 1080, 1092, 372};
inline constexpr ControlLayout Label3{"Label3", ControlKind::Label, "stop", 4440, 1560, 1092, 252};
inline constexpr ControlLayout Stopp{"Stopp", ControlKind::TextBox, "", 4440, 1800, 1092, 372};
inline constexpr ControlLayout Label2{"Label2", ControlKind::Label, "clock", 5760, 480, 1332, 252};
inline constexpr ControlLayout Clock{"Clock", ControlKind::TextBox, "", 5880, 720, 1092, 372};
inline constexpr ControlLayout Command1{"Command1", ControlKind::Button, "Enable", 5880, 1440, 1092, 372};

// Every control, in the order the layout lists them.
inline constexpr std::array<const ControlLayout*, 10> Controls{&Text1,  &Label1, &Start, &Label4, &Channel,
                                                              &Label3, &Stopp,  &Label2, &Clock, &Command1};

// The label that names each box, for a screen reader: the box is read out
// as "start", "channel", "stop", "clock".
struct NamedBy {
    const ControlLayout* box;
    const ControlLayout* label;
};
inline constexpr std::array<NamedBy, 4> BoxNames{{{&Start, &Label1}, {&Channel, &Label4}, {&Stopp, &Label3},
                                                  {&Clock, &Label2}}};

// Keyboard focus starts in the first and Tab moves down this list; labels
// take no focus.
inline constexpr std::array<const ControlLayout*, 6> TabOrder{&Start, &Clock, &Command1, &Stopp, &Text1, &Channel};

}  // namespace kalvero
