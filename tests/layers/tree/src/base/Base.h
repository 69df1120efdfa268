/*
 * Declares BaseName, which returns this layer's name as a QString.
 */
#pragma once
#include <QString>

QString BaseName();
