#pragma once
// The hill shade of the map drawing: the light on each cell of a grid row
// from Horn's gradient over the rows north and south of it (the row's edges
// repeat their outer cells), before clamping at 0. Internal to the library;
// the tests reach it here.
namespace zvdraw {

// One cell, the plain form.
float LambertCell(const float* north, const float* row, const float* south, int nx, int x, float inv8, float sx,
                  float sy, float sz);
// A whole row of nx cells into lambert, four cells at a time with SSE2 where
// it can: the same operations in the same order as LambertCell (SSE2's square
// root and division are exact as the scalar ones are), so every value equals
// LambertCell's bit for bit.
void LambertRow(const float* north, const float* row, const float* south, int nx, float inv8, float sx, float sy,
                float sz, float* lambert);

}  // namespace zvdraw
