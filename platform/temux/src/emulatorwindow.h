// The window of the emulator screen: the host screen, 24 rows of 80 code page 932 bytes, with a
// status row under it showing the session, the keyboard state and what the user has typed.
//
// Keys: typed text collects on the status row (Backspace takes back; the password of a typed
// logon line shows as asterisks); Enter sends it with the
// Enter key; F1-F12 are PF1-PF12 and Shift+F1-F12 PF13-PF24 (each sending the typed text too);
// Esc is Clear; Alt+1/2/3 are PA1-PA3; Ctrl+R is the keyboard reset. Every key goes to the session
// at once and takes the typed text with it; while the host has the keyboard locked a key is
// refused with a beep and the typed text stays. Alt+F4 closes the window as its close button
// does, also where no window manager runs.
//
// Size: about two thirds of the width of the display's available area and never more than that
// area; the cells keep the font's proportions (the font is scaled to the cells).
#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QWidget>

#include <atomic>
#include <thread>

namespace temux {

class EmulatorWindow : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QByteArray screenText READ screenBytes)
    Q_PROPERTY(QString typed READ typed)
    Q_PROPERTY(QString typedShown READ typedShown)
    Q_PROPERTY(QSize cellSize READ cellSize)
public:
    enum class End { None, User, SessionGone };

    EmulatorWindow(int handle, QWidget* transientParent);
    ~EmulatorWindow() override;

    End ended() const { return ended_; }
    int handle() const { return handle_; }
    // The screen as last shown, and what is typed (for tests and for people).
    QByteArray screenBytes() const { return screen_; }
    QString typed() const { return typed_; }
    QString typedShown() const;
    QSize sizeHint() const override;
    QSize cellSize() const { return QSize(cellWidth_, cellHeight_); }

signals:
    void finished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void watchLoop();
    void update(int state, bool locked, const QByteArray& screen, bool gone);
    void press(int aid, const QByteArray& data);
    void finish(End how);
    void fitToScreen();

    const int handle_;
    QByteArray screen_;
    QString typed_;
    bool locked_ = false;
    bool connected_ = true;
    End ended_ = End::None;
    int cellWidth_ = 10;
    int cellHeight_ = 20;
    int ascent_ = 16;

    std::atomic<bool> stop_{false};
    std::atomic<int> watchSocket_{-1};
    std::thread watcher_;
};

}  // namespace temux
