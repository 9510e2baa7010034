// The yardstick of the headless commands' cost: a Qt Core program that only starts.
#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return 0;
}
