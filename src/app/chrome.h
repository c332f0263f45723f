// Pure geometry of the borderless window's chrome, kept apart so it can be
// tested without a window.
#pragma once

#include <Qt>

namespace orq {

// Side codes of the 8-pixel resize bands of the window rim: 1 left, 2 right,
// 3 top, 4 top-left, 5 top-right, 6 bottom, 7 bottom-left, 8 bottom-right;
// 0 for a point in no band.
int resizeSideAt(int x, int y, int w, int h, int border = 8);
Qt::Edges edgesForSide(int side);
Qt::CursorShape cursorForSide(int side);

}  // namespace orq
