#pragma once

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "app/feature_links.h"
#include "app/recording_dialogs.h"
#include "app/recording_messages.h"
#include "app/recording_printer.h"
#include "store/app_state.h"
#include "support/history_builder.h"
#include "support/japan_moment.h"
#include "support/temp_folder.h"
#include "ui/ui_services.h"

namespace tevora::test {

// What a window under test works on: its own folder, state and recording services. The window
// it opens is destroyed first, while what it uses still exists.
struct WindowTestBed {
    // Windows print into the recording printer unless another printer is given.
    explicit WindowTestBed(ui::Printer* otherPrinter = nullptr)
        : services{messages,
                   otherPrinter != nullptr ? *otherPrinter : printer,
                   dialogs,
                   {},
                   ui::featureLinks()} {
        state->dataFolder = folder.path();
        setJapanTime(20261102, 20, 0);  // the evening of the shipped history's last drawing
    }

    // The windows' clock stands at hh:mm in Japan on date.
    void setJapanTime(int date, int hh, int mm) {
        const long long now = japanMoment(date, hh, mm);
        state->clock = [now] { return now; };
    }

    // Writes the drawings ("NNN NNNN") as the history and returns their records.
    std::vector<DrawRecord> writeHistory(const std::vector<std::string>& drawings) {
        std::vector<DrawRecord> records = historyFrom(drawings);
        test::writeHistory(folder.path(), records);
        return records;
    }

    // Creates and shows the window on the state and services; the bed keeps it.
    template <class Window>
    Window* open() {
        auto owned = std::make_unique<Window>(*state, services);
        Window* shown = owned.get();
        window = std::move(owned);
        shown->show();
        return shown;
    }

    QString inFolder(const QString& name) const {
        return QString::fromStdString(folder.file(name.toStdString()).string());
    }

    TempFolder folder;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    RecordingMessageSink messages;
    RecordingPrinter printer;
    RecordingDataDialogs dialogs;
    ui::UiServices services;
    std::unique_ptr<QWidget> window;
};

// The named control inside parent; a missing one ends the test program with its name.
template <class T>
T* child(const QObject* parent, const QString& name) {
    T* found = parent->findChild<T*>(name);
    if (found == nullptr) {
        qFatal("no control %s", qPrintable(name));
    }
    return found;
}

inline void click(const QObject* parent, const QString& button) {
    QTest::mouseClick(child<QPushButton>(parent, button), Qt::LeftButton);
}

// The folder named by TEVORA_SCREENSHOTS, where tests keep window images for a look by eye;
// empty when none is asked for.
inline QString screenshotFolder() {
    return qEnvironmentVariable("TEVORA_SCREENSHOTS");
}

// Saves the widget's image as file in the screenshot folder, if one is asked for; false only
// when saving failed.
inline bool saveScreenshot(QWidget* widget, const QString& file) {
    const QString dir = screenshotFolder();
    if (dir.isEmpty()) {
        return true;
    }
    QDir().mkpath(dir);
    return widget->grab().save(dir + "/" + file);
}

// Saves a printed PDF as file in the screenshot folder, if one is asked for.
inline bool savePdf(const QByteArray& pdf, const QString& file) {
    const QString dir = screenshotFolder();
    if (dir.isEmpty()) {
        return true;
    }
    QDir().mkpath(dir);
    QFile out(dir + "/" + file);
    return out.open(QIODevice::WriteOnly) && out.write(pdf) == pdf.size();
}

}  // namespace tevora::test
