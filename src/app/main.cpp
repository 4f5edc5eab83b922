// Program entry: a main window titled "ToskZAR" around a white drawing area.
#include "app/QtMessageSink.h"

#include <QApplication>
#include <QMainWindow>
#include <QPalette>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    CQtMessageSink messages;
    setMessageSink(&messages);
    QMainWindow frame;
    frame.setWindowTitle("ToskZAR");
    auto* area = new QWidget(&frame);
    QPalette pal = area->palette();
    pal.setColor(QPalette::Window, Qt::white);
    area->setPalette(pal);
    area->setAutoFillBackground(true);
    frame.setCentralWidget(area);
    frame.resize(1024, 768);
    frame.show();
    int rc = app.exec();
    setMessageSink(nullptr);
    return rc;
}
