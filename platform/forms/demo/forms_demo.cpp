// velnor_forms_demo              shows the demonstration screen until it is closed
// velnor_forms_demo --shot FILE  shows it, saves a picture of the whole screen to FILE and ends
// velnor_forms_demo --print      prints it (a PDF in <machine>/printer/), names the file and ends
#include "forms/forms.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {

// The whole screen is built in the constructor, with fixed sample values in place of real data.
// The steps are ordered: labels and text boxes first, then the loop that styles them, then the
// lines and buttons, which set their own looks.
class FrmDemo : public forms::Form {
public:
    FrmDemo() : Form("frmDemo", 9660, 6915)
    {
        setCaption("未出荷売上(通常）－入力画面－");
        setBorderStyle(0);
        setBackColor(forms::colors::Black);

        // Every label is 300 high. The reference is returned so that a call can go on to set more,
        // as the centred title does.
        auto label = [this](const char* name, const QString& caption, double l, double t,
                            double w, forms::Color color) -> forms::Label& {
            auto& c = addLabel(name, l, t, w, 300);
            c.setCaption(caption);
            c.setForeColor(color);
            return c;
        };
        label("lblJobname", "JOB= A01", 240, 120, 1200, forms::colors::Green);
        label("lblTitol", "未出荷売上（通常）", 3600, 120, 2400, forms::colors::Yellow)
            .setAlignment(forms::align::Center);
        label("Label1", "日付", 6900, 120, 600, forms::colors::Green);
        label("lblDate", "96.10.03", 7560, 120, 1000, forms::colors::Green);
        label("lblTime", "09:30", 8640, 120, 700, forms::colors::Green);
        label("lblWar", "数値エラー", 7560, 480, 1500, forms::colors::Red);
        label("Label2", "得意先コード", 240, 900, 1500, forms::colors::Green);
        label("Label3", "品番", 240, 1500, 600, forms::colors::Green);
        label("lblError", "入力して下さい", 240, 5580, 9000, forms::colors::Red);
        label("lblError2", "（よろしければ再度「３：業務メニュー」を選択してください）", 240,
              5880, 9000, forms::colors::Red);

        auto& user = addTextBox("txtUsercode", 1800, 900, 900, 300);
        user.setMaxLength(5);
        user.setText("12345");
        auto& hinban = addArray<forms::TextBox>("txtHINBAN1");
        // The array counts from 1. The tops step by 360 (1500, 1860, 2220, 2580), leaving 60
        // between boxes 300 high; the texts run from A1B to A4B.
        for (int i = 1; i <= 4; ++i) {
            auto& box = hinban.add(i, 900, 1500 + 360 * (i - 1), 900, 300);
            box.setMaxLength(5);
            box.setText(QStringLiteral("A%1B").arg(i));
        }
        // This must run before the lines and buttons are added, or it would blacken the buttons
        // too.
        for (forms::Control* c : controls()) {
            c->setFontName("ＭＳ 明朝");
            c->setFontSize(12);
            c->setBackColor(forms::colors::Black);
            // Labels already have their colours from the helper, so only text boxes are turned
            // green. The kind check is also what makes the cast below valid.
            if (c->kind() == forms::Kind::TextBox) {
                c->setForeColor(forms::colors::Green);
                static_cast<forms::TextBox*>(c)->setBorderStyle(0);
            }
        }
        addLine("Line1", 3480, 60, 6120, 60).setBorderColor(forms::colors::White);
        addLine("Line2", 3480, 450, 6120, 450).setBorderColor(forms::colors::White);
        addLine("Line3", 240, 5460, 9400, 5460).setBorderColor(forms::colors::White);

        struct B { const char* name; const char* caption; double left; };
        const B buttons[] = {
            {"cmd2print", "２：印刷", 600},
            {"cmd3menu", "３：業務メニュー", 1500},
            {"cmd8misyuka", "８：      未出荷     売上", 5820},
            {"cmd9gamencan", "９：     画面取消", 6780},
            {"cmd10exe", "10：       実行", 7680},
        };
        // Only name, caption and left edge vary. At 885 wide, the button at 600 ends at 1485, 15
        // short of the next one at 1500.
        for (const B& b : buttons) {
            auto& button = addButton(b.name, b.left, 6240, 885, 615);
            button.setCaption(b.caption);
            button.setFontName("ＭＳ 明朝");
            button.setFontSize(9);
        }
        // The lookup goes by the name given in the table above, so the two must change together.
        // Unloading the only form also ends the event loop in main().
        static_cast<forms::CommandButton*>(control("cmd3menu"))->onClick = [this] { unload(); };
    }
};

}  // namespace

int main(int argc, char** argv)
{
    forms::Application app(argc, argv, "velnor_forms_demo", "デモ");
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    auto* form = new FrmDemo;
    form->show();
    // Printing returns before app.exec(), so the event loop is never entered. Stdout gets just the
    // file's name; an error goes to stderr with exit code 1.
    if (mode == u"--print") {
        try {
            std::printf("%s\n", forms::printForm(*form).toLocal8Bit().constData());
            return 0;
        } catch (const forms::PrintError& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    // Without a FILE, --shot falls through and the form is simply shown until closed.
    if (mode == u"--shot" && argc > 2) {
        const QString file = QString::fromLocal8Bit(argv[2]);
        // The timer can fire only once app.exec() runs below, which gives the form 1.5 seconds to
        // be drawn. The file name is captured by value because this block has ended by then.
        QTimer::singleShot(1500, [file] {
            QScreen* screen = QGuiApplication::primaryScreen();
            const bool ok = screen && screen->grabWindow(0).save(file);
            // Ends the process at once, without unloading the form or running destructors; the
            // exit code tells whether the picture was saved.
            std::_Exit(ok ? 0 : 1);
        });
    }
    return app.exec();
}
