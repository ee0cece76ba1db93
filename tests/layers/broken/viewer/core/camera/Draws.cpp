#include <GL/gl.h>

#include <QCoreApplication>
#include <QWidget>
