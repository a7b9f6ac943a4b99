/*
 * Puts the problem records of keeping the computer awake and of typing keys into translated words.
 * A record carries a kind and a few general fields (text, code, count, limit, character), and the
 * switch on the kind decides what each field means. For keys, ProblemWords gives the bare
 * sentence, KeyProblemWords adds the position in the text, and KeyProblemsWords joins several. The
 * helpers between them word the parts that go into a sentence, such as a character, a key or a
 * waiting time.
 */
#include "app/problem_words.h"

#include "app/words.h"
#include "platform/portable/key_notation.h"
#include "platform/portable/utf8.h"

namespace kalvero {

// Folds the list from left to right: what has been said so far becomes the first part of the next
// sentence. No session bus followed by a silent logind reads "no desktop portal (no session bus),
// and logind did not answer: …". If the list begins with IdleByDesktopSleepByNothing, the later
// entries are reasons for it and follow after a colon instead. An empty list gives an empty text.
std::string AwakeProblemsWords(const AwakeProblems& problems) {
    std::string words;
    for (const AwakeProblem& problem : problems) {
        std::string said;
        using What = AwakeProblem::What;
        switch (problem.what) {
            case What::NoSessionBus: said = Tr("no desktop portal (no session bus)"); break;
            case What::NoPortal: said = Tr("no desktop portal ({error})", {{"error", problem.text}}); break;
            case What::NoSystemBus: said = Tr("there is no system bus to reach logind"); break;
            case What::LogindDidNotAnswer: said = Tr("logind did not answer: {error}", {{"error", problem.text}}); break;
            case What::Declined: said = Tr("the desktop declined"); break;
            case What::PortalCouldNot: said = Tr("the desktop could not keep the computer awake"); break;
            case What::IdleByDesktopSleepByLogind:
                said = Tr("the desktop keeps the session from going idle, logind the computer from sleeping");
                break;
            case What::IdleByDesktopSleepByNothing:
                said = Tr("the desktop keeps the session from going idle, but nothing keeps the computer from sleeping");
                break;
            case What::WindowsRefused:
                said = Tr("Windows refused to keep the computer awake (error {code})",
                          {{"code", std::to_string(problem.code)}});
                break;
        }
        // A chain: what could not be asked, and then what was asked instead.
        if (words.empty()) words = said;
        else if (problems.front().what == What::IdleByDesktopSleepByNothing)
            words = Tr("{held}: {reason}", {{"held", words}, {"reason", said}});
        else words = Tr("{first}, and {then}", {{"first", words}, {"then", said}});
    }
    return words;
}

namespace {

// "U+00E4 (ä)": the code point, and the character itself where it shows.
std::string CharacterName(char32_t c) {
    const std::string name = CodePointName(c);
    // Such a character would show nothing or upset the line it stands in, so its code point has to
    // do.
    if (IsControlCharacter(c) || InvisibleKindOf(c) != InvisibleKind::None) return name;
    std::string shown;
    AppendUtf8(shown, c);
    return name + " (" + shown + ")";
}

// The stroke a problem names: "the character U+00E4 (ä)", "the key {F5}".
std::string StrokeWords(const KeyProblem& problem) {
    // A character other than zero decides. With zero the problem is about a named key, and text
    // holds the name without braces: "F5" becomes "the key {F5}".
    if (problem.character) return Tr("the character {character}", {{"character", CharacterName(problem.character)}});
    return Tr("the key {name}", {{"name", "{" + problem.text + "}"}});
}

// Only the name of the kind; the code point stands beside it in the message. None gives an empty
// text, and so would a new kind until it has a case here.
std::string InvisibleWords(InvisibleKind kind) {
    using Kind = InvisibleKind;
    switch (kind) {
        case Kind::None: break;
        case Kind::SoftHyphen: return Tr("soft hyphen");
        case Kind::ArabicLetterMark: return Tr("Arabic letter mark");
        case Kind::MongolianVowelSeparator: return Tr("Mongolian vowel separator");
        case Kind::ZeroWidthSpace: return Tr("zero width space");
        case Kind::ZeroWidthNonJoiner: return Tr("zero width non-joiner");
        case Kind::ZeroWidthJoiner: return Tr("zero width joiner");
        case Kind::DirectionMark: return Tr("direction mark");
        case Kind::LineSeparator: return Tr("line separator");
        case Kind::ParagraphSeparator: return Tr("paragraph separator");
        case Kind::DirectionEmbeddingOrOverride: return Tr("direction embedding or override");
        case Kind::InvisibleOperatorOrJoiner: return Tr("invisible operator or joiner");
        case Kind::DirectionIsolate: return Tr("direction isolate");
        case Kind::DeprecatedFormatCharacter: return Tr("deprecated format character");
        case Kind::ZeroWidthNoBreakSpace: return Tr("zero width no-break space");
        case Kind::InterlinearAnnotation: return Tr("interlinear annotation");
        case Kind::CombiningGraphemeJoiner: return Tr("combining grapheme joiner");
        case Kind::HangulFiller: return Tr("Hangul filler");
        case Kind::KhmerInherentVowel: return Tr("Khmer inherent vowel");
        case Kind::VariationSelector: return Tr("variation selector");
        case Kind::TagCharacter: return Tr("tag character");
        case Kind::ShorthandFormatControl: return Tr("shorthand format control");
        case Kind::MusicalFormatCharacter: return Tr("musical symbol format character");
        case Kind::ReservedIgnorable: return Tr("reserved code point that shows nothing");
    }
    return {};
}

// How long a wait lasted, from its milliseconds.
std::string Waited(std::int64_t ms) {
    // Seconds are used only when they come out even: 3000 is "3 s", but 1500 stays "1500 ms".
    return ms % 1000 ? Tr("{count} ms", {{"count", std::to_string(ms)}})
                     : Tr("{count} s", {{"count", std::to_string(ms / 1000)}});
}

// The problem's own words, without where in the text it lies.
std::string ProblemWords(const KeyProblem& problem) {
    using What = KeyProblem::What;
    // Made ahead for all cases, though many use none of them. What the numbers mean changes with
    // the kind: limit is a largest count in one message and a user's number in another.
    const std::string count = std::to_string(problem.count), limit = std::to_string(problem.limit),
                      code = std::to_string(problem.code);
    switch (problem.what) {
        // The seven messages about an unclosed, unopened or dangling sign each end with the
        // notation that types the sign itself, which is the sign in braces. Hence {{} for an
        // opening brace and {}} for a closing one; a translation must keep these as they are.
        case What::UnclosedKeyName:
            return Tr("{ starts a key name, as in {ENTER}, and is not closed; for a brace write {{}");
        case What::UnclosedGroup:
            return Tr("( starts a group for a modifier, as in +(ab), and is not closed; for a parenthesis write {(}");
        case What::ShiftWithoutKey:
            return Tr("+ holds Shift for the next key, and none follows; for a plus sign write {+}");
        case What::CtrlWithoutKey: return Tr("^ holds Ctrl for the next key, and none follows; for a caret write {^}");
        case What::AltWithoutKey:
            return Tr("% holds Alt for the next key, and none follows; for a percent sign write {%}");
        case What::GroupNotOpened: return Tr(") closes no group; for a parenthesis write {)}");
        case What::KeyNameNotOpened: return Tr("} closes no key name; for a brace write {}}");
        case What::RepeatNotANumber: return Tr("repeat count is not a number");
        // Both ends of the range are allowed.
        case What::RepeatOutOfRange: return Tr("repeat count must be 1 to {limit}", {{"limit", limit}});
        // The names are written out in the message, so a key added to the notation must be added
        // here too, and the changed English text then needs its translations again.
        case What::UnknownKeyName:
            return Tr("unknown key name {name} (the names are ENTER, TAB, ESC, BACKSPACE or BS, DELETE or DEL, INSERT, "
                      "HOME, END, PGUP, PGDN, UP, DOWN, LEFT, RIGHT, SPACE and F1 to F16)",
                      {{"name", problem.text}});
        case What::InvalidUtf8: return Tr("not valid UTF-8");
        case What::ControlCharacter:
            // Tab and the two line end characters have a key that does what the user probably
            // meant, so the message names it. Of the braces in it only {character} is filled in;
            // {TAB} and {ENTER} are notation for the user to read.
            if (problem.character == '\t' || problem.character == '\n' || problem.character == '\r')
                return Tr("the control character {character} cannot be typed; write {TAB} for Tab and {ENTER} for "
                          "Enter",
                          {{"character", CharacterName(problem.character)}});
            return Tr("the control character {character} cannot be typed",
                      {{"character", CharacterName(problem.character)}});
        // For this kind, code holds the InvisibleKind as a number, and the cast turns it back.
        // Whoever reports the problem must have put it there.
        case What::InvisibleCharacter:
            return Tr("the invisible character {character} ({kind}) would be typed unseen; delete it",
                      {{"character", CharacterName(problem.character)},
                       {"kind", InvisibleWords(static_cast<InvisibleKind>(problem.code))}});
        // Here count is the number of keys the text would type, and limit the most that are
        // allowed.
        case What::TooManyKeys:
            return Tr("the text types {count} keys; at most {limit} are typed, so that a trigger's keys keep to its "
                      "second",
                      {{"count", count}, {"limit", limit}});
        case What::LayoutLacksKey:
            // The stroke goes in as a finished phrase, as in "no key for the character U+00E4
            // (ä)", so a translation of this sentence has to fit both forms of that phrase.
            return Tr("the keyboard layout has no key for {stroke}", {{"stroke", StrokeWords(problem)}});
        case What::NoFreeKeyFor: return Tr("no free key left to type {stroke}", {{"stroke", StrokeWords(problem)}});
        case What::LayoutLacksModifier:
            return Tr("the keyboard layout has no {modifier} key", {{"modifier", problem.text}});
        case What::NoFreeKeys:
            // One character has a sentence of its own, as the plural would read wrongly. In both,
            // text holds the characters as they are to be shown.
            if (problem.count == 1) return Tr("no free key was left for one character: {characters}", {{"characters", problem.text}});
            return Tr("no free key was left for {count} characters: {characters}",
                      {{"count", count}, {"characters", problem.text}});
        case What::TooManyDifferentCharacters:
            return Tr("the channel text has more different characters than a keyboard has keys");
        case What::CannotReadLayout: return Tr("cannot read the keyboard layout");
        case What::CannotMakeLayout: return Tr("cannot make a keyboard layout for the keys");
        case What::LayoutNotTold: return Tr("the compositor did not tell the keyboard layout");
        case What::NoXDisplay: return Tr("there is no X display to type into (keys reach X applications only)");
        case What::NoXTest: return Tr("the X display has no XTest extension, so keys cannot be typed");
        case What::NoXkb: return Tr("the X display has no XKB extension, so keys cannot be typed");
        // In this message code is the X server's error number; in others it can be a process or a
        // kind of character.
        case What::XServerRefused: return Tr("the X server refused the keys (error {code})", {{"code", code}});
        case What::NoWaylandDisplay: return Tr("there is no Wayland display to type into");
        case What::NoVirtualKeyboard: return Tr("the compositor offers no virtual keyboard");
        case What::NoSeat: return Tr("the compositor has no seat to type on");
        case What::CompositorClosed: return Tr("the compositor closed the connection");
        case What::CompositorRefused: return Tr("the compositor refused the keys and closed the connection");
        case What::NoFakeInput:
            return Tr("the compositor offers no KDE fake input (KWin offers it to installed programs whose desktop "
                      "entry asks for it)");
        case What::FakeInputTooOld: return Tr("KWin's fake input is too old to type keys");
        case What::NoSessionBusForPortal: return Tr("there is no session bus to reach the desktop portal on");
        case What::NoRemoteDesktop: return Tr("the desktop portal offers no remote desktop");
        case What::NoPortalKeyboard: return Tr("the desktop portal's remote desktop has no keyboard");
        case What::PortalDeclined: return Tr("the desktop declined to let Kalvero type");
        case What::PortalFailed: return Tr("the desktop portal could not give Kalvero a keyboard");
        case What::PortalGaveNoKeyboard: return Tr("the desktop gave Kalvero no keyboard");
        case What::PortalPermissionEnded: return Tr("the desktop ended Kalvero's permission to type");
        case What::PortalNotAnswered:
            return Tr("the desktop has not yet let Kalvero type (no answer to its question)");
        case What::PortalRefusedKeys: return Tr("the desktop portal refused the keys ({error})", {{"error", problem.text}});
        // Here limit is the number of events that were handed over and count how many went in: 3
        // and 8 read "typed 3 of 8 key events".
        case What::SendInputShort:
            return Tr("SendInput typed {count} of {limit} key events (error {code})",
                      {{"count", count}, {"limit", limit}, {"code", code}});
        // Two messages for one cause: this one names the program, the next one the title of its
        // window.
        case What::HigherRightsProgram:
            return Tr("Windows drops Kalvero's keys to {program}, which runs with higher rights (as administrator): "
                      "start Kalvero as administrator too",
                      {{"program", problem.text}});
        case What::HigherRightsWindow:
            return Tr("Windows drops Kalvero's keys to the program of the window “{title}”, which runs with higher "
                      "rights (as administrator): start Kalvero as administrator too",
                      {{"title", problem.text}});
        case What::NoFocus: return Tr("no window had the keyboard focus");
        case What::OwnWindow: return Tr("the keys went to Kalvero's own window");
        case What::Ending: return Tr("Kalvero was told to end while the keys waited for their turn");
        case What::FocusMovedDuringRun:
            return Tr("another window took the keyboard while the keys were typed: those after it went there");
        // Here count is a time in milliseconds, not a number of keys.
        case What::LockWaitedOut:
            return Tr("another Kalvero was typing for more than {time}, so these keys went without waiting for it "
                      "and may have mixed with its keys",
                      {{"time", Waited(problem.count)}});
        // This kind uses the fields in its own way: count is the milliseconds waited, code the
        // process, text its program, and limit the number of the user it belongs to.
        case What::LockHeldByOther: {
            const std::string waited = Waited(problem.count);
            // Zero is a real user number, so only a negative limit means that there is no other
            // user to name.
            if (problem.limit >= 0)
                return Tr("{program} (process {process}) of another user (number {user}) held Kalvero's typing lock "
                          "for more than {time}, so these keys went without waiting for it",
                          {{"program", problem.text}, {"process", code}, {"user", limit}, {"time", waited}});
            return Tr("{program} (process {process}), which is not Kalvero, held Kalvero's typing lock for more "
                      "than {time}, so these keys went without waiting for it",
                      {{"program", problem.text}, {"process", code}, {"time", waited}});
        }
        case What::SharedFileUnusable:
            return Tr("the other Kalvero windows cannot be told of this recording, since {path} is not a file they "
                      "can share (another user may have put it there): recordings of several windows may cut each "
                      "other",
                      {{"path", problem.text}});
        case What::NoWayOfTyping: return Tr("this desktop offers no way of typing keys");
        // The fault's own text is put in untranslated.
        case What::Fault: return Tr("a fault ({fault})", {{"fault", problem.text}});
    }
    // There is no default case, so a kind added to the enumeration without words here ends up as
    // an empty text.
    return {};
}

}  // namespace

std::string KeyProblemWords(const KeyProblem& problem) {
    const std::string words = ProblemWords(problem);
    // Positions count from 1, and 0 marks a problem that lies nowhere in the text, such as a
    // missing display. A problem at 3 reads "position 3: repeat count is not a number".
    if (problem.position == 0) return words;
    return Tr("position {position}: {problem}", {{"position", std::to_string(problem.position)}, {"problem", words}});
}

// Keeps the order of the list and gives an empty text for an empty one.
std::string KeyProblemsWords(const KeyProblems& problems) {
    std::string words;
    for (const KeyProblem& problem : problems) {
        // The separator stands only between problems, and it is translated as well, so a language
        // can use another sign.
        if (!words.empty()) words += Tr("; ");
        words += KeyProblemWords(problem);
    }
    return words;
}

}  // namespace kalvero
