// The floor: a minimal Qt Widgets program that shows one label of the terminal's Japanese text in
// the terminal's font (the toolkit's "ＭＳ 明朝"), and ends.
#include <QApplication>
#include <QFont>
#include <QLabel>

#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("入力後、「１０：実行」を選択してください"));
    label.setFont(QFont(QStringLiteral("IPAMincho"), 12));
    label.resize(640, 480);
    label.show();
    QApplication::processEvents();
    std::_Exit(0);
}
