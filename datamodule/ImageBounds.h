// Bounds that the data module's table members share: the 12-column image
// rows, the petrol map's rows and the index tests.
#pragma once

namespace image_bounds {

constexpr int kCols = 12;        // columns of an image row of the 12-column tables
constexpr int kPetrolRows = 18;  // rows of the petrol map and its counts (203..205)

constexpr bool inside(int i, int count)
{
    return i >= 0 && i < count;
}
constexpr bool inside(int row, int col, int rows, int cols)
{
    return inside(row, rows) && inside(col, cols);
}

}  // namespace image_bounds
