// lnswap: switches the recorded telephone line type and sets the modem up for it.
#include "lnswap_form.h"

#include "forms/application.h"
#include "utilities/launch.h"

int main(int argc, char** argv) {
    forms::Application app(argc, argv, QStringLiteral("lnswap"));
    (new lnswap::Form1)->show();
    const int code = app.exec();
    return code != 0 ? code : utilities::exitCode();
}
