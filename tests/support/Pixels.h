#pragma once
// Reading what was drawn on an image.
#include <QImage>
#include <QRect>

namespace test {

// The pixels darker than mid-grey within `area` (clipped to the image).
inline int darkPixels(const QImage& image, const QRect& area) {
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128) ++n;
    return n;
}

}  // namespace test
