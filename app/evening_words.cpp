/*
 * Builds the sentences about recordings of other windows. OtherRecordingWords puts one recording
 * into words, and the other functions set such words into longer messages, given times that are
 * already text. Nothing is kept between calls.
 */
#include "app/evening_words.h"

#include "app/words.h"

namespace kalvero {

std::string OtherRecordingWords(const std::string& start, const std::string& stop, const std::string& channel) {
    const std::string times = Tr("{start}–{stop}", {{"start", start}, {"stop", stop}});
    // An empty channel leaves just the times, with no comma after them.
    return channel.empty() ? times : Tr("{times}, channel {channel}", {{"times", times}, {"channel", channel}});
}

std::string OthersArmedWords(const std::vector<std::string>& recordings) {
    // No recordings give an empty text rather than a heading with nothing behind it.
    if (recordings.empty()) return {};
    std::string list;
    for (const std::string& recording : recordings) list += (list.empty() ? "" : "; ") + recording;
    return Tr("Also armed in other windows: {recordings}", {{"recordings", list}});
}

std::string ClashMessage(const Clash& clash, const std::string& other, const std::string& at) {
    // Every message below names both {other} and {at}, so one helper fills them all; a translation
    // can use the two in its own order.
    const auto say = [&](std::string_view message) { return Tr(message, {{"other", other}, {"at", at}}); };
    switch (clash.kind) {
        case Clash::Kind::EndsOurs:
            return say(TrMark("This recording overlaps another window's ({other}). The TV application records one "
                              "thing at a time: at {at} the other one's start ends this recording, and S is not "
                              "typed at this one's stop."));
        case Clash::Kind::OursEndsIt:
            return say(TrMark("This recording overlaps another window's ({other}). The TV application records one "
                              "thing at a time: at {at} this one's start ends the other recording (S first, then "
                              "this channel and R), and the other window types nothing at its stop."));
        case Clash::Kind::SameStart:
            // With equal starts the recording armed later wins, so the sentence depends on which
            // window that was.
            if (clash.other.armedLater) {
                return say(TrMark("This recording starts in the same second as another window's ({other}), and "
                                  "only one can be recorded: the one armed later, in the other window. At {at} "
                                  "its start ends this one at once."));
            }
            return say(TrMark("This recording starts in the same second as another window's ({other}), and only "
                              "one can be recorded: this one, armed later. At {at} its start ends the other one at "
                              "once."));
    }
    // A kind without a case above gives an empty text.
    return {};
}

// Told in the past tense, once the other recording has started; ClashMessage tells of the same
// meeting beforehand.
std::string EndedByOtherMessage(const std::string& other, const std::string& at) {
    return Tr("At {at} another window's recording ({other}) started, and the TV application records one thing at "
              "a time: this recording ended then, and S is not typed at its stop.",
              {{"other", other}, {"at", at}});
}

}  // namespace kalvero
