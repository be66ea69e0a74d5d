// Printing the image of a form: one PDF page per job in <machine>/printer/.
#include "fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace {

// Returns what the program wrote to standard output. A program that does not start, or runs longer
// than 30 seconds, gives an empty string; the exit code is not looked at, so the tests judge by
// the output or the file it leaves.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct JapaneseForm : forms::Form {
    JapaneseForm() : Form("frmGAMEN9", 9660, 6915)
    {
        setBorderStyle(0);
        setBackColor(forms::colors::White);
        auto& title = addLabel("lblTitol", 3000, 120, 3000, 300);
        title.setCaption("未出荷売上（通常）");
        auto& war = addLabel("lblWar", 3000, 600, 3000, 300);
        war.setCaption("数値エラー");
        auto& hidden = addLabel("lblError2", 300, 5880, 9000, 300);
        hidden.setCaption("よろしければ再度");
        hidden.setVisible(false);
        // Runs once the three labels exist, so they all get the same font and colours; Line1 is
        // added afterwards and stays out of the loop.
        for (forms::Control* c : controls()) {
            c->setFontName("ＭＳ 明朝");
            c->setFontSize(12);
            c->setBackColor(forms::colors::White);
            c->setForeColor(forms::colors::Black);
        }
        addLine("Line1", 300, 500, 9300, 500);
    }
};

}  // namespace

TEST(Printing, AFormWithJapaneseTextBecomesOnePdfPageInThePrinterFolder)
{
    FormsCleanup cleanup;
    win::testing::TempMachine machine;
    auto* f = new JapaneseForm;
    f->show();
    const QString first = forms::printForm(*f);
    const QString second = forms::printForm(*f);
    EXPECT_NE(first, second) << "each job has a file of its own";
    const QString folder = QDir(machine.path()).filePath("printer");
    EXPECT_EQ(QDir(folder).entryList({"*.pdf"}, QDir::Files).size(), 2);
    EXPECT_TRUE(first.startsWith(folder));

    // The line break after the 1 keeps counts such as 10 or 12 from matching.
    EXPECT_TRUE(run("pdfinfo", {first}).contains(QRegularExpression("Pages:\\s+1\\n")));

    // The page carries the form's image: black text on white where the labels stand.
    const QString png = QDir(machine.path()).filePath("page");
    // With -singlefile the tool adds only ".png" to the name given, without a page number.
    run("pdftoppm", {"-r", "60", "-png", "-singlefile", first, png});
    const QImage page(png + ".png");
    ASSERT_FALSE(page.isNull());
    int dark = 0;
    // Counts pixels darker than grey 96 (0 is black, 255 white). On a page of 500 by 700 pixels
    // the count must lie above 100 and below 35000.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 96) ++dark;
    EXPECT_GT(dark, 100) << "text and the line are on the paper";
    EXPECT_LT(dark, page.width() * page.height() / 10) << "on white paper";
}

TEST(Printing, TheImageShowsOnlyVisibleControlsAsTheyAreDrawnNow)
{
    FormsCleanup cleanup;
    auto* f = new JapaneseForm;
    f->show();
    const QImage before = forms::formImage(*f);
    // Nothing but the visibility changes between the images, and hiding the label again must bring
    // back the first one pixel for pixel.
    f->control("lblError2")->setVisible(true);
    const QImage shown = forms::formImage(*f);
    f->control("lblError2")->setVisible(false);
    EXPECT_NE(before, shown) << "a label shown is on the image";
    EXPECT_EQ(before, forms::formImage(*f)) << "the same form gives the same image";
}

TEST(Printing, AFailedJobIsReportedToTheCaller)
{
    FormsCleanup cleanup;
    win::testing::TempMachine machine;
    // An empty file takes the folder's name, so the job has nowhere to put its page.
    QFile blocker(QDir(machine.path()).filePath("printer"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
    blocker.close();
    auto* f = new JapaneseForm;
    f->show();
    EXPECT_THROW(forms::printForm(*f), forms::PrintError);
}
