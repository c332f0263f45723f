/*
 * Maps a point in the borderless window to a side code of its resize rim, then maps a side code to
 * the Qt edges a system resize takes and to the cursor shown over it.
 */
#include "chrome.h"

namespace orq {

int resizeSideAt(int x, int y, int w, int h, int b) {
    // Three horizontal bands (top, middle, bottom) per vertical strip.
    auto band = [&](int top, int mid, int bottom) {
        // Both bounds are inclusive, so y equal to b still counts as top; with h 400 and b 8, y
        // 200 is mid, y 395 is bottom, and y outside 0..h gives 0.
        if (y >= 0 && y <= b) return top;
        if (y > b && y < h - b) return mid;
        if (y >= h - b && y <= h) return bottom;
        return 0;
    };
    if (x >= 0 && x <= b) return band(4, 1, 7);
    if (x > b && x < w - b) return band(3, 0, 6);
    if (x >= w - b && x <= w) return band(5, 2, 8);
    return 0;
}

Qt::Edges edgesForSide(int side) {
    switch (side) {
        case 1: return Qt::LeftEdge;
        case 2: return Qt::RightEdge;
        case 3: return Qt::TopEdge;
        case 4: return Qt::TopEdge | Qt::LeftEdge;
        case 5: return Qt::TopEdge | Qt::RightEdge;
        case 6: return Qt::BottomEdge;
        case 7: return Qt::BottomEdge | Qt::LeftEdge;
        case 8: return Qt::BottomEdge | Qt::RightEdge;
        default: return {};
    }
}

Qt::CursorShape cursorForSide(int side) {
    switch (side) {
        case 4: case 8: return Qt::SizeFDiagCursor;
        case 5: case 7: return Qt::SizeBDiagCursor;
        case 3: case 6: return Qt::SizeVerCursor;
        case 1: case 2: return Qt::SizeHorCursor;
        default: return Qt::ArrowCursor;
    }
}

}  // namespace orq
