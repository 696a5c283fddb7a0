// Must not compile: no core library sees Widgets.
#include <QWidget>
