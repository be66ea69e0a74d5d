#include "frmonline.h"

#include "forms/application.h"
#include "forms/instance.h"
#include "forms/msgbox.h"
#include "forms/services.h"
#include "session/bridge.h"
#include "session/files.h"
#include "win/win.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <cstring>
#include <memory>

namespace session::live {
namespace {

const QString BoxTitle = QStringLiteral("TEMUX");
constexpr int RetryCancelStyle = 4133;  // system-modal, question, Retry and Cancel
constexpr int NoticeStyle = 4144;       // system-modal, exclamation, OK
constexpr int FailureStyle = 4112;      // system-modal, stop, OK
const QString NotStarted = QStringLiteral("エミュレータは起動されませんでした");
constexpr std::int16_t AidPf3 = 243;

int exitCodeKept = 0;
FrmOnline* running = nullptr;  // the form while it runs the emulator screen

using session::describe;
using session::Failure;
using session::step;

}  // namespace

int lastExitCode() { return exitCodeKept; }

FrmOnline::FrmOnline() : Form(QStringLiteral("frmONLINE"), 4800, 3600)
{
    setCaption(QStringLiteral("ＱＬ６Ｏｎｌｉｎｅ"));
    setBorderStyle(0);
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setBackColor(forms::colors::Black);
    setForeColor(forms::colors::Black);
    setWindowState(forms::WindowState::Maximized);
    setMousePointer(forms::pointers::Arrow);
    // Activate runs from the event loop once the cover is on the screen.
    setActivateTiming(forms::ActivateTiming::Deferred);

    onLoad = [this] { formLoad(); };
    onActivate = [this] { formActivate(); };
    // While the emulator screen runs the cover stays; the program closes it itself.
    onQueryUnload = [this](bool& cancel, forms::UnloadMode mode) {
        if (inSession_ && mode != forms::UnloadMode::Code)
            cancel = true;
    };
}

FrmOnline::~FrmOnline() = default;

void FrmOnline::formLoad()
{
    try {
        const QString MarkerName = win::fixedText(win::dir(session::OnlineMarkerFile), 12);
        QChar OnlineMarker = u' ';
        if (!MarkerName.trimmed().isEmpty()) {
            try {
                const QString item = session::readMarker(session::OnlineMarkerOpenName);
                OnlineMarker = item.isEmpty() ? u' ' : item[0];
            } catch (const win::RuntimeError& e) {
                // A marker file without a line holds no marker: it reads as clear.
                if (e.number() != win::ErrInputPastEnd)
                    throw;
            }
        }
        if (OnlineMarker == u' ')
            session::writeMarker(session::OnlineMarkerOpenName, true);
    } catch (const win::RuntimeError& e) {
        forms::msgBox(describe(QStringLiteral("オンラインマーカーを読み書きできません。\n") + session::OnlineMarkerOpenName, e) +
                          u'\n' + NotStarted,
                      FailureStyle, BoxTitle);
        leave(1);
        return;
    }

    // From here on any error ends the program at once.
    try {
        if (forms::prevInstance()) {
            // Another copy runs: bring its cover to the front, restored, and end.
            const QString SavedCaption = caption();
            setCaption(QStringLiteral("dummy"));
            forms::setAppTitle(QStringLiteral("dummy"));
            if (forms::appActivate(SavedCaption))
                forms::sendKeys(QStringLiteral("% R"), true);
            leave(0);
        }
    } catch (...) {
        leave(0);
    }
}

void FrmOnline::formActivate()
{
    if (leaving_)
        return;
    coverTheScreen();
    if (QWidget* w = widget())
        w->installEventFilter(this);
    inSession_ = true;
    running = this;
    QString failure;
    try {
        runSession();
    } catch (const Failure& f) {
        failure = f.text;
    } catch (const std::exception& e) {
        failure = QStringLiteral("予期しないエラーが発生しました。\n") + QString::fromLocal8Bit(e.what());
    }
    inSession_ = false;
    running = nullptr;
    if (!failure.isEmpty()) {
        exitCodeKept = exitCode_ = 1;
        forms::msgBox(failure + u'\n' + NotStarted, FailureStyle, BoxTitle);
    }
    clearMarker();
    unload();
}

// Maximised covers the screen where a window manager maximises the window; without one the cover
// is given the whole screen here.
void FrmOnline::coverTheScreen()
{
    QWidget* w = widget();
    if (!w || !w->screen())
        return;
    const QRect area = w->screen()->availableGeometry();
    if (w->width() < area.width() || w->height() < area.height())
        w->setGeometry(area);
}

// The cover brought to the front (a second copy handing over, the user clicking it) must not hide
// the emulator screen: the program's other windows are raised above it again, the emulator screen
// taking the keyboard.
bool FrmOnline::eventFilter(QObject* watched, QEvent* event)
{
    if (inSession_ && watched == widget() && event->type() == QEvent::WindowActivate)
        QTimer::singleShot(0, this, [this] { keepScreensAbove(); });
    return Form::eventFilter(watched, event);
}

void FrmOnline::keepScreensAbove()
{
    if (!inSession_)
        return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == widget() || !w->isVisible())
            continue;
        w->raise();
        w->activateWindow();
    }
}

// The emulator screen for the stored session: started (with retries), waited for, PF3 when the
// emulator asks for it, ended.
void FrmOnline::runSession()
{
    std::int16_t SessionHandle = 0;
    std::int32_t CompletionCode = 0;
    std::int32_t ApiReturn = 0;

    step(QStringLiteral("セッション番号を読めません。\n") + session::HandleFile,
         [&] { SessionHandle = session::readHandle(session::HandleFile); });

    const QByteArray StartText;  // an empty text, not a null one
    const std::int16_t StartOption = 0;
    const QString bridgeFailure = session::bridgeUnusableText();
    for (;;) {
        step(bridgeFailure, [&] {
            bridge_.bind(kcEStart_, "KC_ESTART")(SessionHandle, &CompletionCode, StartText.constData(), StartOption, &ApiReturn);
        });
        if (CompletionCode == 0)
            break;
        const QString CodeText = win::hexCode(CompletionCode);
        const QString Answer = QString::number(
            forms::msgBox(QStringLiteral("画面ＯＰＥＮ失敗 ERROR-CODE = ") + CodeText, RetryCancelStyle, BoxTitle));
        if (Answer.toInt() != forms::mb::Retry) {
            forms::msgBox(NotStarted, NoticeStyle, BoxTitle);
            return;
        }
    }

    const std::int32_t WaitOption = 0;
    step(bridgeFailure, [&] { bridge_.bind(kcEWait_, "KC_EWAIT")(SessionHandle, &CompletionCode, WaitOption, &ApiReturn); });

    unsigned char SenseArea[10] = {};
    step(bridgeFailure,
         [&] { bridge_.bind(kcSense_, "KC_SENSE")(SessionHandle, &CompletionCode, SenseArea, SenseArea + 2, &ApiReturn); });
    const unsigned char SenseFlag = SenseArea[4];
    if (CompletionCode == 0 && SenseFlag == 1) {
        SendControl control{1, 0, 10};
        auto record = std::make_unique<SendRecord>();
        record->SendLength = 0;
        std::memset(record->SendText, ' ', sizeof record->SendText);
        step(bridgeFailure, [&] {
            bridge_.bind(kcSend_, "KC_SEND")(SessionHandle, &CompletionCode, &control, 0, 1, AidPf3, -1, 0, record.get(),
                                             &ApiReturn);
        });
    }
    step(bridgeFailure, [&] { bridge_.bind(kcEEnd_, "KC_EEND")(SessionHandle, &CompletionCode, &ApiReturn); });
}

void FrmOnline::clearMarker()
{
    try {
        session::writeMarker(session::OnlineMarkerOpenName, false);
    } catch (const win::RuntimeError& e) {
        exitCodeKept = exitCode_ = 1;
        forms::msgBox(describe(QStringLiteral("オンラインマーカーを消せません。\n") + session::OnlineMarkerOpenName, e),
                      FailureStyle, BoxTitle);
    }
}

void FrmOnline::endedFromOutside()
{
    if (running) {
        running->inSession_ = false;
        running->clearMarker();
        running = nullptr;
    }
}

void FrmOnline::leave(int code)
{
    leaving_ = true;
    exitCodeKept = exitCode_ = code;
    forms::end(code);
}

}  // namespace session::live
