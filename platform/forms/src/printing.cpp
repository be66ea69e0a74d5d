/*
 * Prints a form as a PDF in the machine directory, or hands it to a PrintService when one is
 * installed. printForm makes that choice; printFormToPdf draws the form's widget into an enlarged
 * image, fits that image to the printable area and returns the path of the job. Failures that it
 * detects are thrown as PrintError.
 */
#include "forms/printing.h"

#include "forms/form.h"
#include "widgets.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QScreen>

#include <system_error>

namespace forms {

PrintError::PrintError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}

namespace {

PrintService& installed()
{
    static PrintService service;
    return service;
}

QString uniqueJobPath(const QString& folder)
{
    // Shared by all calls in the process, so two jobs with the same time stamp still get different
    // names, and each turn of the loop tries a new one.
    static QAtomicInt counter;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    for (;;) {
        const QString path = QStringLiteral("%1/job-%2-%3-%4.pdf")
                                 .arg(folder, stamp)
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(counter.fetchAndAddRelaxed(1));
        if (!QFileInfo::exists(path))
            return path;
    }
}

}  // namespace

QImage formImage(Form& form)
{
    QWidget* w = form.widget();
    return w->grab().toImage();
}

namespace {

// The form drawn at twice the screen's resolution, for paper.
QImage paperImage(QWidget* w)
{
    constexpr int factor = 2;
    QImage image(w->size() * factor, QImage::Format_RGB32);
    // With this ratio the painter goes on working in widget coordinates: a widget of 300 x 200
    // fills 600 x 400 pixels without a scale in the render call.
    image.setDevicePixelRatio(factor);
    image.fill(Qt::white);
    QPainter painter(&image);
    w->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter.end();
    return image;
}

}  // namespace

QString printFormToPdf(Form& form)
{
    const std::filesystem::path folder = detail::machineDirectory() / "printer";
    std::error_code ec;
    // With ec the call reports failure instead of throwing its own exception, and a folder that
    // already exists is no error.
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder))
        throw PrintError(QStringLiteral("Printer error: the printer folder cannot be made"));
    const QString path = uniqueJobPath(QString::fromStdString(folder.string()));

    QWidget* w = form.widget();
    const QImage image = paperImage(w);

    // A4 at the screen's resolution, with the printer's usual margins of 3.53 mm.
    QPdfWriter printer(path);
    const QScreen* screen = QGuiApplication::primaryScreen();
    printer.setResolution(screen ? qRound(screen->logicalDotsPerInch()) : 96);
    printer.setCreator(QStringLiteral("VELNOR"));
    printer.setTitle(form.caption());
    printer.setPageMargins(QMarginsF(3.53, 3.53, 3.53, 3.53), QPageLayout::Millimeter);
    printer.setPageOrientation(w->width() >= w->height() ? QPageLayout::Landscape
                                                         : QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(&printer))
        throw PrintError(QStringLiteral("Printer error: the print job cannot be started"));
    // Scaled to the printable area, proportions kept, at its top left.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // The smaller of the two ratios wins: a form of 400 x 300 on an area of 1000 x 600 is enlarged
    // by 2, not 2.5, to 800 x 600.
    const QSizeF size = QSizeF(w->size()).scaled(QSizeF(page.size()), Qt::KeepAspectRatio);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), size), image);
    // Ending the painter completes the PDF, so the size check below has to come after it.
    if (!painter.end())
        throw PrintError(QStringLiteral("Printer error: the print job cannot be finished"));
    if (QFileInfo(path).size() <= 0)
        throw PrintError(QStringLiteral("Printer error: nothing was printed"));
    return path;
}

QString printForm(Form& form)
{
    if (installed())
        return installed()(form);
    return printFormToPdf(form);
}

// Hands back the former service so that the caller can restore it later. Setting an empty one
// makes printForm write PDFs again.
PrintService setPrintService(PrintService service)
{
    PrintService previous = std::move(installed());
    installed() = std::move(service);
    return previous;
}

}  // namespace forms
