#include <QApplication>
#include <QLabel>

#include "Version.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Quillon Kestrelix v%1.%2").arg(qk::kVersionMajor).arg(qk::kVersionRevision));
    label.setObjectName(QStringLiteral("frmMAIN_MDI"));
    label.resize(400, 200);
    label.show();
    return app.exec();
}
