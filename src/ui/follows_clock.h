#pragma once

namespace tevora::ui {

// A window whose texts the clock decides (a drawing planned or drawn since 18:30), shown anew on
// the main window's minute.
class FollowsClock {
  public:
    virtual ~FollowsClock() = default;
    virtual void minutePassed() = 0;
};

}  // namespace tevora::ui
