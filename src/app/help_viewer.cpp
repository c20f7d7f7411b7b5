/*
 * Shows the working folder's help file in a text browser window. Its bytes are decoded by trial,
 * since the file does not say its encoding, and the page is then set as HTML. A link from a
 * message box takes the same path through a viewer of its own, scrolled to the link's section.
 */
#include "app/help_viewer.h"

#include <QFile>
#include <QStringDecoder>
#include <QUrl>

#include "store/record_file.h"
#include "ui/controls.h"
#include "ui/ui_services.h"

namespace tevora::ui {

namespace {

// Help files written on Japanese systems are often Shift_JIS rather than UTF-8.
QString decodeHelp(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (!utf8.hasError()) {
        return text;
    }
    QStringDecoder sjis("Shift_JIS");
    if (sjis.isValid()) {
        return sjis(bytes);
    }
    return QString::fromLatin1(bytes);
}

}  // namespace

HelpViewer::HelpViewer(QWidget* parent) : QTextBrowser(parent) {
    setObjectName("helpViewer");
    // Without this flag a viewer with a parent would be drawn inside it instead of as a separate
    // window.
    setWindowFlag(Qt::Window);
    setWindowTitle(qtText("Tevora ﾍﾙﾌﾟ"));
    setOpenExternalLinks(true);
    resize(640, 560);
}

std::optional<Notice> HelpViewer::openContents(const std::filesystem::path& folder) {
    const std::filesystem::path path = resolveDataFile(folder, kHelpFileName);
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly)) {
        return caution("ヘルプファイル「" + path.string() + "」が見つかりません。");
    }
    // The page is set from a string and has no address of its own, so relative links and images
    // are looked up in this folder.
    setSearchPaths({QString::fromStdString(folder.string())});
    setHtml(decodeHelp(file.readAll()));
    moveCursor(QTextCursor::Start);
    return std::nullopt;
}

void openHelpLink(QWidget* over, const QString& link) {
    const QUrl url(link);
    if (!url.isLocalFile()) {
        return;
    }
    auto* viewer = new HelpViewer(over);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    const std::filesystem::path file(url.toLocalFile().toStdString());
    // The notice is held by value, so it can still be shown after the viewer is gone.
    if (const std::optional<Notice> failure = viewer->openContents(file.parent_path())) {
        delete viewer;
        DialogMessageSink().show(over, *failure);
        return;
    }
    viewer->scrollToAnchor(url.fragment());
    viewer->show();
}

}  // namespace tevora::ui
