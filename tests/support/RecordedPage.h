#pragma once
// A report page drawn on the PDF file's sheet, as the printer's surface or the viewer's page
// image, with every run of text kept with its place: tests check where the text of a page
// stands, not only what it says.
#include <QBuffer>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>
#include <QTest>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "page/PageRender.h"
#include "page/PainterSurface.h"

namespace test {

struct TextRun {
    double x = 0, y = 0, right = 0;  // surface units, where the run stands at full size
    QString text;
    double bottom = 0;
};

class RecordingSurface : public kvr::PainterSurface {
  public:
    using kvr::PainterSurface::PainterSurface;
    const std::vector<TextRun>& runs() const { return runs_; }

  protected:
    void drawText(double x, double y, const QString& text) override {
        runs_.push_back(TextRun{placedX(x), placedY(y), placedX(x + textWidth(text)), text,
                                placedY(y + textHeight(text))});
        kvr::PainterSurface::drawText(x, y, text);
    }

  private:
    std::vector<TextRun> runs_;
};

class RecordedPage {
  public:
    explicit RecordedPage(bool onImage, const kvr::PageGeometry& g = kvr::pdfPageGeometry())
        : geometry_(g), onImage_(onImage) {
        if (onImage) {
            image_ = QImage(qRound(g.paper.width() / 15), qRound(g.paper.height() / 15),
                            QImage::Format_RGB32);
            painter_.begin(&image_);
        } else {
            buffer_.open(QIODevice::WriteOnly);
            writer_ = std::make_unique<QPdfWriter>(&buffer_);
            writer_->setResolution(1200);
            writer_->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                               QMarginsF(g.printable.left(), g.printable.top(),
                                                         g.paper.width() - g.printable.right(),
                                                         g.paper.height() - g.printable.bottom()) /
                                                   20,
                                               QPageLayout::Point));
            painter_.begin(writer_.get());
        }
        surface_ =
            std::make_unique<RecordingSurface>(painter_, g,
                                               onImage ? kvr::PainterSurface::Target::PageImage
                                                       : kvr::PainterSurface::Target::Printer);
        surface_->clear();
    }

    RecordingSurface& surface() { return *surface_; }
    const std::vector<TextRun>& runs() const { return surface_->runs(); }
    // Where text may stand across: the sheet's left edge on the image, the printable area's on
    // paper; the right edge of the printable area on both.
    double left() const { return onImage_ ? -1600 : 0; }
    double right() const { return geometry_.printableWidth(); }

    // The texts printed one under the other in the column whose first run starts with
    // `start`, from that run down.
    QStringList columnFrom(const QString& start) const {
        QStringList texts;
        const TextRun* first = nullptr;
        for (const TextRun& r : runs()) {
            if (!first && r.text.startsWith(start)) first = &r;
            if (first && std::abs(r.x - first->x) < 1e-6 && r.y >= first->y) texts << r.text;
        }
        return texts;
    }

    // The runs that pass an edge, each described.
    QStringList outside() const {
        QStringList found;
        for (const TextRun& r : runs())
            if (r.x < left() - 1e-6 || r.right > right() + 1e-6)
                found << QStringLiteral("«%1» at %2..%3 (edges %4..%5)")
                             .arg(r.text)
                             .arg(r.x)
                             .arg(r.right)
                             .arg(left())
                             .arg(right());
        return found;
    }

  private:
    kvr::PageGeometry geometry_;
    bool onImage_;
    QImage image_;
    QBuffer buffer_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
    std::unique_ptr<RecordingSurface> surface_;
};

// The student's texts at the longest the fields allow, 25 characters each: as words, and in
// wide letters without a blank.
inline QList<std::pair<QString, kvr::StudentData>> longestStudents() {
    const QString wide(25, QChar(0x0429));  // Щ
    return {
        {QStringLiteral("words"), kvr::StudentData{QStringLiteral("Константинопольская-Задун"),
                                                   QStringLiteral("Александра-Анастасия-Мари"),
                                                   QStringLiteral("Ворошиловградская-Шварцен"),
                                                   QStringLiteral("ПГС-21 гр. 3, подгруппа 2")}},
        {QStringLiteral("wide letters"), kvr::StudentData{wide, wide, wide, wide}},
    };
}

// Every line of the page inside the printable width, and the student's name and group whole,
// one piece under the other in their column.
inline void verifyStaysOnThePage(const RecordedPage& page, const kvr::StudentData& student) {
    QVERIFY2(page.outside().isEmpty(), qPrintable(page.outside().join('\n')));
    QString heading = student.fullName() + student.group;
    const QStringList column = page.columnFrom(student.surname.trimmed().left(10));
    QVERIFY2(column.size() >= 3, qPrintable(column.join('|')));
    QVERIFY2(column.join(QString()).remove(' ').startsWith(heading.remove(' ')),
             qPrintable(column.join('|')));
}

// Nothing printed reaches the footer: every text ends above the footer's top, and the footer
// is the last line.
inline void verifyAboveTheFooter(const RecordedPage& page) {
    const auto& runs = page.runs();
    const auto footer = std::find_if(runs.begin(), runs.end(), [](const TextRun& r) {
        return r.text.startsWith(QStringLiteral("Программа расчётов KVR."));
    });
    QVERIFY(footer != runs.end());
    for (const TextRun& r : runs)
        if (&r != &*footer)
            QVERIFY2(r.bottom <= footer->y + 1e-6,
                     qPrintable(QStringLiteral("%1 ends at %2, the footer starts at %3")
                                    .arg(r.text)
                                    .arg(r.bottom)
                                    .arg(footer->y)));
}

}  // namespace test
