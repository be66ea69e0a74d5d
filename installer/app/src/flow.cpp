// The installer's flow: the events of its screens, the error exit, the final screen and the
// restart, the copy step and the floppy step, and the line-type choice.
#include "installer/app.h"

#include "installer/common.h"
#include "installer/script.h"
#include "installer/shortcuts.h"
#include "wiring.h"

#include "forms/msgbox.h"
#include "forms/services.h"
#include "win/win.h"

#include <QDate>
#include <QPointer>

#include <functional>

namespace installer::app {

namespace {

// Drives the installer as a chain of screens: a handler does its step on the shared values(),
// builds the next screen and hands it to goTo(), which loads and shows it before unloading the
// current one. Handlers work inside run(), apart from Form6's load, so that an error leads either
// to the error screen or to the end of the installer. The usual path goes from Form0 up to Form9,
// with Form10 and Form11 as questions on the way and Form7 for one edition only. EndStatus ties
// the chain together: it must be set before Form9 loads, because that load picks its texts from
// it, and it later becomes the exit code. start() clears the flags below before a new flow.
InstallerValues& v() { return values(); }

bool ended = false;         // the installer ended (end() may return in tests)
// Set by ShowErrorEnd(). From then on run() drops the events of every screen but Form9, and a
// goTo() still in progress stops.
bool errorExitTaken = false;
// main() reads it through finalScreenShown(): EndStatus counts as exit code only once this is
// true.
bool finalShown = false;    // the final screen's load has run

// ErrorExit sends a win::RuntimeError to ShowErrorEnd(); None reports it in a box and ends with
// code 1. Other exceptions are handled alike under both.
enum class Trap { ErrorExit, None };

// Runs the body of an event. With the error exit armed, an error records its number and text and
// ends in ShowErrorEnd with the screen; without, it is reported as the platform does and the
// installer ends. A box that ends the installer ends it in either case.
void run(forms::Form& screen, Trap trap, const std::function<void()>& body)
{
    // After the error exit only the final screen's own events run.
    if (ended || (errorExitTaken && !dynamic_cast<Form9*>(&screen)))
        return;
    try {
        // Calls nest here: a body that calls goTo() loads the next screen, whose own load handler
        // enters run() again. An error in that load is therefore handled with the next screen as
        // the failing one, and the outer body merely finds the flow ended when goTo() looks.
        body();
    } catch (const InstallerEnds&) {
        // boxAndEnd() has already told the user why, so no second box is shown.
        endInstaller(1);
    } catch (const win::RuntimeError& e) {
        if (trap == Trap::ErrorExit) {
            v().LastErrorNumber = std::int16_t(e.number());
            v().LastErrorText = win::errorText(e.number());
            ShowErrorEnd(screen);
        } else {
            reportUntrapped(e.number(), win::errorText(e.number()));
            endInstaller(1);
        }
    } catch (const std::exception& e) {
        // Not an error of the platform: never trapped.
        reportUntrapped(51, QString::fromLocal8Bit(e.what()));
        endInstaller(1);
    }
}

// A message box after which the installer ends at once.
[[noreturn]] void boxAndEnd(const QString& text, int style, const QString& title)
{
    forms::msgBox(text, style, title);
    // Thrown instead of calling endInstaller() here, so the rest of the step is skipped even where
    // forms::end() returns. run() turns it into exit code 1.
    throw InstallerEnds{};
}

// The constructor creates the controls and attaches the handlers but loads nothing; the load
// handler runs only when the caller places or loads the screen.
template <typename F>
F* make()
{
    return new F;
}

}  // namespace

// Shared by run() and main(). It only shows the box; ending the installer is left to the caller.
void reportUntrapped(int number, const QString& text)
{
    forms::msgBox(QStringLiteral("実行時エラー '%1':\n\n%2").arg(number).arg(text), forms::mb::Critical);
}

// -- the flow ---------------------------------------------------------------------------------------

bool flowEnded() { return ended || errorExitTaken; }

bool finalScreenShown() { return finalShown; }

// Clears the three flags only. The contents of values() stay as they are.
void resetFlow()
{
    ended = false;
    errorExitTaken = false;
    finalShown = false;
}

void endInstaller(int code)
{
    if (ended)
        return;
    // Set before the calls below, so that an event raised while closing finds the flow ended and a
    // second endInstaller() returns at once. The first exit code wins.
    ended = true;
    CloseScript();
    forms::end(code);
}

// main() can replace the sleep service through VELNOR_INSTALL_PAUSE_MS; its replacement ignores
// the length passed here.
void pause() { forms::sleep(1000); }

// Callers must store whatever the next screen's load reads (Edition, EndStatus) before calling
// this, since the load happens inside. The current screen is unloaded last, so nothing in a
// handler should use its screen after this returns.
void goTo(forms::Form& current, forms::Form* next)
{
    // Loading can run a whole error exit that unloads or deletes the next screen. The guarded
    // pointer turns null when the object is destroyed, where the raw one would dangle.
    QPointer<forms::Form> nextScreen(next);
    PlaceFormCentred(*next);
    if (flowEnded() || !nextScreen || !nextScreen->loaded()) {
        // The next screen's load ended the flow: nothing more of this move.
        if (nextScreen && !nextScreen->loaded())
            nextScreen->deleteLater();
        // After an error exit the final screen is already up and only the failing next screen was
        // unloaded, so the current one still has to go. After a full end nothing more is touched.
        if (!ended)
            current.unload();
        return;
    }
    nextScreen->show();
    nextScreen->refresh();
    current.unload();
}

// The caller fills LastErrorNumber and LastErrorText first, because Form9's load copies them into
// its labels.
void ShowErrorEnd(forms::Form& failing)
{
    // Must come before the screen is placed: Form9's load chooses the error texts by this status.
    v().EndStatus = StatusError;
    auto* final = make<Form9>();
    PlaceFormCentred(*final);
    final->show();
    final->refresh();
    // Set before the failing screen is unloaded, so any event that unloading raises in a screen
    // other than Form9 returns at once in run().
    errorExitTaken = true;
    failing.unload();
}

// Loads Form0 directly instead of using goTo(), as there is no current screen to leave. Form0's
// load handler places and shows itself and then moves on.
void start()
{
    resetFlow();
    make<Form0>()->load();
}

// -- texts of the copy step ---------------------------------------------------------------------------

QString destinationText(const QString& targetPath)
{
    // Keeps the end of a long path, where the file name stands. A path of 34 characters is shown
    // whole; one of 40 loses its first 6 and gets four dots in their place.
    if (targetPath.size() <= 34)
        return QStringLiteral("複写先 ： ") + targetPath;
    return QStringLiteral("複写先 ： ....") + targetPath.right(34);
}

// The total must not be zero; Form5's load ends the installer when there is nothing to copy. The
// result is cut, not rounded: 3 of 8 is 37.5 and shows as 37%.
QString percentText(std::int16_t count, std::int16_t total)
{
    // Each step in single precision: the quotient is rounded to a float, then the product.
    volatile float quotient = float(count) / float(total);
    // The volatile variables force the rounding to float at both steps, which can decide the
    // digit. For 29 of 100 the float product rounds up to 29, while the same sum in double gives
    // 28.999999999999996 and would show 28%.
    volatile float product = quotient * 100.0f;
    return QStringLiteral(" %1%").arg(static_cast<long long>(product));
}

// -- Form0: the start ---------------------------------------------------------------------------------

void wire(Form0& f)
{
    f.onLoad = [&f] {
        run(f, Trap::ErrorExit, [&f] {
            ChooseScript(v());
            PlaceFormCentred(f);
            f.show();
            f.refresh();
            // The default for a run that goes through. Later steps overwrite it only for a cancel,
            // a reinstall, lack of space or an error, so what is left at the end selects Form9's
            // text.
            v().EndStatus = StatusDone;
            RequireScript(v());
            ReadPass1(v());
            goTo(f, make<Form1>());
        });
    };
}

// -- Form1: the edition ---------------------------------------------------------------------------------

void wire(Form1& f)
{
    f.onLoad = [&f] {
        run(f, Trap::ErrorExit, [&f] {
            // A single-edition script offers one start button in place of the two edition buttons;
            // that button chooses JointSalesEdition.
            const bool single = v().SingleEdition != 0;
            f.Command1->setVisible(!single);
            f.Command2->setVisible(!single);
            f.Command4->setVisible(single);
            OpenPass2(v());
        });
    };
    // Copied into the three click handlers, because this local is gone when wire() returns; the
    // captured screen outlives it.
    auto choose = [&f](std::int16_t edition) {
        run(f, Trap::None, [&f, edition] {
            // Stored before the move, since Form2's load runs ReadPass2() on these values inside
            // goTo().
            v().Edition = edition;
            goTo(f, make<Form2>());
        });
    };
    f.Command1->onClick = [choose] { choose(PartsDealerEdition); };
    f.Command2->onClick = [choose] { choose(JointSalesEdition); };
    f.Command4->onClick = [choose] { choose(JointSalesEdition); };
    f.Command3->onClick = [&f] {
        run(f, Trap::None, [&f] {
            v().EndStatus = StatusCancelled;
            goTo(f, make<Form9>());
        });
    };
}

// -- Form2: installed and newer-version check ------------------------------------------------------------

void wire(Form2& f)
{
    f.onLoad = [&f] { run(f, Trap::ErrorExit, [] { ReadPass2(v()); }); };
    f.onActivate = [&f] {
        run(f, Trap::None, [&f] {
            pause();
            if (PathExists(v().CheckFile)) {
                const QString changed = win::fileDateTime(v().CheckFile).date().toString(QStringLiteral("yyyy-MM-dd"));
                // Comparing text works because year, month and day are zero-padded and run from
                // largest to smallest unit: month 10 sorts after month 09. ReleaseDate has to be
                // in the same form. An equal date is not newer and goes on to Form10.
                if (QString::compare(changed, v().ReleaseDate, Qt::CaseSensitive) > 0)
                    boxAndEnd(QStringLiteral("既に最新バージョンのシステムがインストールされています。処理を終了します。"), 0, {});
                goTo(f, make<Form10>());
            } else {
                // Only this branch passes the free-space check; an installation already present
                // goes from Form10 straight to Form4.
                goTo(f, make<Form3>());
            }
        });
    };
}

// -- Form3: the free space ---------------------------------------------------------------------------------

void wire(Form3& f)
{
    f.onActivate = [&f] {
        run(f, Trap::ErrorExit, [&f] {
            pause();
            constexpr double OneMegabyte = 1048576;
            double free = DriveFreeBytes(v().CheckFile);
            // Two limits apply, and exactly enough space passes both. With MinimumMB 100, FullMB
            // 600 and 524288000 bytes free, which is 500 MB, the first test passes and the second
            // leads to the question on Form11.
            if (v().MinimumMB > free / OneMegabyte) {
                v().EndStatus = StatusNoSpace;
                goTo(f, make<Form9>());
                return;
            }
            free = DriveFreeBytes(v().CheckFile);
            if (v().FullMB > free / OneMegabyte)
                goTo(f, make<Form11>());
            else
                goTo(f, make<Form4>());
        });
    };
}

// -- Form10 and Form11: go on or cancel --------------------------------------------------------------------

void wire(Form10& f)
{
    f.Command1->onClick = [&f] {
        run(f, Trap::None, [&f] {
            // Replaces StatusDone, so the final screen reports completion without offering the
            // restart.
            v().EndStatus = StatusReinstalled;
            goTo(f, make<Form4>());
        });
    };
    f.Command2->onClick = [&f] {
        run(f, Trap::None, [&f] {
            v().EndStatus = StatusCancelled;
            goTo(f, make<Form9>());
        });
    };
}

void wire(Form11& f)
{
    f.onLoad = [&f] {
        run(f, Trap::ErrorExit, [&f] {
            f.Label5->setCaption(QStringLiteral("（セットアップを行うためには %1ＭＢ必要です）").arg(v().FullMB));
            f.refresh();
        });
    };
    f.Command1->onClick = [&f] { run(f, Trap::None, [&f] { goTo(f, make<Form4>()); }); };
    f.Command2->onClick = [&f] {
        run(f, Trap::None, [&f] {
            v().EndStatus = StatusCancelled;
            goTo(f, make<Form9>());
        });
    };
}

// -- Form4: the directories ----------------------------------------------------------------------------------

void wire(Form4& f)
{
    // The directories are made while the screen loads, before its activation moves on to Form5 and
    // the copying. An error here takes the error exit.
    f.onLoad = [&f] { run(f, Trap::ErrorExit, [] { MakeScriptDirectories(v()); }); };
    f.onActivate = [&f] {
        run(f, Trap::ErrorExit, [&f] {
            pause();
            goTo(f, make<Form5>());
        });
    };
}

// -- Form5: count and copy --------------------------------------------------------------------------------------

namespace {

const QString DenSetupFile = QStringLiteral("C:\\VELNOR\\SETFIL\\DENSETUP.FIL");

// Byte 28 of the set-up data file: "0" on the Windows 95 family, "1" otherwise.
void writePlatformByte()
{
    // The read-only bit is cleared first, as it would block the write below. The mask 254 drops
    // bit 0 and keeps bits 1 to 7: attributes 33 become 32.
    const int attributes = win::getAttr(DenSetupFile);
    if (attributes & win::attr::ReadOnly)
        win::setAttr(DenSetupFile, attributes & 254);
    if (win::fileLen(DenSetupFile) == 0)
        boxAndEnd(QStringLiteral("DENSETUP.FIL の中身がありません。"), 0, QStringLiteral("エラー"));
    // The offset counts from zero, so 27 is the 28th byte. The bytes around it stay as they were
    // copied.
    win::writeAt(DenSetupFile, 27, OnWin95Platform() ? QByteArrayLiteral("0") : QByteArrayLiteral("1"));
}

}  // namespace

void wire(Form5& f)
{
    f.onLoad = [&f] {
        run(f, Trap::ErrorExit, [] {
            CountCopyLines(v());
            if (v().CopyCount == 0)
                boxAndEnd(QStringLiteral("コピーするファイルがありません。"), forms::mb::Exclamation, QStringLiteral("エラー"));
        });
    };
    f.onActivate = [&f] {
        run(f, Trap::ErrorExit, [&f] {
            pause();
            InstallerValues& iv = v();
            // CopyCount holds the number of lines found by the load handler. It is saved as the
            // total here because the same field is reset below to count progress.
            iv.CopyTotal = iv.CopyCount;
            f.ProgressBar1->setMax(iv.CopyTotal);
            f.ProgressBar1->setVisible(true);
            f.ProgressBar1->setValue(0);
            iv.CopyCount = 0;
            WalkCopyLines(iv, [&f, &iv](const CopyLine& line) {
                f.Label3->setCaption(QStringLiteral("複写元 ： 電子カタログインストールＣＤ"));
                // Lines without a blank are neither counted nor copied.
                if (!line.hasBlank)
                    return;
                iv.CopyCount = std::int16_t(iv.CopyCount + 1);
                f.ProgressBar1->setValue(iv.CopyCount);
                iv.TargetPath = line.destination;
                f.Label4->setCaption(destinationText(iv.TargetPath));
                f.Label5->setCaption(percentText(iv.CopyCount, iv.CopyTotal));
                // The screen is brought up to date before the file is copied, so it names the file
                // in progress. The count already includes that file: 100% appears while the last
                // one is still being copied.
                f.repaint();
                // Only the flag "U" replaces a file that is already there; with any other flag an
                // existing file is left alone.
                if (line.flag == QStringLiteral("U"))
                    CopyOverwrite(line.source, iv.TargetPath);
                else
                    CopyIfMissing(line.source, iv.TargetPath);
            });
            // Comes after the walk, so that the copy step cannot overwrite the byte again.
            writePlatformByte();
            goTo(f, make<Form6>());
        });
    };
}

// -- Form6: the shortcuts ---------------------------------------------------------------------------------------

void wire(Form6& f)
{
    f.onLoad = [&f] {
        // This handler does not go through run(), which would send an error to the error screen,
        // so it has to test for an ended flow itself.
        if (flowEnded())
            return;
        // The step records its errors and goes on; nothing of it is shown.
        try {
            MakeShortcuts(v(), *f.lblDDE);
        } catch (const InstallerEnds&) {
            endInstaller(1);
        } catch (const win::RuntimeError& e) {
            // EndStatus is left alone: a failed shortcut does not change the final screen, and
            // activation still moves on.
            v().LastErrorNumber = std::int16_t(e.number());
            v().LastErrorText = win::errorText(e.number());
        }
    };
    f.onActivate = [&f] {
        run(f, Trap::ErrorExit, [&f] {
            pause();
            if (v().Edition == PartsDealerEdition)
                goTo(f, make<Form7>());
            else
                goTo(f, make<Form8>());
        });
    };
}

// -- Form7: the line type -----------------------------------------------------------------------------------------

namespace {

void showChoice(Form7& f)
{
    // PushLine uses the platform's truth values: -1 for push, 0 for dial.
    const bool push = v().PushLine == -1;
    f.Label4->setCaption(push ? QStringLiteral("現在は「プッシュ回線」が選択されています。")
                              : QStringLiteral("現在は「ダイヤル回線」が選択されています。"));
    f.refresh();
}

}  // namespace

void wire(Form7& f)
{
    f.onLoad = [&f] {
        run(f, Trap::ErrorExit, [&f] {
            // The file left by an earlier choice sets the starting value. The tone file wins if
            // both exist, and push is assumed if neither does.
            if (PathExists(v().ToneFilePath))
                v().PushLine = -1;
            else if (PathExists(v().PulseFilePath))
                v().PushLine = 0;
            else
                v().PushLine = -1;
            forms::CommandButton* chosen = v().PushLine == -1 ? f.Command1 : f.Command2;
            // Puts the button of the current choice first in the tab order.
            chosen->setTabIndex(0);
            showChoice(f);
        });
    };
    f.Command1->onClick = [&f] {
        run(f, Trap::None, [&f] {
            v().PushLine = -1;
            showChoice(f);
        });
    };
    f.Command2->onClick = [&f] {
        run(f, Trap::None, [&f] {
            v().PushLine = 0;
            showChoice(f);
        });
    };
    f.Command3->onClick = [&f] {
        run(f, Trap::ErrorExit, [&f] {
            // The two choice buttons change only PushLine and the label; the file is written here,
            // on confirmation. An error in writing takes the error exit, unlike one in the other
            // two buttons.
            WriteLineTypeFile(v().PushLine == -1, v().ToneFilePath, v().PulseFilePath);
            goTo(f, make<Form8>());
        });
    };
}

// -- Form8: the floppy --------------------------------------------------------------------------------------------

namespace {

// Carries a Cancel out of the callback and through WalkFloppyLines(). run() has no handler for
// this type, so it must be caught within copyFromFloppy().
struct FloppyCancelled {};

void makeDirIgnoringErrors(const QString& path)
{
    // A directory that already exists is an error of the call but no obstacle here. Other failures
    // are passed over too and show up when a file is copied.
    try {
        win::mkDir(path);
    } catch (const win::RuntimeError&) {
    }
}

// The floppy step: the [SETUP] list copied from drive A:, overwriting. A file missing on the
// diskette is skipped; a drive without a diskette asks for one (Retry) or gives up (Cancel, the
// final screen with the status as it was); any other error ends the installer after its number.
void copyFromFloppy(Form8& f)
{
    makeDirIgnoringErrors(QStringLiteral("C:\\VELNOR\\SETFIL"));
    makeDirIgnoringErrors(QStringLiteral("C:\\VELNOR\\GROUPFIL"));
    try {
        WalkFloppyLines(v(), [](const FloppyLine& line) {
            if (!line.hasBlank)
                return;
            v().TargetPath = QStringLiteral("A:\\") + line.name;
            // Repeats the same file after Retry. Both returns leave only the callback, so the walk
            // carries on with the next line after a copy or a missing file.
            for (;;) {
                try {
                    CopyOverwrite(v().TargetPath, line.destination);
                    return;
                } catch (const win::RuntimeError& e) {
                    if (e.number() == win::ErrFileNotFound)
                        return;
                    if (e.number() != win::ErrDiskNotReady)
                        throw;
                    const int answer = forms::msgBox(QStringLiteral("Ａ：にフロッピーが見つかりません。\rまたは未フォーマットディスクが挿入されています。"),
                                                     forms::mb::RetryCancel + forms::mb::Exclamation, QStringLiteral("エラー"));
                    if (answer != forms::mb::Retry)
                        throw FloppyCancelled{};
                }
            }
        });
    } catch (const FloppyCancelled&) {
    } catch (const win::RuntimeError& e) {
        boxAndEnd(QStringLiteral(" %1").arg(e.number()), forms::mb::Critical, QStringLiteral("予測せぬエラー"));
    }
    // The click handler runs with Trap::None, so the move gets a run() of its own: an error in it
    // reaches the error screen.
    run(f, Trap::ErrorExit, [&f] { goTo(f, make<Form9>()); });
}

}  // namespace

void wire(Form8& f)
{
    f.Command1->onClick = [&f] { run(f, Trap::None, [&f] { copyFromFloppy(f); }); };
    f.Command2->onClick = [&f] { run(f, Trap::None, [&f] { goTo(f, make<Form9>()); }); };
}

// -- Form9: the final screen and the restart ----------------------------------------------------------------------

namespace {

// Walks five steps: probe the drive, close the script, unload the screen, restart, end. An error
// leaves stepNumber unchanged, so the handler decides between repeating the step and passing over
// it.
void restart(Form9& f)
{
    using RestartFunction = std::int32_t (*)(std::int32_t);
    int stepNumber = 1;
    while (stepNumber <= 5) {
        try {
            switch (stepNumber) {
            case 1: {
                // Drive A: must be empty: "not ready" is the answer hoped for.
                win::InputFile probe(QStringLiteral("a:\\~~dummy.^_^"));
                break;
            }
            case 2: CloseScript(); break;
            case 3: f.unload(); break;
            case 4:
                if (OnWin95Platform()) {
                    win::exitWindowsEx(2, 1);
                } else {
                    win::Library rbtlib(QStringLiteral("rbtlib.dll"));
                    rbtlib.function<RestartFunction>("ExitWin")(0);
                }
                break;
            case 5: endInstaller(v().EndStatus); return;
            }
            ++stepNumber;
        } catch (const win::RuntimeError& e) {
            // The restart call itself never comes round again: a second try would fail alike.
            if (e.number() == win::ErrDiskNotReady && stepNumber != 4) {
                ++stepNumber;
            } else if (e.number() == win::ErrFileNotFound && stepNumber != 4) {
                forms::msgBox(QStringLiteral("フロッピーを抜いてください。"), forms::mb::Exclamation, QStringLiteral("再起動準備"));
            } else {
                forms::msgBox(QStringLiteral("予期せぬエラー"), forms::mb::Question, QStringLiteral("？？？"));
                endInstaller(1);
                return;
            }
        }
    }
}

}  // namespace

void wire(Form9& f)
{
    f.onLoad = [&f] {
        run(f, Trap::None, [&f] {
            // Set first, so that main() counts EndStatus even if the window is closed without a
            // button.
            finalShown = true;
            const InstallerValues& iv = v();
            QString l2, l3, l4, c1, c2;
            int a3 = forms::align::Left;
            bool restartOffered = false;
            switch (iv.EndStatus) {
            case StatusDone:
                l2 = QStringLiteral("電子カタログシステムのインストールが完了しました。");
                l3 = QStringLiteral("Ｗｉｎｄｏｗｓを再起動します。");
                l4 = QStringLiteral("よろしいですか？");
                c1 = QStringLiteral("確 認");
                c2 = QStringLiteral("中 止");
                // Only this status shows Command1; in the other cases Command2 alone closes the
                // installer.
                restartOffered = true;
                break;
            case StatusReinstalled:
                l3 = QStringLiteral("電子カタログシステムのインストールが完了しました。");
                a3 = forms::align::Center;
                c2 = QStringLiteral("確 認");
                break;
            case StatusCancelled:
                l3 = QStringLiteral("電子カタログシステムのインストールを中止します。");
                a3 = forms::align::Center;
                c2 = QStringLiteral("確 認");
                break;
            case StatusNoSpace:
                l2 = QStringLiteral("ディスクの空き容量が足りません。ディスクの空き容量を確");
                l3 = QStringLiteral("認のうえ再度インストールを実行してください。");
                l4 = QStringLiteral("（インストールを行うには最低 %1ＭＢ必要です）").arg(iv.MinimumMB);
                c2 = QStringLiteral("確 認");
                break;
            case StatusError:
                l2 = QStringLiteral("エラーが発生したので中断します。");
                // Label2 is centred for this status only. For the others it keeps the alignment it
                // was built with, while Label3's is set each time from a3.
                f.Label2->setAlignment(forms::align::Center);
                // A space takes the place of the sign for numbers that are not negative, so 53 is
                // shown as " 53" and -5 as "-5".
                l3 = QStringLiteral("エラーナンバー   ： ") + (iv.LastErrorNumber >= 0 ? QStringLiteral(" ") : QString())
                     + QString::number(iv.LastErrorNumber);
                l4 = QStringLiteral("エラーメッセージ ： ") + iv.LastErrorText;
                c2 = QStringLiteral("確 認");
                break;
            default: break;
            }
            f.Label2->setCaption(l2);
            f.Label3->setCaption(l3);
            f.Label3->setAlignment(a3);
            f.Label4->setCaption(l4);
            f.Command1->setCaption(c1);
            f.Command1->setVisible(restartOffered);
            f.Command2->setCaption(c2);
            f.refresh();
        });
    };
    f.Command1->onClick = [&f] { run(f, Trap::None, [&f] { restart(f); }); };
    f.Command2->onClick = [&f] {
        run(f, Trap::None, [&f] {
            // Read before unloading, then passed on as the exit code.
            const int status = v().EndStatus;
            f.unload();
            endInstaller(status);
        });
    };
}

}  // namespace installer::app
