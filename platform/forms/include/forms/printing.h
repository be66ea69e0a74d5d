// Printing the image of a form: the window and its visible controls as they are drawn at that
// moment (whatever lies on top of it on the desktop), on one page of a print job. Each job is one
// PDF in <machine>/printer/ with a name of its own; the image is scaled to fit the page, keeping
// its proportions, at the top left of the printable area.
#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <stdexcept>

namespace forms {

class Form;

// A print that failed (no printer folder, the job could not be written).
class PrintError : public std::runtime_error {
public:
    explicit PrintError(const QString& text);
    // The classic runtime error number for a printer error.
    int number() const { return 482; }
    QString text() const { return text_; }

private:
    QString text_;
};

// Prints the form through the installed print service; returns the PDF's path (the fake's
// answer in tests). Throws PrintError on failure: a failure is never swallowed.
QString printForm(Form& form);

// The image of the form: what printForm puts on the page.
QImage formImage(Form& form);

// The print service; nullptr restores the PDF printer. Returns the one it replaces.
using PrintService = std::function<QString(Form& form)>;
PrintService setPrintService(PrintService service);

// The PDF printer itself (what the default service does).
QString printFormToPdf(Form& form);

}  // namespace forms
