#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "ui/ui_services.h"

namespace tevora::test {

// Records the notices and questions a window would show instead of opening modal boxes. A
// question takes the next of answers, はい when none is left.
class RecordingMessageSink final : public ui::MessageSink {
  public:
    void show(QWidget*, const Notice& notice) override {
        notices.push_back(notice);
        if (onShow) {
            onShow(notice);
        }
    }
    bool ask(QWidget*, const Notice& question) override {
        questions.push_back(question);
        if (answers.empty()) {
            return true;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void clear() {
        notices.clear();
        questions.clear();
        answers.clear();
    }

    std::vector<Notice> notices;
    std::vector<Notice> questions;
    std::deque<bool> answers;
    // Called as each notice is shown, to look at the world as the user sees the box.
    std::function<void(const Notice&)> onShow;
};

}  // namespace tevora::test
