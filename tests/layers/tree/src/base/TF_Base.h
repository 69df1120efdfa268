/*
 * Declares TF_Base as a QWidget subclass whose body is empty.
 */
#pragma once
#include <QWidget>

class TF_Base : public QWidget
{
};
