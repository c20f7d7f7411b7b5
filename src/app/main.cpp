/*
 * Starts the program: sets up Qt, gathers the services the windows share, and runs the main window
 * until it quits. The application object comes first, since the translator and the icon need it.
 * The window keeps references to the state and services, so it is declared last and destroyed
 * before them.
 */
#include <QApplication>
#include <QLocale>
#include <filesystem>
#include <memory>

#include "app/feature_links.h"
#include "app/help_viewer.h"
#include "app/history_exchange.h"
#include "app/main_window.h"
#include "store/app_state.h"
#include "ui/desktop_setup.h"
#include "ui/look.h"
#include "ui/ui_services.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    tevora::ui::installQtTranslations();
    QApplication::setWindowIcon(tevora::ui::applicationIcon());
    // Lets the desktop match the windows with tevora.desktop and its icon.
    QGuiApplication::setDesktopFileName("tevora");
    tevora::ui::installFontSubstitutions();
    tevora::ui::installLook();

    // The data files live in the working folder the program was started in.
    auto state = std::make_unique<tevora::AppState>();
    std::error_code ec;
    // A working folder that cannot be determined gives an empty path instead of an exception.
    state->dataFolder = std::filesystem::current_path(ec);

    tevora::ui::DialogMessageSink messages;
    tevora::ui::SystemFileDialogs files;
    tevora::ui::SystemPrinter printer(files);
    tevora::ui::SystemDataDialogs dialogs;
    // Lets links in the boxes, such as the one truthLine makes, open the help.
    dialogs.openLink = tevora::ui::openHelpLink;
    tevora::ui::UiServices services{messages, printer, dialogs, tevora::ui::findBundledHistory(),
                                    tevora::ui::featureLinks()};
    tevora::ui::MainWindow window(*state, services);
    window.show();
    return QApplication::exec();
}
