#pragma once

#include <QPainter>
#include <QPicture>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "app/printer.h"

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

// Records what a window prints instead of printing it.
class RecordingPrinter final : public ui::Printer {
  public:
    struct Document {
        std::vector<ui::PrintedLine> lines;
        QImage image;
        QString suggestedPdf;
        std::vector<QPicture> pages;  // what printPages drew, page by page, on an A4-sized area
    };

    void setFont(const QString& face, double points) override {
        face_ = face;
        points_ = points;
    }
    void printLine(const QString& text) override {
        pending_.push_back(ui::PrintedLine{face_, points_, text});
    }
    std::optional<Notice> endDocument(QWidget*, const QString& suggestedPdf) override {
        documents.push_back(Document{std::exchange(pending_, {}), QImage(), suggestedPdf, {}});
        return finish();
    }
    std::optional<Notice> printImage(QWidget*, const QImage& image,
                                     const QString& suggestedPdf) override {
        documents.push_back(Document{{}, image, suggestedPdf, {}});
        return finish();
    }

    std::optional<Notice> printPages(QWidget*, int pageCount, const ui::PagePainter& paint,
                                     const QString& suggestedPdf) override {
        Document document{{}, QImage(), suggestedPdf, {}};
        for (int page = 0; page < pageCount; ++page) {
            QPicture picture;
            QPainter painter(&picture);
            paint(painter, QRectF(0, 0, 794, 1123), page);
            painter.end();
            document.pages.push_back(picture);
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

}  // namespace tevora::test
