#pragma once

#include <vector>

#include "app/ui_services.h"

namespace tevora::test {

// Records the notices a window would show instead of opening modal boxes.
class RecordingMessageSink final : public ui::MessageSink {
  public:
    void show(QWidget*, const Notice& notice) override { notices.push_back(notice); }
    void clear() { notices.clear(); }

    std::vector<Notice> notices;
};

}  // namespace tevora::test
