#pragma once

class QApplication;

// The program's widget style: the platform style, except that combo boxes open as a
// bounded scrolling list below the box (at most ComboVisibleItems rows) instead of a
// popup as tall as the screen covering the window's buttons (the floor-number list has 64
// entries).
constexpr int ComboVisibleItems = 16;
// Also ties every window's labels to their fields (common/AccessibleNames.h).
void ApplyDeskStyle(QApplication& app);
