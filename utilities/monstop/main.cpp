// MonStop: stops the line monitor with printer, screen or file output.
#include "monstop_form.h"

#include "forms/application.h"
#include "utilities/launch.h"

int main(int argc, char** argv) {
    forms::Application app(argc, argv, QStringLiteral("MonStop"));
    (new monstop::Form1)->show();
    const int code = app.exec();
    return code != 0 ? code : utilities::exitCode();
}
