// The yardstick: a minimal Qt Widgets program that shows one empty window and ends.
#include <QApplication>
#include <QWidget>

#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(640, 480);
    window.show();
    QApplication::processEvents();
    std::_Exit(0);
}
