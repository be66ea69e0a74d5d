// The program's start: one Application in main() before any form.
//
//     int main(int argc, char** argv) {
//         forms::Application app(argc, argv, "QL6LIVE");
//         (new FrmOnline)->show();
//         return app.exec();
//     }
//
// It creates the QApplication (on the offscreen platform when there is no display), pins the
// Fusion style, maps the forms' font names to the installed fonts, and turns Qt's quit on the last
// window closing off: the program ends when its last form unloads or when it calls end(). It also
// installs the desktop's automation (automation.h), inactive unless the environment names its
// files. The font configuration starts loading on another thread before anything else, so that
// the first form's text need not wait for all of it; the first form made waits for it.
#pragma once

#include <QString>

#include <memory>

class QApplication;

namespace forms {

class Application {
public:
    // exeName is the program's name (App.EXEName); title defaults to it.
    Application(int& argc, char** argv, const QString& exeName, const QString& title = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Runs the event loop until the last loaded form unloads (or nothing is loaded at all).
    int exec();

private:
    struct FontWarmUp;
    std::unique_ptr<FontWarmUp> fonts_;
    std::unique_ptr<QApplication> owned_;
};

// Sets up a QApplication that exists already (tests): style, fonts, quit-on-last-window off.
void setUpApplication();

// App.Title: the program's title (message boxes without a title show it).
QString appTitle();
void setAppTitle(const QString& title);
// App.EXEName.
QString exeName();
void setExeName(const QString& name);

}  // namespace forms
