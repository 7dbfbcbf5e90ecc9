#pragma once
// Platform side: the program's Qt application. An IException that a handler raises inside Qt's event
// delivery is caught at its boundary and handed to the application object, which ends the message loop
// and raises it again from run(); Qt itself cannot pass exceptions on.
#include <QApplication>

class CatchingApplication : public QApplication {
public:
    CatchingApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
