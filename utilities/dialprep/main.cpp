// DialPrep: runs the modem set-up of the running Windows family; no window is ever shown.
#include "dialprep_form.h"

#include "forms/application.h"
#include "utilities/launch.h"

int main(int argc, char** argv) {
    forms::Application app(argc, argv, QStringLiteral("DialPrep"));
    (new dialprep::Form1)->show();  // the load unloads the form before it can be shown
    const int code = app.exec();
    return code != 0 ? code : utilities::exitCode();
}
