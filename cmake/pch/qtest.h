// Qt's test helpers, which window tests use for mouse and key events (see core.h).
#include <QTest>
