// MonStart: starts the line monitor.
#include "monstart_form.h"

#include "forms/application.h"
#include "utilities/launch.h"

int main(int argc, char** argv) {
    forms::Application app(argc, argv, QStringLiteral("MonStart"));
    (new monstart::Form1)->show();
    const int code = app.exec();
    // An error code from the event loop wins; otherwise the code recorded by the form's actions is
    // returned.
    return code != 0 ? code : utilities::exitCode();
}
