/*
 * Shows a session's host screen in a Qt window and turns the user's keys into sends. A watcher
 * thread polls the daemon on its own connection and posts each result to the GUI thread, where
 * update() stores it for the next paint. Typed text collects in the window until press() sends it
 * with an attention key over the GUI thread's separate connection, so a waiting watch does not
 * hold a key back. Both a lost session and the user's close end in finish(), which emits
 * finished() once.
 */
#include "emulatorwindow.h"

#include "client.h"
#include "simhost.h"
#include "temuxapi.h"
#include "win/win.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <cmath>

#include <sys/socket.h>
#include <unistd.h>

namespace temux {

namespace {

constexpr int Rows = simhost::Rows;
constexpr int Cols = simhost::Cols;
constexpr int WatchMs = 500;

QString fromCp932(const char* bytes, std::size_t length)
{
    return win::fromAnsi(bytes, length);
}

QByteArray toCp932(const QString& text)
{
    return win::toAnsi(text);
}

// The gap between the two ranges, 0xA0 to 0xDF, holds the single-byte half-width katakana, so
// those bytes must not swallow their neighbour.
bool leadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The 3270 attention identifiers of the program function keys.
int pfAid(int n)
{
    // The identifiers run in four separate stretches, so each needs its own base: PF9 gives 0xF9,
    // PF12 gives 0x7A + 2 = 0x7C, PF13 gives 0xC1 and PF24 gives 0x4A + 2 = 0x4C. n must be 1 to
    // 24.
    if (n <= 9)
        return 0xF0 + n;
    if (n <= 12)
        return 0x7A + (n - 10);
    if (n <= 21)
        return 0xC1 + (n - 13);
    return 0x4A + (n - 22);
}

// What the status row shows of the typed text: a logon line's password as asterisks, since the
// host link tells no field attributes (a non-display field would hide it).
QString shownTyping(const QString& typed)
{
    if (!typed.trimmed().startsWith(QLatin1String("LOGON"), Qt::CaseInsensitive))
        return typed;
    // Everything after the second comma is masked, later commas included: "LOGON A,B,XYZ" shows as
    // "LOGON A,B,***". With fewer than two commas the text shows unchanged.
    const int first = typed.indexOf(QLatin1Char(','));
    const int second = first < 0 ? -1 : typed.indexOf(QLatin1Char(','), first + 1);
    if (second < 0)
        return typed;
    return typed.left(second + 1) + QString(typed.size() - second - 1, QLatin1Char('*'));
}

// Around the cells: 4 pixels at each side and the status row's line.
constexpr int MarginWidth = 8;
constexpr int MarginHeight = 12;
// The font size whose cells give the proportions.
constexpr int BasePixels = 32;

// The cell size for an available area: the window about two thirds of the area's width, the
// cells in the base cell's proportions, and never more than the area, across or down.
QSize fitCells(const QSize& available, const QSize& baseCell)
{
    const double aspect = double(baseCell.height()) / baseCell.width();
    // The division by Rows + 1 below counts the status row as one more cell. Both maxima are at
    // least 1, which keeps the clamps valid on a tiny area.
    const int maxWidth = std::max(1, (available.width() - MarginWidth) / Cols);
    const int maxHeight = std::max(1, (available.height() - MarginHeight) / (Rows + 1));
    int width = std::clamp((available.width() * 2 / 3 - MarginWidth) / Cols, 1, maxWidth);
    int height = std::max(1, int(std::lround(width * aspect)));
    // Width leads until the height does not fit. With a 16x32 base cell, 1920x1080 gives 15x30;
    // 1920x600 allows a height of only 23, so the width is derived back from it as 12.
    if (height > maxHeight) {
        height = maxHeight;
        width = std::clamp(int(std::lround(height / aspect)), 1, maxWidth);
    }
    return QSize(width, height);
}

constexpr int AidPa1 = 0x6C;
constexpr int AidPa2 = 0x6E;
constexpr int AidPa3 = 0x6B;

}  // namespace

EmulatorWindow::EmulatorWindow(int handle, QWidget* transientParent)
    : QWidget(transientParent, Qt::Window | Qt::WindowStaysOnTopHint), handle_(handle),
      screen_(Rows * Cols, ' ')
{
    setWindowTitle(QStringLiteral("TEMUX - セッション %1").arg(handle));
    // Without this attribute Qt delivers no input method events, and composed Japanese text could
    // not be entered.
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    fitToScreen();
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);

    const int fd = client::openConnection();
    // Set before the thread starts, because watchLoop() reads its descriptor from here.
    watchSocket_ = fd;
    if (fd >= 0)
        watcher_ = std::thread([this] { watchLoop(); });
    else  // the daemon went away just now: the wait must not last
        QMetaObject::invokeMethod(this, [this] { update(WatchGone, false, {}, true); }, Qt::QueuedConnection);
}

EmulatorWindow::~EmulatorWindow()
{
    // The order matters: the flag is set first so that the woken watcher leaves its loop, the
    // shutdown ends a read it may be blocked in, and the descriptor is closed only after the join,
    // so its number cannot be reused while the thread still holds it.
    stop_ = true;
    const int fd = watchSocket_.load();
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
    if (watcher_.joinable())
        watcher_.join();
    if (fd >= 0)
        ::close(fd);
}

QString EmulatorWindow::typedShown() const
{
    return shownTyping(typed_);
}

QSize EmulatorWindow::sizeHint() const
{
    return QSize(Cols * cellWidth_ + MarginWidth, (Rows + 1) * cellHeight_ + MarginHeight);
}

void EmulatorWindow::fitToScreen()
{
    QFont font(QStringLiteral("IPAGothic"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(BasePixels);
    const QFontMetrics base(font);
    // At least 1, as both base measures are divisors below.
    const int baseWidth = std::max(1, base.horizontalAdvance(QLatin1Char('M')));
    const int baseHeight = std::max(1, base.height());

    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    const QSize cell = fitCells(area.size(), QSize(baseWidth, baseHeight));
    cellWidth_ = cell.width();
    cellHeight_ = cell.height();

    // The font at the size whose cell fits the cell given, centred in it from top to bottom.
    const double scale = std::min(double(cellWidth_) / baseWidth, double(cellHeight_) / baseHeight);
    font.setPixelSize(std::max(1, int(BasePixels * scale)));
    setFont(font);
    const QFontMetrics fm(font);
    ascent_ = fm.ascent() + std::max(0, (cellHeight_ - fm.height()) / 2);
    // Needs the cell size set above, since sizeHint() is computed from it; the centring below in
    // turn uses the fixed size.
    setFixedSize(sizeHint());
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

// Runs on the watcher thread and must not touch the widget's plain state; results reach it only
// through the queued call. Each request carries the serial, state and lock last seen, starting
// from 0, -1 and -1.
void EmulatorWindow::watchLoop()
{
    const int fd = watchSocket_.load();
    std::uint32_t serial = 0;
    int state = -1;
    int locked = -1;
    while (!stop_) {
        auto r = client::callOn(fd, Op::Watch, handle_, {static_cast<std::int32_t>(serial), state, locked, WatchMs},
                                WatchMs + 30000);
        if (stop_)
            break;
        // A failed request counts as the end of the session too, so an unreachable daemon also
        // releases whoever waits for the window.
        const bool gone = r.code != TEMUX_OK || r.value[0] != WatchConnected;
        // A deep copy, because the queued call may run after r is gone.
        QByteArray screen(r.data.data(), static_cast<qsizetype>(r.data.size()));
        serial = static_cast<std::uint32_t>(r.value[1]);
        state = r.value[0];
        locked = r.value[2];
        QMetaObject::invokeMethod(
            this, [this, s = state, l = locked != 0, screen, gone] { update(s, l, screen, gone); }, Qt::QueuedConnection);
        if (gone)
            break;
    }
}

void EmulatorWindow::update(int, bool locked, const QByteArray& screen, bool gone)
{
    // paintEvent() reads Rows * Cols bytes unchecked, so a reply of another size, such as the
    // empty one of a failed request, leaves the last screen in place.
    if (screen.size() == Rows * Cols)
        screen_ = screen;
    locked_ = locked;
    if (gone) {
        connected_ = false;
        finish(End::SessionGone);
    }
    // Qualified because this class's own update() hides the repaint request of QWidget.
    QWidget::update();
}

void EmulatorWindow::finish(End how)
{
    // The first reason stays: a session loss reported after the user's close changes nothing and
    // emits no second signal.
    if (ended_ != End::None)
        return;
    ended_ = how;
    emit finished();
}

void EmulatorWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.setFont(font());
    p.setPen(QColor(0x40, 0xFF, 0x40));
    const int x0 = 4;
    const int y0 = 4;
    for (int row = 0; row < Rows; ++row) {
        const char* line = screen_.constData() + row * Cols;
        for (int col = 0; col < Cols;) {
            const auto b = static_cast<unsigned char>(line[col]);
            int width = 1;
            QString ch;
            // A lead byte in the last column has no second byte in its row; it matches neither
            // branch and leaves one blank cell.
            if (leadByte(b) && col + 1 < Cols) {
                width = 2;
                ch = fromCp932(line + col, 2);
            } else if ((b >= 0x21 && b <= 0x7E) || (b >= 0xA1 && b <= 0xDF)) {
                ch = fromCp932(line + col, 1);
            }
            // Each character is placed by its column, so glyph widths cannot shift the rest of the
            // row.
            if (!ch.isEmpty())
                p.drawText(x0 + col * cellWidth_, y0 + row * cellHeight_ + ascent_, ch);
            col += width;
        }
    }
    // The status row.
    const int y = y0 + Rows * cellHeight_ + 4;
    p.setPen(QColor(0x40, 0xA0, 0xFF));
    p.drawLine(x0, y, x0 + Cols * cellWidth_, y);
    QString status = QStringLiteral("%1  ").arg(handle_);
    if (!connected_)
        status += QStringLiteral("切断  ");
    else if (locked_)
        status += QStringLiteral("X SYSTEM  ");
    status += shownTyping(typed_);
    p.drawText(x0, y + ascent_ + 2, status);
}

void EmulatorWindow::press(int aid, const QByteArray& data)
{
    if (!connected_ || ended_ != End::None) {
        QApplication::beep();
        return;
    }
    // Blocks the GUI thread until the daemon answers or the call times out. The arguments stand in
    // the order TemuxSend uses: mode, wait, key, field.
    auto r = client::call(Op::Send, handle_, {2, 0, aid, -1}, std::string(data.constData(), data.size()), FromScreen);
    if (r.code != TEMUX_OK)
        QApplication::beep();
    // A locked keyboard took nothing: the typed text stays for the next try.
    if (r.code != TEMUX_E_LOCKED)
        typed_.clear();
    QWidget::update();
}

void EmulatorWindow::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const auto mods = event->modifiers();
    if (key == Qt::Key_F4 && (mods & Qt::AltModifier)) {
        // The user's close, as from the window's close button.
        event->accept();
        close();
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        press(simhost::AidEnter, toCp932(typed_));
    } else if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        // Shift+F3 gives 2 + 1 + 12 = 15, which pfAid() turns into 0xC3.
        const int n = key - Qt::Key_F1 + 1 + ((mods & Qt::ShiftModifier) ? 12 : 0);
        press(pfAid(n), toCp932(typed_));
    } else if (key == Qt::Key_Escape) {
        // No typed text is sent with this key, yet press() still clears it unless the keyboard was
        // locked.
        press(simhost::AidClear, {});
    } else if ((mods & Qt::AltModifier) && key >= Qt::Key_1 && key <= Qt::Key_3) {
        const int aids[] = {AidPa1, AidPa2, AidPa3};
        press(aids[key - Qt::Key_1], {});
    } else if ((mods & Qt::ControlModifier) && key == Qt::Key_R) {
        press(simhost::AidNone, QByteArray("\x1bQ", 2));
    } else if (key == Qt::Key_Backspace) {
        typed_.chop(1);
        QWidget::update();
    } else if (!event->text().isEmpty() && event->text().at(0).isPrint() &&
               !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        // The limit counts code page 932 bytes, not characters: a kanji takes two, so one screen's
        // worth of 1920 bytes holds 960 of them. Input that would exceed it is dropped.
        if (toCp932(typed_ + event->text()).size() <= Rows * Cols)
            typed_ += event->text();
        QWidget::update();
    } else {
        // Returns without the accept below, leaving it to the base class whether the key goes on
        // to the parent.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void EmulatorWindow::inputMethodEvent(QInputMethodEvent* event)
{
    if (!event->commitString().isEmpty()) {
        // A commit that would pass the limit is dropped whole, not cut.
        if (toCp932(typed_ + event->commitString()).size() <= Rows * Cols)
            typed_ += event->commitString();
        QWidget::update();
    }
    event->accept();
}

void EmulatorWindow::closeEvent(QCloseEvent* event)
{
    // After a session loss there is nothing to report. Otherwise the daemon is told before
    // finish() wakes the waiting caller. Closing only hides the window; the object lives on, so
    // ended() can still be read.
    if (ended_ == End::None) {
        client::call(Op::ScreenUserEnd, handle_);
        finish(End::User);
    }
    event->accept();
}

}  // namespace temux
