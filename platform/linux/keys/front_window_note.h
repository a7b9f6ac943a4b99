// Which Kalvero has a window in front, where the desktop tells no client of
// other programs' windows (GNOME and KDE Plasma on Wayland). Each instance
// knows whether its own windows are active, and notes it as it changes in a
// small file that every instance of the user reads: another instance in
// front takes keys into its boxes as our own window would.
#pragma once

#include <string>

namespace kalvero {

class FrontWindowNote {
public:
    // kalvero-front in XDG_RUNTIME_DIR; no note where there is none (a
    // shared folder would let another user plant one).
    FrontWindowNote();
    explicit FrontWindowNote(std::string path) : path_(std::move(path)) {}
    // An instance that ends leaves no note behind.
    ~FrontWindowNote() { SetOwnActive(false); }
    FrontWindowNote(const FrontWindowNote&) = delete;
    FrontWindowNote& operator=(const FrontWindowNote&) = delete;

    // This instance's windows became active, or none of them is any more.
    void SetOwnActive(bool active);

    // Whether another running Kalvero noted its window active. A note left
    // by an instance that is gone (killed while in front) counts for
    // nothing.
    bool OtherActive() const;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

}  // namespace kalvero
