// The Networking program: points this machine's installation at a shared database file.
#include <QApplication>

int main(int argc, char** argv) {
    QApplication a(argc, argv);
    return 0;
}
