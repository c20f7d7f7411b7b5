/*
 * Checks the shipped help text in the form a user sees it. The source file is copied into a
 * temporary folder as Tevora.hlp and opened by a help viewer, and most tests then examine the
 * viewer's parsed document: where it opens, whether its in-page links lead anywhere and whether it
 * mentions the listed captions, files and commands. The encoding test alone reads the source file
 * directly.
 */
#include <QFile>
#include <QSet>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>
#include <filesystem>

#include "app/help_viewer.h"
#include "support/temp_folder.h"

using namespace tevora;

// The shipped help file as the help viewer shows it from a data folder.
class HelpFileTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<test::TempFolder> folder_;
    std::unique_ptr<ui::HelpViewer> viewer_;

    // Both ends of the in-page links, gathered in one pass: the names that can be jumped to and
    // the names that links ask for.
    struct Links {
        QSet<QString> anchors;
        QStringList targets;  // every in-page link, "#" removed
    };

    // Walks every text block and, inside it, every fragment, which is a run of text with one
    // character format. Qt keeps anchor names and link targets in that format, so no HTML has to
    // be parsed here.
    Links links() const {
        Links found;
        const QTextDocument* document = viewer_->document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                // A fragment can carry several names and be a link as well, so names are collected
                // before, and apart from, the link check.
                for (const QString& name : format.anchorNames()) {
                    found.anchors.insert(name);
                }
                // Links that lead out of the page do not start with "#" and are passed over. The
                // "#" is cut off so that a target can be compared directly with an anchor name.
                if (format.isAnchor() && format.anchorHref().startsWith('#')) {
                    found.targets << format.anchorHref().mid(1);
                }
            }
        }
        return found;
    }

  private Q_SLOTS:
    void init() {
        folder_ = std::make_unique<test::TempFolder>();
        // copy_file() throws if the source is missing or the target exists; the folder is new for
        // each test, so the name is free.
        std::filesystem::copy_file(TEVORA_HELP_SOURCE, folder_->file("Tevora.hlp"));
        viewer_ = std::make_unique<ui::HelpViewer>();
        // An empty result is the good outcome here. If it holds a value the test stops before its
        // body runs.
        QVERIFY(!viewer_->openContents(folder_->path()).has_value());
    }

    void cleanup() {
        // The viewer goes first, while the folder it opened its file from still exists.
        viewer_.reset();
        folder_.reset();
    }

    void isUtf8() {
        // Anything else would be read as Shift_JIS and shown garbled.
        QFile file(TEVORA_HELP_SOURCE);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringDecoder utf8(QStringDecoder::Utf8);
        // The conversion to QString is what runs the decoder, since the call itself only returns a
        // lazy object. hasError() therefore has to come after this line.
        const QString text = utf8(file.readAll());
        QVERIFY(!utf8.hasError());
    }

    void opensAtItsContents() {
        QCOMPARE(viewer_->document()->firstBlock().text(), QString("目次"));
        QCOMPARE(viewer_->textCursor().position(), 0);
        QCOMPARE(viewer_->documentTitle(), QString("Tevora ヘルプ"));
    }

    void everyInPageLinkHasItsAnchor() {
        const Links found = links();
        // Without a lower bound the loop below would also pass on a document in which no link was
        // found.
        QVERIFY(found.targets.size() >= 8);
        for (const QString& target : found.targets) {
            QVERIFY2(found.anchors.contains(target), qPrintable("no anchor for #" + target));
        }
    }

    void namesWhatTheWindowsShow_data() {
        QTest::addColumn<QString>("text");
        // The texts must match character for character: contains() does not treat half-width kana
        // or full-width digits as equal to their other forms, so "ﾃﾞｰﾀ" and "予想３－１" are spelled
        // exactly as the help has them.
        const char* const names[] = {"当選数字登録",
                                     "登録",
                                     "<<",
                                     ">>",
                                     "***",
                                     "予想",
                                     "連続予想",
                                     "予想３－１",
                                     "予想４－１",
                                     "予想３－２",
                                     "予想４－２",
                                     "印刷",
                                     "近似検索型予想",
                                     "蓄積分析型予想",
                                     "統計情報",
                                     "Ｎ４集計",
                                     "Ｎ３集計",
                                     "画面印刷",
                                     "桁別出現回数",
                                     "種類別出現回数",
                                     "ｳｨﾝﾄﾞｳ",
                                     "重ねて表示",
                                     "並べて表示",
                                     "ﾊﾞｰｼﾞｮﾝ情報",
                                     "終了",
                                     "ﾃﾞｰﾀ",
                                     "履歴の取り込み…",
                                     "履歴の書き出し…",
                                     "tevora-cli import",
                                     "--replace",
                                     "~/Tevora",
                                     "TEVORA.dat",
                                     "TEVEXP.dat",
                                     "Tevora.hlp",
                                     "集計範囲が未入力です。",
                                     "成績",
                                     "バックテスト",
                                     "中止",
                                     "p値",
                                     "理論配当",
                                     "パリミュチュエル方式",
                                     "抽選の前に作って保存した予想だけ",
                                     "tevora-cli backtest --live",
                                     "購入記録",
                                     "追加",
                                     "変更",
                                     "削除",
                                     "この予想のすべての組み合わせを購入記録へ…",
                                     "購入額の 45%",
                                     "無作為の95%の幅",
                                     "よい月があっても何の証明にもなりません",
                                     "TEVTICKET.txt",
                                     "tevora-cli balance"};
        for (const char* name : names) {
            // The text serves as row name too, so a failure names the missing text.
            QTest::newRow(name) << QString::fromUtf8(name);
        }
    }

    void namesWhatTheWindowsShow() {
        QFETCH(QString, text);
        // A text also counts when it stands inside a longer one, as "予想" does in "連続予想".
        QVERIFY(viewer_->toPlainText().contains(text));
    }
};

QTEST_MAIN(HelpFileTest)
#include "help_file_test.moc"
