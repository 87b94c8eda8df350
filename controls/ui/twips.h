#pragma once
// The windows are laid out in twips as they were designed (1440 to the inch); on screen
// 15 twips make one pixel at 96 dots per inch.
#include <QRect>

namespace twips {

constexpr int px(int twips)
{
    return twips / 15;
}

constexpr QRect rect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

}  // namespace twips
