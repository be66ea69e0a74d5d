// Printing the six screens: the page that lands in <machine>/printer/, the screen at the moment
// of the print, the screen after it, the failures, and the stock input screen's quiet fields.
#include "printing/screen_print.h"
#include "tests/screen_fixture.h"

#include <forms/printing.h>
#include <forms/screen.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace term {
namespace {

using namespace test;

namespace fs = std::filesystem;

struct ScreenCase {
    ScreenId id;
    const char* form;
    const char* title;                 // the yellow label
    std::vector<const char*> red;      // the red message labels
    const char* focusAfter;            // where a print leaves the focus; nullptr: where it was
    int focusAfterIndex = -1;
};

const ScreenCase Cases[] = {
    {ScreenId::Gamen1, "frmGAMEN1", "lblTitol", {"lblWar", "lblError", "lblError2"}, "cmd10exe"},
    {ScreenId::Gamen2, "frmGAMEN2", "lblTaitol", {"lblMsg", "lblError2"}, nullptr},
    {ScreenId::Gamen3, "frmGAMEN3", "lblTitol", {"lblWar", "lblError", "lblError2"}, nullptr},
    {ScreenId::Gamen4, "frmGAMEN4", "lblTaitol", {"lblMsg", "lblError2"}, nullptr},
    {ScreenId::Gamen5, "frmGAMEN5", "lblTitle", {"lblWar", "lblError", "lblError2"}, "txtM", 1},
    {ScreenId::Gamen6, "frmGAMEN6", "lblTitol", {"lblError", "lblError2"}, nullptr},
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.form; }
std::string caseName(const ::testing::TestParamInfo<ScreenCase>& info) { return info.param.form; }

QString hex(forms::Color c) { return QStringLiteral("%1").arg(c, 6, 16, QChar(u'0')); }

// Everything a print must leave as it found it: per control its colours, visibility, text and
// lock; the form's colour first.
QStringList snapshot(const term::TerminalScreen& screen)
{
    QStringList out{QStringLiteral("form back=%1").arg(hex(screen.backColor()))};
    for (forms::Control* c : screen.controls()) {
        QString line = QStringLiteral("%1(%2) vis=%3 fore=%4 back=%5")
                           .arg(c->name())
                           .arg(c->index())
                           .arg(c->visible())
                           .arg(hex(c->foreColor()), hex(c->backColor()));
        switch (c->kind()) {
        case forms::Kind::Label: line += QStringLiteral(" [%1]").arg(static_cast<forms::Label*>(c)->caption()); break;
        case forms::Kind::TextBox: {
            auto* t = static_cast<forms::TextBox*>(c);
            line += QStringLiteral(" [%1] locked=%2").arg(t->text()).arg(t->locked());
            break;
        }
        case forms::Kind::CommandButton:
            line += QStringLiteral(" [%1]").arg(static_cast<forms::CommandButton*>(c)->caption());
            break;
        case forms::Kind::Line: line += QStringLiteral(" line=%1").arg(hex(static_cast<forms::Line*>(c)->borderColor())); break;
        default: break;
        }
        out << line;
    }
    return out;
}

bool overlayLoaded()
{
    for (forms::Form* f : forms::Form::loadedForms())
        if (f->name() == QLatin1String("Form1")) return true;
    return false;
}

QString nameOf(const forms::Control* c)
{
    if (!c) return QStringLiteral("(none)");
    return c->index() < 0 ? c->name() : QStringLiteral("%1(%2)").arg(c->name()).arg(c->index());
}

// Counts of a page image's pixels.
struct PageInk {
    double white = 0;   // share of near-white pixels
    double dark = 0;    // share of dark pixels
    int coloured = 0;   // pixels of any strong colour (the screen's green, yellow, red; a highlight)
};

PageInk inkOf(const QImage& page)
{
    PageInk ink;
    const QImage img = page.convertToFormat(QImage::Format_RGB32);
    const double total = double(img.width()) * img.height();
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int r = qRed(row[x]), g = qGreen(row[x]), b = qBlue(row[x]);
            const int grey = qGray(row[x]);
            if (grey >= 245) ink.white += 1;
            if (grey < 110) ink.dark += 1;
            if (std::max({r, g, b}) - std::min({r, g, b}) > 100) ++ink.coloured;
        }
    }
    ink.white /= total;
    ink.dark /= total;
    return ink;
}

class PrintTest : public term::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        forms::setPrintService(nullptr);  // the real PDF printer (the fake services' is put back after)
    }

    // Writes into every empty text box and label of the screen, as a user and the host would.
    static void fill(term::TerminalScreen& screen)
    {
        for (forms::Control* c : screen.controls()) {
            if (c->kind() == forms::Kind::TextBox) {
                auto* t = static_cast<forms::TextBox*>(c);
                if (t->text().trimmed().isEmpty()) t->setText(QString(std::max(1, t->maxLength()), u'8'));
            } else if (c->kind() == forms::Kind::Label) {
                auto* l = static_cast<forms::Label*>(c);
                if (l->caption().trimmed().isEmpty()) l->setCaption(QStringLiteral("８８"));
            }
        }
    }

    fs::path printerDir() const { return machine.path() / "printer"; }
    std::vector<fs::path> jobs() const
    {
        std::vector<fs::path> out;
        std::error_code ec;
        if (fs::is_directory(printerDir(), ec))
            for (const auto& e : fs::directory_iterator(printerDir()))
                if (e.path().extension() == ".pdf") out.push_back(e.path());
        std::sort(out.begin(), out.end());
        return out;
    }

    // The pages of a PDF as images (pdftoppm at 60 dpi).
    static std::vector<QImage> pages(const fs::path& pdf)
    {
        QTemporaryDir out;
        QProcess p;
        p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"),
                                             QString::fromStdString(pdf.string()), out.filePath(QStringLiteral("page"))});
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        std::vector<QImage> images;
        const QStringList files = QDir(out.path()).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
        for (const QString& f : files) images.push_back(QImage(out.filePath(f)));
        if (!qEnvironmentVariableIsEmpty("PRINT_TEST_DUMP"))
            for (size_t i = 0; i < images.size(); ++i)
                images[i].save(qEnvironmentVariable("PRINT_TEST_DUMP") + QStringLiteral("/%1-%2.png")
                                   .arg(QString::fromStdString(pdf.stem().string())).arg(i));
        return images;
    }

    // The one page of the newest job (a failure when it has more or fewer).
    QImage lastPage() const
    {
        const auto all = jobs();
        if (all.empty()) {
            ADD_FAILURE() << "no print job in printer/";
            return {};
        }
        const auto images = pages(all.back());
        EXPECT_EQ(images.size(), 1u) << "pages in " << all.back();
        return images.empty() ? QImage() : images.front();
    }

    static void pressF2() { forms::test::pressKey(Qt::Key_F2); }
};

class EveryScreen : public PrintTest, public ::testing::WithParamInterface<ScreenCase> {};

// The screen after a print: its own colours by the fixed rule, the print button back, no overlay.
void expectScreenLook(const term::TerminalScreen& screen, const ScreenCase& sc)
{
    EXPECT_EQ(screen.backColor(), forms::colors::Black);
    for (forms::Control* c : screen.controls()) {
        SCOPED_TRACE(nameOf(c).toStdString());
        const QByteArray name = c->name().toLatin1();
        if (c->kind() == forms::Kind::Label) {
            forms::Color expected = forms::colors::Green;
            if (name == sc.title) expected = forms::colors::Yellow;
            for (const char* red : sc.red)
                if (name == red) expected = forms::colors::Red;
            EXPECT_EQ(hex(c->foreColor()), hex(expected));
            EXPECT_EQ(c->backColor(), forms::colors::Black);
        } else if (c->kind() == forms::Kind::TextBox) {
            EXPECT_EQ(c->foreColor(), forms::colors::Green);
            EXPECT_EQ(c->backColor(), forms::colors::Black);
        } else if (c->kind() == forms::Kind::Line) {
            EXPECT_EQ(static_cast<forms::Line*>(c)->borderColor(), forms::colors::White);
        }
    }
    EXPECT_TRUE(screen.button(Role::Print)->visible());
    EXPECT_FALSE(overlayLoaded());
}

TEST_P(EveryScreen, F2PutsTheScreenOnOnePageDarkOnWhiteAndGivesItBackAsItWas)
{
    const ScreenCase& sc = GetParam();
    term::TerminalScreen* screen = open(sc.id);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->name(), QLatin1String(sc.form));

    // An empty screen first, then one with every field written, twice.
    pressF2();
    ASSERT_EQ(jobs().size(), 1u);
    const PageInk empty = inkOf(lastPage());

    fill(*screen);
    forms::Control* before = focus();
    ASSERT_NE(before, nullptr);
    const QStringList look = snapshot(*screen);
    services.clock = services.clock.addSecs(3600);  // a print stamps no new date or time

    pressF2();
    ASSERT_EQ(jobs().size(), 2u);
    const QImage page = lastPage();
    const PageInk filled = inkOf(page);
    EXPECT_EQ(snapshot(*screen), look);
    expectScreenLook(*screen, sc);
    if (sc.focusAfter)
        EXPECT_EQ(nameOf(focus()), nameOf(screen->control(QLatin1String(sc.focusAfter), sc.focusAfterIndex)));
    else
        EXPECT_EQ(nameOf(focus()), nameOf(before));

    // Paper: mostly white, dark text, nothing in the screen's colours; the fields' texts add ink.
    EXPECT_GT(filled.white, 0.80);
    EXPECT_GT(filled.dark, 0.002);
    EXPECT_EQ(filled.coloured, 0);
    EXPECT_GT(filled.dark, empty.dark * 1.2);

    // The same screen twice gives the same paper twice (from the focus a print leaves behind:
    // the focused box draws its text a little differently).
    pressF2();
    const QImage again = lastPage();
    pressF2();
    ASSERT_EQ(jobs().size(), 4u);
    EXPECT_TRUE(lastPage() == again);
    EXPECT_EQ(snapshot(*screen), look);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_P(EveryScreen, AtThePrintTheScreenIsInPaperColoursUnderTheOverlay)
{
    term::TerminalScreen* screen = open(GetParam().id);
    ASSERT_NE(screen, nullptr);
    const QStringList look = snapshot(*screen);
    std::vector<QString> buttonsBefore;
    for (forms::Control* c : screen->controls())
        if (c->kind() == forms::Kind::CommandButton) buttonsBefore.push_back(hex(c->foreColor()) + hex(c->backColor()));

    int calls = 0;
    forms::setPrintService([&](forms::Form& form) {
        ++calls;
        EXPECT_EQ(&form, screen);
        EXPECT_EQ(screen->backColor(), forms::colors::White);
        std::vector<QString> buttons;
        for (forms::Control* c : screen->controls()) {
            SCOPED_TRACE(nameOf(c).toStdString());
            switch (c->kind()) {
            case forms::Kind::Label:
            case forms::Kind::TextBox:
                EXPECT_EQ(c->backColor(), forms::colors::White);
                EXPECT_EQ(c->foreColor(), forms::colors::Black);
                break;
            case forms::Kind::Line: EXPECT_EQ(static_cast<forms::Line*>(c)->borderColor(), forms::colors::Black); break;
            case forms::Kind::CommandButton: buttons.push_back(hex(c->foreColor()) + hex(c->backColor())); break;
            default: break;
            }
        }
        EXPECT_EQ(buttons, buttonsBefore);
        EXPECT_FALSE(screen->button(Role::Print)->visible());
        EXPECT_FALSE(screen->lblError2().visible());

        // The overlay covers the display, black with its white caption.
        forms::Form* overlay = nullptr;
        for (forms::Form* f : forms::Form::loadedForms())
            if (f->name() == QLatin1String("Form1")) overlay = f;
        EXPECT_NE(overlay, nullptr);
        if (overlay) {
            EXPECT_TRUE(overlay->shown());
            EXPECT_EQ(overlay->backColor(), forms::colors::Black);
            EXPECT_EQ(overlay->borderStyle(), 0);
            EXPECT_NEAR(overlay->left(), 0, 1);
            EXPECT_NEAR(overlay->top(), 0, 1);
            EXPECT_NEAR(overlay->width(), forms::Screen::width(), 30);
            EXPECT_NEAR(overlay->height(), forms::Screen::height(), 30);
            auto* label = dynamic_cast<forms::Label*>(overlay->control(QStringLiteral("Label1")));
            EXPECT_NE(label, nullptr);
            if (label) {
                EXPECT_EQ(label->caption(), QStringLiteral("印刷中"));
                EXPECT_EQ(label->foreColor(), forms::colors::White);
                EXPECT_TRUE(label->fontBold());
                EXPECT_EQ(label->alignment(), forms::align::Center);
                EXPECT_GT(label->top(), overlay->height() / 2);  // just below the middle
            }
            if (focus()) {
                EXPECT_EQ(&focus()->form(), static_cast<forms::Form*>(screen));  // the overlay takes none
            }
        }
        return forms::printFormToPdf(form);
    });
    pressF2();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(jobs().size(), 1u);
    EXPECT_EQ(snapshot(*screen), look);
}

TEST_P(EveryScreen, AShownHintLineIsPrintedAndIsRedAgainAfterwards)
{
    term::TerminalScreen* screen = open(GetParam().id);
    ASSERT_NE(screen, nullptr);
    screen->lblError2().setVisible(true);
    bool seen = false;
    forms::setPrintService([&](forms::Form& form) {
        seen = screen->lblError2().visible() && screen->lblError2().foreColor() == forms::colors::Black;
        return forms::printFormToPdf(form);
    });
    pressF2();
    EXPECT_TRUE(seen);
    EXPECT_EQ(screen->lblError2().foreColor(), forms::colors::Red);
    EXPECT_TRUE(screen->lblError2().visible());
}

TEST_P(EveryScreen, APrintThatFailsGivesTheScreenBackAndTellsTheUserOnce)
{
    const ScreenCase& sc = GetParam();
    term::TerminalScreen* screen = open(sc.id);
    ASSERT_NE(screen, nullptr);
    fill(*screen);
    forms::Control* before = focus();
    const QStringList look = snapshot(*screen);

    // No printer folder can be made: a file stands in its place.
    std::ofstream(printerDir()) << "not a folder";
    boxes.answer(forms::mb::OK);
    pressF2();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(boxes.boxes()[0].text.startsWith(QStringLiteral("印刷できませんでした。")));
    EXPECT_EQ(boxes.boxes()[0].style, 4096 + 48);
    EXPECT_EQ(snapshot(*screen), look);
    expectScreenLook(*screen, sc);
    if (sc.focusAfter)
        EXPECT_EQ(nameOf(focus()), nameOf(screen->control(QLatin1String(sc.focusAfter), sc.focusAfterIndex)));
    else
        EXPECT_EQ(nameOf(focus()), nameOf(before));

    // Once the folder can be made, the next F2 prints.
    fs::remove(printerDir());
    pressF2();
    EXPECT_EQ(jobs().size(), 1u);
    EXPECT_EQ(boxes.boxes().size(), 1u);
}

TEST_P(EveryScreen, WithPrintingOffF2DoesNothing)
{
    term::terminal().PrintFlag = QStringLiteral("0");
    term::TerminalScreen* screen = open(GetParam().id);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->button(Role::Print)->visible());
    const QStringList look = snapshot(*screen);
    bool overlaySeen = false;
    boxes.onShow = [&](const forms::MessageBox&) { overlaySeen = overlaySeen || overlayLoaded(); };
    pressF2();
    screen->click(Role::Print);
    EXPECT_TRUE(jobs().empty());
    EXPECT_FALSE(overlaySeen || overlayLoaded());
    EXPECT_EQ(snapshot(*screen), look);
}

INSTANTIATE_TEST_SUITE_P(Screens, EveryScreen, ::testing::ValuesIn(Cases), caseName);

// -- failures other than the folder ------------------------------------------------------------

TEST_F(PrintTest, AJobThatCannotBeWrittenIsReportedAndTheScreenComesBack)
{
    term::TerminalScreen* screen = open(ScreenId::Gamen3);
    ASSERT_NE(screen, nullptr);
    const QStringList look = snapshot(*screen);
    // The printer folder leads to a place where no file can be made, even by the superuser.
    fs::create_directory_symlink("/proc/self", printerDir());
    boxes.answer(forms::mb::OK);
    pressF2();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("Printer error")));
    EXPECT_EQ(snapshot(*screen), look);
    EXPECT_TRUE(screen->button(Role::Print)->visible());
    EXPECT_FALSE(overlayLoaded());
}

TEST_F(PrintTest, APrinterErrorShowsItsReasonInTheOneBox)
{
    term::TerminalScreen* screen = open(ScreenId::Gamen6);
    ASSERT_NE(screen, nullptr);
    const QStringList look = snapshot(*screen);
    forms::setPrintService([](forms::Form&) -> QString { throw forms::PrintError(QStringLiteral("Printer error: out of paper")); });
    boxes.answer(forms::mb::OK);
    pressF2();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("印刷できませんでした。\nPrinter error: out of paper"));
    EXPECT_EQ(snapshot(*screen), look);
    EXPECT_FALSE(overlayLoaded());
}

TEST_F(PrintTest, TheFocusedFieldsSelectionAndCaretStayOffThePaper)
{
    term::TerminalScreen* screen = open(ScreenId::Gamen3);
    ASSERT_NE(screen, nullptr);
    auto* field = dynamic_cast<forms::TextBox*>(screen->control(QStringLiteral("txtRemake")));
    ASSERT_TRUE(field && field->setFocus());
    field->setText(QStringLiteral("ABCDEF"));
    field->setSelStart(0);
    field->setSelLength(6);
    pressF2();
    ASSERT_EQ(jobs().size(), 1u);
    EXPECT_EQ(inkOf(lastPage()).coloured, 0);
    // The field keeps its lock and colours (its caret is its focus rule's, which ran when the
    // screen got the focus back).
    EXPECT_FALSE(field->locked());
    EXPECT_EQ(field->foreColor(), forms::colors::Green);
}

// -- focus ---------------------------------------------------------------------------------------

TEST_F(PrintTest, SalesInputKeepsTheFocusWhenTheExecuteButtonIsHidden)
{
    auto* screen = dynamic_cast<term::InputScreen*>(open(ScreenId::Gamen1));
    ASSERT_NE(screen, nullptr);
    screen->setExecuteVisible(false);  // as after the host's job-not-started message
    forms::Control* before = focus();
    ASSERT_NE(before, nullptr);
    pressF2();
    EXPECT_EQ(jobs().size(), 1u);
    EXPECT_EQ(nameOf(focus()), nameOf(before));
    // Showing the button later does not pull the focus over to it.
    screen->setExecuteVisible(true);
    EXPECT_EQ(nameOf(focus()), nameOf(before));
}

// -- the stock input screen's quiet fields -----------------------------------------------------

struct QuietCase {
    const char* flag;
    bool quiet;  // the fields' focus rules do nothing while the print runs
};

class StockQuiet : public PrintTest, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(StockQuiet, TheFieldThatGetsTheFocusBackMovesNothingWhileThePrintRuns)
{
    term::terminal().PrintFlag = QString::fromLatin1(GetParam().flag);
    term::TerminalScreen* screen = open(ScreenId::Gamen5);
    ASSERT_NE(screen, nullptr);
    auto* field = dynamic_cast<forms::TextBox*>(screen->control(QStringLiteral("txtHinban2"), 2));
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->setFocus());
    field->setText(QStringLiteral("123"));
    ASSERT_EQ(focus(), field);  // three characters of five: no advance
    field->setSelStart(0);

    QString focusAtPrint;
    forms::setPrintService([&](forms::Form& form) {
        focusAtPrint = nameOf(focus());
        return forms::printFormToPdf(form);
    });
    pressF2();
    EXPECT_EQ(jobs().size(), 1u);
    EXPECT_EQ(focusAtPrint, QStringLiteral("txtHinban2(2)"));
    // The return of the focus to the field ran its rule (caret to the end) only when not quiet.
    EXPECT_EQ(field->selStart(), GetParam().quiet ? 0 : 3);
    EXPECT_EQ(nameOf(focus()), QStringLiteral("txtM(1)"));
}

INSTANTIATE_TEST_SUITE_P(PrintFlags, StockQuiet,
                         ::testing::Values(QuietCase{"1", true}, QuietCase{"2", false}, QuietCase{" ", false}),
                         [](const auto& info) { return std::string(info.param.quiet ? "quiet_" : "rules_") +
                                                       (info.param.flag[0] == ' ' ? "blank" : info.param.flag); });

TEST_F(PrintTest, StockInputAfterAPrintCarriesTheFocusOnFromALockedFirstRow)
{
    link(1);  // row 1 filled from a linked part number, locked
    term::TerminalScreen* screen = open(ScreenId::Gamen5);
    ASSERT_NE(screen, nullptr);
    auto* m1 = dynamic_cast<forms::TextBox*>(screen->control(QStringLiteral("txtM"), 1));
    ASSERT_TRUE(m1 && m1->locked());
    ASSERT_TRUE(screen->control(QStringLiteral("txtHinban1"), 3)->setFocus());
    pressF2();
    EXPECT_EQ(jobs().size(), 1u);
    EXPECT_EQ(nameOf(focus()), QStringLiteral("txtM(2)"));
}

TEST_F(PrintTest, StockInputPrintedFromItsOwnButtonEndsOnTheFirstField)
{
    term::TerminalScreen* screen = open(ScreenId::Gamen5);
    ASSERT_NE(screen, nullptr);
    forms::CommandButton* print = screen->button(Role::Print);
    forms::test::click(*print);
    EXPECT_EQ(jobs().size(), 1u);
    EXPECT_TRUE(print->visible());
    EXPECT_EQ(nameOf(focus()), QStringLiteral("txtM(1)"));
}

}  // namespace
}  // namespace term
