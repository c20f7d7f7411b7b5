/*
 * Moves the history and the whole data folder in and out of files, asking the user through the
 * dialogs and messages in services. Imports from the menu and from the first start meet in
 * importHistoryFiles, which reads the CSV once and hands it to runImport, a second time if stored
 * digits are to be replaced. The bundled dates and payouts are a separate step that needs the
 * drawings stored first. Functions returning bool report whether data changed, which the main
 * window uses to refresh its windows.
 */
#include "app/history_exchange.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QTextDocument>
#include <QUrl>
#include <array>

#include "app/help_viewer.h"
#include "exchange/exchange_io.h"
#include "exchange/facts_import.h"
#include "exchange/history_csv.h"
#include "exchange/history_import.h"
#include "exchange/text_decoder.h"
#include "store/folder_backup.h"
#include "store/record_file.h"
#include "ui/busy_cursor.h"
#include "ui/controls.h"

namespace tevora::ui {

namespace {

const QString kImportTitle = qtText("履歴の取り込み");
const QString kCsvFilter = qtText("CSV ファイル (*.csv *.txt);;すべてのファイル (*)");

// Turns a Qt path into the bytes the file system uses; shownPath is the way back. Paths for the
// store and exchange code go through here, paths for the dialogs through shownPath.
std::string localPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString shownPath(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

// Where the import stands; the import calls it as it goes.
void showProgress(QProgressDialog& progress, int done, int total) {
    // A maximum of 0 would turn the bar into an endless busy display, so an empty file gets 0 of
    // 1. The maximum is set before the value so that the value falls within it; 12 done of 10
    // shows as 10.
    progress.setMaximum(std::max(total, 1));
    progress.setValue(std::min(done, total));
}

}  // namespace

std::filesystem::path findBundledHistory() {
    const QString program = QCoreApplication::applicationDirPath();
    // Tried in this order, and the first place holding the file wins. With the program in
    // /opt/t/bin the second gives /opt/t/bin/../share/tevora, which cleanPath shortens to
    // /opt/t/share/tevora.
    for (const char* place : {"data", "../share/tevora", "../../share/tevora"}) {
        const QString file = QDir(program).filePath(qtText(place) + "/numbers-history.csv");
        if (QFile::exists(file)) {
            return std::filesystem::path(localPath(QDir::cleanPath(file)));
        }
    }
    return {};
}

std::filesystem::path bundledPayoutsBeside(const std::filesystem::path& history) {
    if (history.empty()) {
        return {};
    }
    const std::filesystem::path payouts = history.parent_path() / "numbers-payouts.csv";
    // With the error code a folder that cannot be examined counts as having no payouts instead of
    // throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(payouts, ec) ? payouts : std::filesystem::path();
}

namespace {

// The bundled payouts brought in for the drawings stored as the bundled history has them; a
// failure is shown, a summary only when asked.
bool bringInBundledFacts(QWidget* parent, AppState& state, UiServices& services,
                         const HistoryCsv& history, bool tell) {
    // The payouts are looked up beside services.bundledHistory, so the history passed in must have
    // been read from that same file.
    const std::filesystem::path payoutsFile = bundledPayoutsBeside(services.bundledHistory);
    BundledFactsImport outcome;
    {
        BusyCursor busy;
        const HistoryCsv payouts =
            payoutsFile.empty() ? HistoryCsv{} : readHistoryFiles({payoutsFile.string()});
        // Missing or faulty payouts are replaced by an empty set and the import still runs, with
        // the history alone.
        outcome =
            importBundledFacts(state, history, payouts.problemCount == 0 ? payouts : HistoryCsv{});
    }
    if (outcome.failure) {
        services.messages.show(parent, *outcome.failure);
    } else if (tell) {
        services.messages.show(parent, Notice{NoticeIcon::Information, "付属の抽選日・配当",
                                              bundledFactsSummary(outcome)});
    }
    // Judged by the count even after a failure, so a caller learns of facts changed before it.
    return outcome.changed > 0;
}

// One run of the import with its progress; the refusal or the summary shown, and doubtful dates
// or payouts asked about first. True when the history changed.
bool runImport(QWidget* parent, AppState& state, UiServices& services, const HistoryCsv& csv,
               bool replace, bool confirmed = false) {
    // The empty button text leaves out the cancel button, so the import cannot be stopped from
    // this box.
    QProgressDialog progress(qtText("当選数字の履歴を取り込んでいます…"), QString(), 0, 1, parent);
    progress.setObjectName("importProgress");
    progress.setWindowTitle(kImportTitle);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    // Reaching the maximum must neither hide nor reset the box; it is closed below once the import
    // has returned.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    ImportOutcome outcome;
    {
        BusyCursor busy;
        const int total = static_cast<int>(csv.drawings.size());
        showProgress(progress, 0, total);
        outcome = importHistory(
            state, csv, replace,
            [&progress](int done, int all) { showProgress(progress, done, all); }, confirmed);
    }
    progress.close();
    // Doubtful data is a question, not a refusal, so it is handled before the problems. Agreeing
    // runs the whole import again with confirmed set, and that run shows its own result; declining
    // returns false.
    if (outcome.doubtful) {
        std::string question;
        for (const std::string& line : refusalLines(csv, outcome)) {
            question += line + "\n";
        }
        return services.messages.ask(parent, Notice{NoticeIcon::Exclamation, "履歴の取り込み",
                                                    question + "このまま取り込みますか？"}) &&
               runImport(parent, state, services, csv, replace, true);
    }
    if (!outcome.problems.empty()) {
        QStringList lines;
        for (const std::string& line : refusalLines(csv, outcome)) {
            lines << qtText(line);
        }
        services.dialogs.showProblems(
            parent, qtText("取り込みを中止しました。データファイルは変更していません。"), lines);
        return false;
    }
    // Added and replaced drawings both count, and a failure does not cancel them: 3 added before
    // an error still returns true, so the windows are refreshed.
    const bool changed = outcome.counts.added + outcome.counts.replaced > 0;
    if (outcome.failure) {
        services.messages.show(parent, *outcome.failure);
        return changed;
    }
    services.messages.show(
        parent, Notice{NoticeIcon::Information, "履歴の取り込み", importSummary(outcome.counts)});
    return changed;
}

}  // namespace

bool importHistoryFiles(QWidget* parent, AppState& state, UiServices& services,
                        const std::vector<std::string>& files) {
    HistoryCsv csv;
    {
        BusyCursor busy;
        csv = readHistoryFiles(files);
    }
    // The first run may not replace anything. False covers a refusal, a declined question and a
    // file that brought nothing new, so the reason is worked out below.
    if (runImport(parent, state, services, csv, false)) {
        return true;
    }
    // A file that is right in itself but gives other digits for stored drawings may replace
    // them, when the user says so.
    const int differing =
        csv.problemCount == 0 ? drawingsStoredOtherwise(state.dataFolder, csv) : 0;
    if (differing == 0) {
        return false;
    }
    const int choice = services.dialogs.choose(
        parent, kImportTitle,
        qtText("登録済みの %1 回分が、ファイルと違う当選数字で登録されています。"
               "ファイルの当選数字で置き換えて取り込みますか？")
            .arg(differing),
        {qtText("置き換えて取り込む"), qtText("取り込まない")});
    // Choice 0 is the first option, replacing; any other answer leaves the stored digits alone.
    // The CSV already read is used again.
    return choice == 0 && runImport(parent, state, services, csv, true);
}

bool importBundledFactsFromMenu(QWidget* parent, AppState& state, UiServices& services) {
    HistoryCsv history;
    if (!services.bundledHistory.empty()) {
        BusyCursor busy;
        history = readHistoryFiles({services.bundledHistory.string()});
    }
    // With an empty path nothing was read and the problem count says nothing, so the path is
    // tested as well.
    if (services.bundledHistory.empty() || history.problemCount > 0) {
        services.messages.show(parent, caution("付属の履歴が見つからないか、読めません。"));
        return false;
    }
    return bringInBundledFacts(parent, state, services, history, true);
}

bool importChosenHistory(QWidget* parent, AppState& state, UiServices& services) {
    const QStringList chosen = services.dialogs.openFileNames(
        parent, qtText("取り込む CSV（両方のゲームの1つか、ナンバーズ３と４の2つ）"),
        shownPath(state.dataFolder), kCsvFilter);
    if (chosen.isEmpty()) {
        return false;
    }
    std::vector<std::string> files;
    for (const QString& file : chosen) {
        // The number of files is not checked here; two files are read together as one history.
        files.push_back(localPath(file));
    }
    return importHistoryFiles(parent, state, services, files);
}

void exportHistoryToFile(QWidget* parent, AppState& state, UiServices& services) {
    // In the order of the first three options below, since the choice is used as the index: 1
    // gives CP932. The cancel option is 3, past the end, and leaves like a dismissed box.
    static const std::array<CsvEncoding, 3> kChoices = {CsvEncoding::Utf8Bom, CsvEncoding::Cp932,
                                                        CsvEncoding::Utf8};
    const int choice = services.dialogs.choose(
        parent, qtText("履歴の書き出し"), qtText("書き出す CSV の文字コードを選んで下さい。"),
        {qtText("UTF-8（BOM 付き、Excel 向け）"), qtText("Shift_JIS（CP932）"),
         qtText("UTF-8（BOM なし）"), qtText("キャンセル")});
    if (choice < 0 || choice >= static_cast<int>(kChoices.size())) {
        return;
    }
    const QString file = services.dialogs.saveFileName(
        parent, qtText("書き出す CSV ファイル"),
        shownPath(state.dataFolder / localPath(qtText("当選数字.csv"))), kCsvFilter);
    if (file.isEmpty()) {
        return;
    }
    const ExportOutcome outcome = exportHistory(state);
    if (outcome.failure) {
        services.messages.show(parent, *outcome.failure);
        return;
    }
    // The text is encoded completely before the file is written, so characters the encoding lacks
    // cost the user no existing file.
    const std::optional<std::string> bytes =
        encodeCsv(outcome.csv, kChoices[static_cast<std::size_t>(choice)]);
    const std::optional<Notice> failure =
        bytes ? writeWholeFile(localPath(file), *bytes)
              : std::optional<Notice>(
                    caution("書き出す文字をこの文字コードで表すことができません。"));
    if (failure) {
        services.messages.show(parent, *failure);
        return;
    }
    services.messages.show(parent, Notice{NoticeIcon::Information, "履歴の書き出し",
                                          "当選数字の履歴を書き出しました。"});
}

QString truthLine(const std::filesystem::path& folder) {
    // Takes the help file's place as a file URL whose fragment names the section; openHelpLink
    // splits it again into folder and anchor.
    QUrl help = QUrl::fromLocalFile(
        QString::fromStdString(resolveDataFile(folder, kHelpFileName).string()));
    help.setFragment("chance");
    // Encoding and then escaping keep an odd folder name from breaking the link: a space becomes
    // %20, and an ampersand &amp;.
    return "<p><b>" + qtText(kTruthLine) + "</b> <a href=\"" +
           help.toString(QUrl::FullyEncoded).toHtmlEscaped() + "\">" +
           qtText("くわしく（ヘルプ「予想と当せん確率について」）") + "</a></p>";
}

const QString kBackupFilter = qtText("Tevora のバックアップ (*.tvb);;すべてのファイル (*)");

void backupToFile(QWidget* parent, AppState& state, UiServices& services) {
    const QString file = services.dialogs.saveFileName(
        parent, qtText("バックアップの作成"),
        shownPath(state.dataFolder / localPath(qtText(std::string(kBackupDefaultName)))),
        kBackupFilter);
    if (file.isEmpty()) {
        return;
    }
    // The backup is built in memory first, so a failure here leaves a chosen existing file as it
    // was.
    const BackupOutcome backup = backupFolder(state.dataFolder);
    const std::optional<Notice> failure =
        backup.failure ? backup.failure
                       : writeWholeFile(localPath(file),
                                        std::string(backup.bytes.begin(), backup.bytes.end()));
    if (failure) {
        services.messages.show(parent, *failure);
        return;
    }
    services.messages.show(parent, Notice{NoticeIcon::Information, "バックアップの作成",
                                          "データをバックアップしました。"});
}

bool restoreFromFile(QWidget* parent, AppState& state, UiServices& services) {
    const QStringList files = services.dialogs.openFileNames(
        parent, qtText("復元するバックアップ"), shownPath(state.dataFolder), kBackupFilter);
    // The dialog allows several files. None means the user cancelled and needs no message; two or
    // more are told, as a restore takes exactly one.
    if (files.size() != 1) {
        if (files.size() > 1) {
            services.messages.show(parent, caution("バックアップのファイルを一つ選んで下さい。"));
        }
        return false;
    }
    QFile in(files.front());
    if (!in.open(QIODevice::ReadOnly)) {
        services.messages.show(
            parent, caution("ファイル「" + files.front().toStdString() + "」を開けません。"));
        return false;
    }
    const QByteArray read = in.readAll();
    // The check and the restore use this same copy, so a file changed on disk while the question
    // waits has no effect.
    const std::vector<uint8_t> bytes(read.begin(), read.end());
    // A file that is no whole backup is refused before anything is asked.
    if (const BackupRead checked = readBackup(bytes); checked.refusal) {
        services.messages.show(parent, *checked.refusal);
        return false;
    }
    if (!services.messages.ask(
            parent, Notice{NoticeIcon::Exclamation, "バックアップから復元",
                           "今のデータを、バックアップのデータで置き換えます。よろしいですか？"})) {
        return false;
    }
    if (const std::optional<Notice> failure = restoreFolder(state.dataFolder, bytes)) {
        services.messages.show(parent, *failure);
        return false;
    }
    services.messages.show(parent, Notice{NoticeIcon::Information, "バックアップから復元",
                                          "バックアップから復元しました。"});
    return true;
}

bool offerFirstStart(QWidget* parent, AppState& state, UiServices& services) {
    enum class Start { Bundled, Own, Empty };
    // Filled in step with options, so the index of an answer finds its meaning. With a bundled
    // history 0 is Bundled and 1 is Own; without one 0 is Own and 1 is Empty.
    std::vector<Start> starts;
    QStringList options;
    QString text = qtText("当選数字の履歴がまだありません。予想には過去の当選数字が要ります。\n\n");
    const HistoryCsv bundled = services.bundledHistory.empty()
                                   ? HistoryCsv{}
                                   : readHistoryFiles({services.bundledHistory.string()});
    // A bundled file with problems gives an empty span and is treated like a missing one.
    const std::string span = bundled.problemCount == 0 ? historySpanText(bundled) : std::string();
    if (!span.empty()) {
        text += qtText("付属の履歴: ") + qtText(span) +
                (bundledPayoutsBeside(services.bundledHistory).empty()
                     ? QString()
                     : qtText("（抽選日と配当つき）")) +
                "\n";
        starts.push_back(Start::Bundled);
        options << qtText("付属の履歴を取り込む");
    } else {
        text += qtText("付属の履歴が見つかりません。\n");
    }
    text += qtText(
        "新しい回は、毎回「当選数字登録」で登録するか、新しい CSV を「ﾃﾞｰﾀ」→"
        "「履歴の取り込み…」で取り込みます。");
    starts.push_back(Start::Own);
    options << qtText("自分の CSV ファイルを取り込む…");
    starts.push_back(Start::Empty);
    options << qtText("空のまま始める");

    const int choice = services.dialogs.choose(
        parent, qtText("Tevora へようこそ"),
        truthLine(state.dataFolder) + Qt::convertFromPlainText(text), options);
    if (choice < 0 || choice >= static_cast<int>(starts.size())) {
        return false;
    }
    switch (starts[static_cast<std::size_t>(choice)]) {
        case Start::Bundled:
            // The drawings must be stored first, because the dates and payouts go to stored
            // drawings with the same digits.
            if (!importHistoryFiles(parent, state, services, {services.bundledHistory.string()})) {
                return false;
            }
            // Runs without a summary, as the import has just shown one, and its result is not
            // needed: the history has changed already.
            bringInBundledFacts(parent, state, services, bundled, false);
            return true;
        case Start::Own:
            return importChosenHistory(parent, state, services);
        case Start::Empty:
            break;
    }
    return false;
}

}  // namespace tevora::ui
