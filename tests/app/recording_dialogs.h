#pragma once

#include <QStringList>
#include <deque>
#include <vector>

#include "ui/ui_services.h"

namespace tevora::test {

// Answers the data dialogs from answers given in advance and records what was asked; a dialog
// without an answer is cancelled, so no test waits on a modal box.
class RecordingDataDialogs final : public ui::DataDialogs {
  public:
    QStringList openFileNames(QWidget*, const QString& caption, const QString&,
                              const QString&) override {
        asked << caption;
        return take(nextOpenFiles, QStringList());
    }
    QString saveFileName(QWidget*, const QString& caption, const QString&,
                         const QString&) override {
        asked << caption;
        return take(nextSaveFile, QString());
    }
    int choose(QWidget*, const QString& title, const QString& text,
               const QStringList& options) override {
        asked << title;
        choiceTexts << text;
        choiceOptions.push_back(options);
        return take(nextChoice, -1);
    }
    void showProblems(QWidget*, const QString& text, const QStringList& lines) override {
        problemTexts << text;
        problems = lines;
    }

    std::deque<QStringList> nextOpenFiles;
    std::deque<QString> nextSaveFile;
    std::deque<int> nextChoice;

    QStringList asked;  // titles and captions in order
    QStringList choiceTexts;
    std::vector<QStringList> choiceOptions;
    QStringList problemTexts;
    QStringList problems;  // the lines of the last list shown

  private:
    template <class T>
    static T take(std::deque<T>& answers, T none) {
        if (answers.empty()) {
            return none;
        }
        T answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

}  // namespace tevora::test
