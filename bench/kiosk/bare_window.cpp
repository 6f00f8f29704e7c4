// The floor for the kiosk's first window: a Qt program that only shows a
// window of the same size and style, announcing its first paint the same way.

#include "FirstPaint.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QStyleFactory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("KIV"), &window));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->geometry());
    first_paint::announceIfAsked(&window);
    window.showMaximized();
    return app.exec();
}
