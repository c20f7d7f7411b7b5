#pragma once

#include <QWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "store/app_state.h"
#include "ui/ui_services.h"

namespace tevora::ui {

// Where the history shipped with the program lies: data/ beside the program in the build tree,
// share/tevora of the installed tree; empty when neither holds it.
std::filesystem::path findBundledHistory();

// Imports one CSV of both games, or an N3 and an N4 file, showing its progress; ends with the
// summary, or with the list of problems and nothing written. True when the history changed.
bool importHistoryFiles(QWidget* parent, AppState& state, UiServices& services,
                        const std::vector<std::string>& files);

// The payouts shipped beside the bundled history; empty when they are not there.
std::filesystem::path bundledPayoutsBeside(const std::filesystem::path& history);

// "付属の抽選日・配当の取り込み": the dates and payouts of the bundled files for the drawings
// already stored with the same digits, and a summary. True when any drawing's facts changed.
bool importBundledFactsFromMenu(QWidget* parent, AppState& state, UiServices& services);

// "履歴の取り込み…": asks for the file (or the two files) and imports them.
bool importChosenHistory(QWidget* parent, AppState& state, UiServices& services);

// "履歴の書き出し…": asks for the encoding and the file, and writes the history as CSV.
void exportHistoryToFile(QWidget* parent, AppState& state, UiServices& services);

// What no method changes, said wherever a player starts; the web's first visit says the same.
inline constexpr const char* kTruthLine = "どんな方法でも当せんの確率を上げることはできません。";

// kTruthLine in bold with a link to the help file of folder at its section on chance.
QString truthLine(const std::filesystem::path& folder);

// The first start in a folder without history: offers to import the shipped history, to import
// a CSV of the user's own, or to start empty. True when the history changed.
// ﾃﾞｰﾀ → バックアップの作成…: all of the folder's data in one file of the user's choice, the
// file the command line's restore and the web edition read.
void backupToFile(QWidget* parent, AppState& state, UiServices& services);

// ﾃﾞｰﾀ → バックアップから復元…: the folder's data replaced by a chosen backup, after the backup
// was found whole and the user agreed. True when the data changed.
bool restoreFromFile(QWidget* parent, AppState& state, UiServices& services);

bool offerFirstStart(QWidget* parent, AppState& state, UiServices& services);

}  // namespace tevora::ui
