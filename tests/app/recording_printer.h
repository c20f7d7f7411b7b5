#pragma once

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStringList>
#include <QTemporaryFile>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "ui/printer.h"

namespace tevora::test {

// Answers save dialogs with a name given in advance (empty: the user cancels).
class ScriptedFileDialogs final : public ui::FileDialogs {
  public:
    QString saveFileName(QWidget*, const QString&, const QString& suggestedPath,
                         const QString&) override {
        suggested.append(suggestedPath);
        return std::exchange(next_, QString());
    }
    void setNextFileName(const QString& name) { next_ = name; }

    QStringList suggested;

  private:
    QString next_;
};

// A PDF in memory that counts its pages.
class CountingPdfWriter final : public QPdfWriter {
  public:
    explicit CountingPdfWriter(QIODevice* device) : QPdfWriter(device) {}
    bool newPage() override {
        ++pages;
        return QPdfWriter::newPage();
    }
    int pages = 1;
};

// Records what a window prints instead of printing it; a drawn document is drawn into a PDF in
// memory, as it would be for a printer.
class RecordingPrinter final : public ui::Printer {
  public:
    struct Document {
        std::vector<ui::PrintedLine> lines;
        QByteArray pdf;  // of a drawn document
        int pages = 0;
        QString suggestedPdf;
    };

    void setFont(const QString& face, double points) override {
        face_ = face;
        points_ = points;
    }
    void printLine(const QString& text) override {
        pending_.push_back(ui::PrintedLine{face_, points_, text});
    }
    std::optional<Notice> endDocument(QWidget*, const QString& suggestedPdf) override {
        documents.push_back(Document{std::exchange(pending_, {}), {}, 0, suggestedPdf});
        return finish();
    }
    std::optional<Notice> printPainted(QWidget*, const ui::PagePainter& paint,
                                       const QString& suggestedPdf) override {
        Document document{{}, {}, 0, suggestedPdf};
        QBuffer buffer(&document.pdf);
        buffer.open(QIODevice::WriteOnly);
        {
            CountingPdfWriter pdf(&buffer);
            pdf.setResolution(600);
            QPainter painter(&pdf);
            if (paint(painter, pdf)) {
                document.pages = pdf.pages;
            }
        }
        documents.push_back(std::move(document));
        return finish();
    }

    void clear() {
        documents.clear();
        pending_.clear();
        failure.reset();
        whilePrinting = nullptr;
    }

    std::vector<Document> documents;
    std::optional<Notice> failure;        // what the next document reports
    std::function<void()> whilePrinting;  // runs while a document is sent

  private:
    std::optional<Notice> finish() {
        if (whilePrinting) {
            whilePrinting();
        }
        return std::exchange(failure, std::nullopt);
    }

    QString face_;
    double points_ = 0;
    std::vector<ui::PrintedLine> pending_;
};

// The text of a PDF as pdftotext reads it back; empty when it cannot be read.
inline QString pdfText(const QByteArray& pdf) {
    QTemporaryFile file;
    if (!file.open() || file.write(pdf) != pdf.size() || !file.flush()) {
        return {};
    }
    QProcess process;
    process.start("pdftotext", {file.fileName(), "-"});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// True when a PDF holds a picture (a screen image, a JPEG) rather than only texts and lines.
inline bool pdfHasImages(const QByteArray& pdf) {
    return pdf.contains("/Subtype /Image");
}

}  // namespace tevora::test
