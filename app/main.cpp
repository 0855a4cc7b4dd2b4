#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("岚朵发票管理"));
    label.show();
    return app.exec();
}
