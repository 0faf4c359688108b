// The program's logo and window icon, drawn in code.
#pragma once

#include <QPixmap>

// A square picture of `size` pixels: a relief profile above a plumb line
// with the downward arrow of gravity.
QPixmap DrawLogo(int size);
