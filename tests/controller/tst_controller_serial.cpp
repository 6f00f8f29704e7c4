#include <QtTest>
class TestControllerSerial : public QObject { Q_OBJECT };
QTEST_MAIN(TestControllerSerial)
#include "tst_controller_serial.moc"
