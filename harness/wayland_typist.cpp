// Types for the Wayland tests as a user at the keyboard would: each line of
// standard input, in the key notation, through one keyboard made at the
// start: a virtual keyboard with every printable ASCII character and the
// characters of the first argument, so no key waits for a new layout, or
// KWin's fake input in the layout. Answers each line with "typed" or the
// reason it was not.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "platform/linux/kde_fake_input/kde_fake_input_key_sender.h"
#include "platform/portable/key_queue.h"
#include "platform/linux/virtual_keyboard/virtual_keyboard_key_sender.h"

namespace {

// The problems by number and value: the tests read only "typed".
std::string Said(const kalvero::KeyProblems& problems) {
    std::string said;
    for (const kalvero::KeyProblem& problem : problems)
        said += "problem " + std::to_string(static_cast<int>(problem.what)) + " " + problem.text + ";";
    return said;
}

}  // namespace

int main(int argc, char* argv[]) {
    // On KWin, which has no virtual keyboard, through its fake input (the
    // typist then needs a desktop entry of its own, and types in the layout).
    std::unique_ptr<kalvero::DesktopKeySender> typing = std::make_unique<kalvero::VirtualKeyboardKeySender>();
    if (typing->Unavailable()) typing = std::make_unique<kalvero::KdeFakeInputKeySender>("types for Kalvero's tests");
    if (typing->Unavailable()) {
        std::fprintf(stderr, "typist: %s\n", Said(*typing->Unavailable()).c_str());
        return 1;
    }
    kalvero::KeyQueue keys;
    keys.SetWay(*typing);
    std::string characters;
    for (char c = ' '; c <= '~'; ++c) characters += std::string("{") + c + "}";
    if (argc > 1) characters += argv[1];  // letters beyond ASCII: no notation in them
    if (const auto failure = keys.Prepare({characters, "{TAB}{ENTER}{BACKSPACE}{LEFT}{RIGHT}{HOME}{END}"})) {
        std::fprintf(stderr, "typist: %s\n", Said(*failure).c_str());
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (std::string line; std::getline(std::cin, line);) {
        auto failure = keys.Send(line);
        if (!failure) failure = keys.EndTick();
        std::printf("%s\n", failure ? Said(*failure).c_str() : "typed");
        std::fflush(stdout);
    }
    return 0;
}
